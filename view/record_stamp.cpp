#include "view/record_stamp.h"

namespace tallix {
namespace stamp_calendar {

int daysInMonth(int month, int year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace stamp_calendar

int weekdayOf(const FullDate& date) {
  // Days since 1 March of year 0 of the Gregorian calendar, with January and
  // February counted at the end of the year before, so that the leap day
  // falls last; that day 0 was a Wednesday.
  const int year = date.month <= 2 ? date.year - 1 : date.year;
  const int shifted = (date.month + 9) % 12;  // March is 0
  const long days = 365L * year + year / 4 - year / 100 + year / 400 + (153 * shifted + 2) / 5 + date.day - 1;
  return static_cast<int>((days + 2) % 7);
}

}  // namespace tallix
