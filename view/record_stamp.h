// The date and time of a database record as the board's history reads
// them. A stored date YY/MM/DD carries two digits of its year: 80 to 99 are
// 1980 to 1999 and 00 to 79 are 2000 to 2079, the years a board of the
// BBS's kind can have run in, so that a history that crosses 1999 into
// 2000 stays in order. A record whose stamp is no real date and time is
// passed over, never guessed at.
#pragma once

#include <optional>
#include <string_view>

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

// The date of a stored date: exactly eight characters, two digits, "/",
// two digits, "/", two digits, with a month 01 to 12 and a day that month
// has (February 29 in a leap year only). nullopt for anything else.
std::optional<FullDate> readStoredDate(std::string_view stored);

// The hour of a time HH:MM, hours 00 to 23 and minutes 00 to 59; nullopt
// for anything else.
std::optional<int> readClockHour(std::string_view time);

// The month's place in the history: 0 for January 1980.
inline int historyMonth(const FullDate& date) { return (date.year - kFirstHistoryYear) * 12 + date.month - 1; }

// The day of the week, 0 for Monday to 6 for Sunday.
int weekdayOf(const FullDate& date);

}  // namespace tallix
