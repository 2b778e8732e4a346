// Dates and the reporting period.
//
// Dates are 8-character texts: stored form YY/MM/DD (every database record's
// date) and shown form MM/DD/YY (titles, and what the sysop types). Years
// stay two digits everywhere; they are read in their century, as DOS dates
// begin in 1980: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
#pragma once

#include <compare>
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
  date,           // a date MM/DD/YY (two digits each, month 01 to 12, day
                  // 01 to 31), of any year
  notADate,       // 4 or more characters that are no such date but lie
                  // inside the limits 01/01/92 to 12/31/99 as texts: its
                  // characters make the start date all the same
  refusedDate,    // no such date, and outside the limits: the whole database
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
// date 93/01/45", or, for a start date below every record's date (below
// 80/01/01 in the date order), "the whole database is reported".
std::string periodTaking(const ReportPeriod& period);

// The widths the date order compares: a stored date, and a call's stamp (its
// stored date followed by its connect time, "93/01/1514:02").
inline constexpr std::size_t kStoredDateWidth = 8;
inline constexpr std::size_t kStampWidth = 13;

// The full year of a two-digit year: 80 to 99 are 1980 to 1999, 00 to 79
// are 2000 to 2079.
constexpr int fullYear(int twoDigitYear) { return twoDigitYear >= 80 ? 1900 + twoDigitYear : 2000 + twoDigitYear; }

// Whether a stored date or stamp is of the 2000s: its first two characters
// are two digits 00 to 79. A text without two digits in front (a damaged
// record) counts as of the 1900s, so it orders as text among those.
constexpr bool ofThe2000s(std::string_view text) {
  return text.size() >= 2 && text[0] >= '0' && text[0] <= '7' && text[1] >= '0' && text[1] <= '9';
}

// The one order of dates and stamps, which every test of a period and every
// comparison of the import's stamps uses. Each text is taken as its first
// `width` characters; one of the 2000s is later than one that is not;
// otherwise they compare as texts, byte by byte in code order.
constexpr std::strong_ordering compareDates(std::string_view a, std::string_view b,
                                            std::size_t width = kStoredDateWidth) {
  a = a.substr(0, width < a.size() ? width : a.size());
  b = b.substr(0, width < b.size() ? width : b.size());
  if (ofThe2000s(a) != ofThe2000s(b)) return ofThe2000s(a) ? std::strong_ordering::greater : std::strong_ordering::less;
  return a.compare(b) <=> 0;
}

// Whether a database line lies in the period: its date (first eight
// characters) is, in the date order, at least the start date. An empty start
// date lets everything in. (The reading loop once compared dates as numbers
// of their eight bytes, made once a file: at most 1.29 times as fast, on the
// time of day display of a period that takes every record.)
constexpr bool inPeriod(std::string_view line, std::string_view startDate) {
  return startDate.empty() || compareDates(line, startDate) >= 0;
}

// Characters 4 to 8, "/", characters 1 and 2 (missing ones left out):
// "93/01/15" gives "01/15/93", the empty text gives "/".
std::string toShownDate(std::string_view text);
// Characters 7 and 8, "/", characters 1 to 5: "01/15/93" gives "93/01/15".
std::string toStoredDate(std::string_view text);

// Whether a text is a date MM/DD/YY: two digits each, a month of 01 to 12
// and a day of 01 to 31 (not held against the month's own length), as the
// log writes the date of a call and the sysop types a beginning date.
bool isShownDate(std::string_view text);

// The day arithmetic is exact for every full year from 1980 to 2079;
// resolvePeriod hands it full years (fullYear) and keeps the last two
// digits of what it gives.
using DayNumber = std::int32_t;
struct CalendarDate {
  std::int16_t day;
  std::int16_t month;
  std::int16_t year;  // as given: the full year, or two digits
};
DayNumber dayNumber(std::int16_t day, std::int16_t month, std::int16_t year);
CalendarDate dateOfDayNumber(DayNumber number);
CalendarDate addDays(std::int16_t day, std::int16_t month, std::int16_t year, std::int16_t days);

// Minutes as H:MM: 125 gives "2:05", -65 gives "-1:-5". The minutes are
// 64-bit, as the sums of minutes online are.
std::string formatMinutes(std::int64_t minutes);

}  // namespace tallix
