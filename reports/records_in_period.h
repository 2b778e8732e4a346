// Reading a database file for a display, the one loop every job uses.
//
// The date of every line read is kept, counted or not: the title's end date
// is the date of the last line read. A line dated before the
// period's start is passed over. The job's own test then says whether the
// record counts; the first record counted after the first-record flag was
// armed gives the title's start date.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "shared/dates.h"
#include "shared/records.h"

namespace tallix {

struct PeriodReading {
  // YY/MM/DD; empty lets every record in.
  std::string startDate;
  // The date field (the first eight characters, fewer of a shorter line)
  // of the most recently read database line, counted or not.
  std::array<char, kDateColumn.width> lastDate{};
  std::size_t lastDateSize = 0;
  // The date (shown form) of the first record counted since the flag was
  // last armed; empty when none was.
  std::string shownFrom;
  bool firstRecordArmed = false;
};

// Arms the first-record flag at the start of a reading pass.
inline void armFirstRecord(PeriodReading& reading) { reading.firstRecordArmed = true; }

// The shown form of the last line's date: "/" when no line was read.
inline std::string shownTo(const PeriodReading& reading) {
  return toShownDate(std::string_view(reading.lastDate.data(), reading.lastDateSize));
}

// Hands every line of `file`, whatever its date, to `visit`, which returns
// whether the record counts for the title's start date.
template <typename Visit>
void forEachRecord(PeriodReading& reading, TextReader& file, Visit visit) {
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
    if (visit(record) && reading.firstRecordArmed) {
      reading.shownFrom = toShownDate(takeField(record, kDateColumn));
      reading.firstRecordArmed = false;
    }
  }
}

// The same for the lines dated on or after the start date only.
template <typename Visit>
void forEachRecordInPeriod(PeriodReading& reading, TextReader& file, Visit visit) {
  const PeriodStart start(reading.startDate);
  forEachRecord(reading, file, [&](std::string_view record) {
    return start.admits(record) && visit(record);
  });
}

// Both, opening the file at `path` first (it must be there) and closing it
// after its last line.
template <typename Visit>
void forEachRecord(PeriodReading& reading, const std::string& path, Visit visit) {
  TextReader file = TextReader::open(path);
  forEachRecord(reading, file, visit);
  file.close();
}

template <typename Visit>
void forEachRecordInPeriod(PeriodReading& reading, const std::string& path, Visit visit) {
  TextReader file = TextReader::open(path);
  forEachRecordInPeriod(reading, file, visit);
  file.close();
}

}  // namespace tallix
