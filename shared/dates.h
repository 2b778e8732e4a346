// Dates and the reporting period.
//
// Dates are 8-character texts: stored form YY/MM/DD (every database record's
// date; comparing two as texts orders them within one century) and shown
// form MM/DD/YY (titles, and what the sysop types).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallix {

// How resolvePeriod took a period text.
enum class PeriodForm {
  wholeDatabase,  // the empty text
  month,          // "M" or "m": this month
  days,           // 1 to 3 characters that are a whole number of days back
  notDays,        // 1 to 3 characters that are not: 0 days back, today only
  date,           // 4 or more characters inside the limits, a date MM/DD/YY
  notADate,       // inside the limits, but not a date MM/DD/YY (two digits
                  // each, month 01 to 12, day 01 to 31): its characters
                  // make the start date all the same
  refusedDate,    // outside the limits: the whole database
};

// A period text resolved: the start date that the period test compares
// with, and how the text was taken. `today` is the day it counts back from:
// the run's today, or, for the month form on the first of a month, the last
// day of the month before, which the run keeps for its later jobs.
struct ReportPeriod {
  std::string text;       // as the job received it
  std::string today;      // MM/DD/YY
  std::string startDate;  // YY/MM/DD, or empty for the whole database
  PeriodForm form = PeriodForm::wholeDatabase;
};

// Today's date from the host, as `today`.
std::string readToday();
// The `today` text of a calendar date: 1993-01-05 gives "01/05/93".
std::string todayText(int year, int month, int day);

// Asks "Enter beginning date, number of days, or M for this month..." and
// returns the first 8 characters of the answer.
std::string promptPeriod();

// Turns a period text into its start date, counting from `today`. Writes
// nothing: a job that takes a refused date says so (writeRefusedDateLine).
ReportPeriod resolvePeriod(std::string_view periodText, std::string_view today);

// The console line of a beginning date outside the limits ("invalid date
// format ..."), which a job writes where it takes its period; nothing for
// any other period.
void writeRefusedDateLine(const ReportPeriod& period);

// What is wrong with a period text that was taken all the same, in words:
// "\"ABC\" is not a number of days" or "\"01/45/93\" is not a date
// MM/DD/YY"; none for a text that means what it says, and none for a date
// that the limits refused, whose console line says so already.
std::optional<std::string> periodMistake(const ReportPeriod& period);

// How such a period was taken: "taken as today only", "taken as the start
// date 93/01/45", or, for a start date below every record's date, "the
// whole database is reported".
std::string periodTaking(const ReportPeriod& period);

// Whether a database line lies in the period: its first eight characters
// compare, as text, at least the start date. An empty start date lets
// everything in.
bool inPeriod(std::string_view line, std::string_view startDate);

// The same test made once for a whole file: a start date of eight
// characters and a line that holds a whole date compare as two numbers of
// their bytes, first byte highest, which orders them as text does.
class PeriodStart {
 public:
  explicit PeriodStart(std::string_view startDate)
      : startDate_(startDate), everything_(startDate.empty()), whole_(startDate.size() == kWidth) {
    if (whole_) key_ = orderKey(startDate.data());
  }

  bool admits(std::string_view line) const {
    if (everything_) return true;
    if (whole_ && line.size() >= kWidth) return orderKey(line.data()) >= key_;
    return inPeriod(line, startDate_);
  }

 private:
  static constexpr std::size_t kWidth = 8;

  static std::uint64_t orderKey(const char* text) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < kWidth; ++i)
      key = key << 8 | static_cast<unsigned char>(text[i]);
    return key;
  }

  std::string_view startDate_;
  bool everything_;
  bool whole_;
  std::uint64_t key_ = 0;
};

// Characters 4 to 8, "/", characters 1 and 2 (missing ones left out):
// "93/01/15" gives "01/15/93", the empty text gives "/".
std::string toShownDate(std::string_view text);
// Characters 7 and 8, "/", characters 1 to 5: "01/15/93" gives "93/01/15".
std::string toStoredDate(std::string_view text);

// Whether a text is a date MM/DD/YY: two digits each, a month of 01 to 12
// and a day of 01 to 31 (not held against the month's own length), as the
// log writes the date of a call and the sysop types a beginning date.
bool isShownDate(std::string_view text);

using DayNumber = std::int32_t;
struct CalendarDate {
  std::int16_t day;
  std::int16_t month;
  std::int16_t year;  // two digits, 0 to 99
};
DayNumber dayNumber(std::int16_t day, std::int16_t month, std::int16_t year);
CalendarDate dateOfDayNumber(DayNumber number);
CalendarDate addDays(std::int16_t day, std::int16_t month, std::int16_t year, std::int16_t days);

// Minutes as H:MM: 125 gives "2:05", -65 gives "-1:-5". The minutes are
// 64-bit, as the sums of minutes online are.
std::string formatMinutes(std::int64_t minutes);

}  // namespace tallix
