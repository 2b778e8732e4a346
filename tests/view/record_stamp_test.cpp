// The stamp of a record as the board's history reads it: a stored date
// with its two-digit year placed in 1980 to 2079, a real day of a real
// month, and a time HH:MM.
#include "view/record_stamp.h"

#include <gtest/gtest.h>

namespace tallix::test {
namespace {

struct DateCase {
  const char* stored;
  std::optional<FullDate> date;
};

const DateCase kDateCases[] = {
    // The century: 80 to 99 are the 1900s, 00 to 79 the 2000s.
    {"80/01/01", FullDate{1980, 1, 1}},
    {"99/12/31", FullDate{1999, 12, 31}},
    {"00/01/01", FullDate{2000, 1, 1}},
    {"79/12/31", FullDate{2079, 12, 31}},
    // Leap days: 2000 and 1996 have one, 1999 and 2001 do not.
    {"00/02/29", FullDate{2000, 2, 29}},
    {"96/02/29", FullDate{1996, 2, 29}},
    {"99/02/29", std::nullopt},
    {"01/02/29", std::nullopt},
    {"93/04/30", FullDate{1993, 4, 30}},
    {"93/04/31", std::nullopt},
    {"93/13/01", std::nullopt},
    {"93/00/10", std::nullopt},
    {"93/01/00", std::nullopt},
    {"93/01/32", std::nullopt},
    // The form itself: two digits each, slashes between, eight characters.
    {"9x/01/01", std::nullopt},
    {"93-01-01", std::nullopt},
    {" 3/01/01", std::nullopt},
    {"93/1/011", std::nullopt},
    {"93/01/0", std::nullopt},
    {"", std::nullopt},
};

TEST(RecordStamp, StoredDates) {
  for (const DateCase& c : kDateCases) EXPECT_EQ(readStoredDate(c.stored), c.date) << '"' << c.stored << '"';
}

struct TimeCase {
  const char* time;
  int hour;  // -1: not a time
};

const TimeCase kTimeCases[] = {
    {"00:00", 0}, {"09:59", 9}, {"23:59", 23}, {"24:00", -1}, {"12:60", -1},
    {"1:05 ", -1}, {" 1:05", -1}, {"12.30", -1}, {"ab:cd", -1}, {"12:3", -1}, {"", -1},
};

TEST(RecordStamp, ClockTimes) {
  for (const TimeCase& c : kTimeCases) EXPECT_EQ(readClockHour(c.time), c.hour) << '"' << c.time << '"';
}

TEST(RecordStamp, WeekdaysMondayFirst) {
  struct WeekdayCase {
    FullDate date;
    int weekday;
  };
  const WeekdayCase cases[] = {
      {{1980, 1, 1}, 1},    // a Tuesday
      {{1999, 12, 31}, 4},  // a Friday, and the next day a Saturday
      {{2000, 1, 1}, 5},
      {{2000, 2, 29}, 1},
      {{2000, 3, 1}, 2},
      {{2026, 12, 21}, 0},
      {{2079, 12, 31}, 6},
  };
  for (const WeekdayCase& c : cases)
    EXPECT_EQ(weekdayOf(c.date), c.weekday) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST(RecordStamp, HistoryMonthsCountFromJanuary1980) {
  EXPECT_EQ(historyMonth({1980, 1, 15}), 0);
  EXPECT_EQ(historyMonth({1999, 12, 1}) + 1, historyMonth({2000, 1, 1}));
  EXPECT_EQ(historyMonth({2079, 12, 31}), kHistoryMonths - 1);
}

}  // namespace
}  // namespace tallix::test
