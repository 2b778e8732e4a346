// Reading a database file, the one loop every job uses: the displays,
// callview and the viewer's history.
//
// The date of every line read is kept, counted or not: the title's end date
// is the date of the last line read. A line dated before the period's start
// is passed over. The job then takes the record or not, by its own test
// where it has one; the first record taken from a file that dates the
// title gives the title's start date.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/text_file.h"
#include "database/database_reading.h"
#include "shared/dates.h"
#include "database/records.h"

namespace tallix {

struct PeriodReading {
  // The lock held while the database files are read, and how far each may
  // be read (database_reading.h).
  DatabaseReading database;
  // YY/MM/DD; empty lets every record in.
  std::string startDate;
  // The date field (the first eight characters, fewer of a shorter line)
  // of the most recently read database line, counted or not.
  std::array<char, kDateColumn.width> lastDate{};
  std::size_t lastDateSize = 0;
  // The date (shown form) of the first record taken from the last file
  // that dated the title and took one; empty when none did.
  std::string shownFrom;
  // While a file that dates the title is read and none of its records has
  // been taken yet.
  bool firstRecordArmed = false;
};

// Whether the records of a file date the title. Each job says so once for
// every file it reads, where it lists them. In a file that does, the first
// record the job takes gives shownFrom, anew when an earlier file gave it;
// a file that does not leaves shownFrom as it is, even when no earlier file
// gave one.
enum class Dating : bool { none, title };

// The shown form of the last line's date: "/" when no line was read.
inline std::string shownTo(const PeriodReading& reading) {
  return toShownDate(std::string_view(reading.lastDate.data(), reading.lastDateSize));
}

// A job's visitor either takes every record it is handed (it returns
// nothing) or returns whether it takes the record, by a test of its own
// that comes before the title's date.
template <typename Take>
bool takes(Take& take, std::string_view record) {
  if constexpr (std::is_void_v<std::invoke_result_t<Take&, std::string_view>>) {
    take(record);
    return true;
  } else {
    return take(record);
  }
}

// Hands every line of `file`, whatever its date, to `take`.
template <typename Take>
void forEachRecord(PeriodReading& reading, TextReader& file, Dating dating, Take take) {
  reading.firstRecordArmed = dating == Dating::title;
  std::string_view record;
  while (file.nextLine(record, kRecordLineWidth)) {
    // Only the date is kept: the line itself is read where the reader has
    // it, with no copy.
    if (record.size() >= kDateColumn.width) {
      std::memcpy(reading.lastDate.data(), record.data(), kDateColumn.width);
      reading.lastDateSize = kDateColumn.width;
    } else {
      if (!record.empty()) std::memcpy(reading.lastDate.data(), record.data(), record.size());
      reading.lastDateSize = record.size();
    }
    if (takes(take, record) && reading.firstRecordArmed) {
      reading.shownFrom = toShownDate(takeField(record, kDateColumn));
      reading.firstRecordArmed = false;
    }
  }
}

// The same for the lines dated on or after the start date only.
template <typename Take>
void forEachRecordInPeriod(PeriodReading& reading, TextReader& file, Dating dating, Take take) {
  const std::string_view startDate = reading.startDate;
  forEachRecord(reading, file, dating, [&](std::string_view record) {
    return inPeriod(record, startDate) && takes(take, record);
  });
}

// Both, opening the file at `path` first (it must be there) and closing it
// after its last line.
template <typename Take>
void forEachRecord(PeriodReading& reading, const std::string& path, Dating dating, Take take) {
  TextReader file = openDatabaseFile(reading.database, path);
  forEachRecord(reading, file, dating, take);
  file.close();
}

template <typename Take>
void forEachRecordInPeriod(PeriodReading& reading, const std::string& path, Dating dating, Take take) {
  TextReader file = openDatabaseFile(reading.database, path);
  forEachRecordInPeriod(reading, file, dating, take);
  file.close();
}

}  // namespace tallix
