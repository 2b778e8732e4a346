#include "view/record_stamp.h"

namespace tallix {
namespace {

// The value of two decimal digits, or -1.
int twoDigits(char tens, char ones) {
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int month, int year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<FullDate> readStoredDate(std::string_view stored) {
  if (stored.size() != 8 || stored[2] != '/' || stored[5] != '/') return std::nullopt;
  const int year = twoDigits(stored[0], stored[1]);
  const int month = twoDigits(stored[3], stored[4]);
  const int day = twoDigits(stored[6], stored[7]);
  if (year < 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
  FullDate date{year >= 80 ? 1900 + year : 2000 + year, month, day};
  if (day > daysInMonth(month, date.year)) return std::nullopt;
  return date;
}

std::optional<int> readClockHour(std::string_view time) {
  if (time.size() != 5 || time[2] != ':') return std::nullopt;
  const int hour = twoDigits(time[0], time[1]);
  const int minute = twoDigits(time[3], time[4]);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  return hour;
}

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
