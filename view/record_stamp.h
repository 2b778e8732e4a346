// The date and time of a database record as the board's history reads
// them. A stored date YY/MM/DD carries two digits of its year, read in its
// century as every date of tallix is (fullYear, shared/dates.h), so that a
// history that crosses 1999 into 2000 stays in order. A record whose stamp
// is no real date and time is passed over, never guessed at.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/dates.h"
#include "shared/numbers.h"

namespace tallix {

struct FullDate {
  int year = 0;   // four digits
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  friend auto operator<=>(const FullDate&, const FullDate&) = default;
};

// The months the history can hold: January 1980 to December 2079.
inline constexpr int kFirstHistoryYear = 1980;
inline constexpr int kHistoryMonths = 100 * 12;

namespace stamp_calendar {
int daysInMonth(int month, int year);
}  // namespace stamp_calendar

// The date of a stored date: exactly eight characters, two digits, "/",
// two digits, "/", two digits, with a month 01 to 12 and a day that month
// has (February 29 in a leap year only). nullopt for anything else.
inline std::optional<FullDate> readStoredDate(std::string_view stored) {
  if (stored.size() != 8 || stored[2] != '/' || stored[5] != '/') return std::nullopt;
  const int year = twoDigitValue(stored[0], stored[1]);
  const int month = twoDigitValue(stored[3], stored[4]);
  const int day = twoDigitValue(stored[6], stored[7]);
  if (year < 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const FullDate date{fullYear(year), month, day};
  if (day > stamp_calendar::daysInMonth(month, date.year)) return std::nullopt;
  return date;
}

// The hour of a time HH:MM, hours 00 to 23 and minutes 00 to 59; -1 for
// anything else. Inline: every record's time is read.
inline int readClockHour(std::string_view time) {
  if (time.size() != 5 || time[2] != ':') return -1;
  const int hour = twoDigitValue(time[0], time[1]);
  const int minute = twoDigitValue(time[3], time[4]);
  return hour < 0 || hour > 23 || minute < 0 || minute > 59 ? -1 : hour;
}

// The month's place in the history: 0 for January 1980.
inline int historyMonth(const FullDate& date) { return (date.year - kFirstHistoryYear) * 12 + date.month - 1; }

// The day of the week, 0 for Monday to 6 for Sunday.
int weekdayOf(const FullDate& date);

// A month, a day or an hour (0 to 99) in two digits: 5 gives "05".
inline std::string twoDigitText(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace tallix
