// The board's history at a glance: figures over the whole database, made
// in one pass over the five database files (each read once, line by line)
// and shown both by the dashboard page and by its JSON. The counts are
// exact: every distinct caller and file has an entry of its own, unlike the
// bounded tables of the displays.
//
// A record is passed over, and counted in `skipped`, when its line is
// shorter than a whole record of its file, when its date is no real date
// (record_stamp.h) or lies after today, or when its time is no real HH:MM.
// A database file that is not there counts as empty.
//
// The last twelve months are the month of today and the eleven before it;
// their top tables count only the records dated in them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/configuration.h"
#include "shared/database_files.h"
#include "view/record_stamp.h"

namespace tallix {

struct MonthFigures {
  int year = 0;
  int month = 0;  // 1 to 12
  std::int64_t calls = 0;
  std::int64_t callers = 0;     // distinct callers who called in the month
  std::int64_t newCallers = 0;  // callers whose first call in the database is in the month
  std::int64_t minutes = 0;     // the minutes online of the month's calls
  std::int64_t downloads = 0;
  std::int64_t uploads = 0;
  std::int64_t messages = 0;
  std::int64_t doorRuns = 0;
};

// Names are the stored CP437 bytes without the blanks that align them.
struct TopCaller {
  std::string name;
  std::int64_t calls = 0;
  std::int64_t minutes = 0;
  std::int64_t downloads = 0;
};

struct TopFile {
  std::string name;
  std::int64_t downloads = 0;
  std::int64_t callers = 0;  // distinct callers who fetched it
};

// The places of each top table. Equal counts are ordered by name, byte by
// byte.
inline constexpr std::size_t kTopPlaces = 10;

inline constexpr int kHoursOfDay = 24;
inline constexpr int kDaysOfWeek = 7;

struct BoardFigures {
  // The day the figures were read for: records after it are passed over,
  // and its month is "this month".
  FullDate today{kFirstHistoryYear, 1, 1};
  // The first and the last day with a call; none on a board without one.
  std::optional<FullDate> firstCall;
  std::optional<FullDate> lastCall;
  std::int64_t calls = 0;
  std::int64_t callers = 0;  // distinct names of callers, exactly as stored
  std::int64_t minutes = 0;
  std::int64_t downloads = 0;
  std::int64_t uploads = 0;
  std::int64_t messages = 0;
  std::int64_t doorRuns = 0;
  // Every calendar month from the first to the last month of any record
  // counted, in any of the five files, months without a record included.
  std::vector<MonthFigures> months;
  // Calls by the hour of their connect time; by day of the week (Monday
  // first) and hour.
  std::array<std::int64_t, kHoursOfDay> hours{};
  std::array<std::array<std::int64_t, kHoursOfDay>, kDaysOfWeek> week{};
  std::vector<TopCaller> topCallers;  // most calls first
  std::vector<TopFile> topFiles;      // most downloads first
  // The same of the last twelve months alone.
  std::vector<TopCaller> recentTopCallers;
  std::vector<TopFile> recentTopFiles;
  // The records passed over, by file (indexOf(DatabaseFileKind)).
  std::array<std::int64_t, kDatabaseFiles> skipped{};
};

// A month of the calendar.
struct MonthName {
  int year = 0;
  int month = 0;  // 1 to 12
};
// The month `back` months before the month of `date` (0: its own).
MonthName monthsBefore(const FullDate& date, int back);

// The figures of a month: all 0 for a month outside the history.
MonthFigures figuresOfMonth(const BoardFigures& figures, MonthName month);

// Reads the five database files that `configuration` names. A record dated
// after `today` is passed over. A file that is there but cannot be read is
// the run-time error.
BoardFigures readBoardFigures(const Configuration& configuration, const FullDate& today);

}  // namespace tallix
