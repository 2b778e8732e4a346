#include "shared/dates.h"

#include <optional>

#include "platform/console.h"
#include "platform/host_date.h"
#include "shared/numbers.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kPeriodTextWidth = 8;

// Characters first..last (1-based) of a text, those that exist.
std::string_view characters(std::string_view text, std::size_t first, std::size_t last) {
  if (first > text.size()) return {};
  return text.substr(first - 1, last - first + 1);
}

// A month or day in two digits, "0" in front below 10.
std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() == 1 ? "0" + text : text;
}

// The last two digits of a full year, both kept: a stored date orders as a
// date only when its year has both (2005 must give "05", not "5").
std::string yearDigits(int year) { return twoDigits(((year % 100) + 100) % 100); }

// Today as a calendar date with its full year, so that the day arithmetic
// crosses 1 January 2000 as the calendar does.
CalendarDate asDate(std::string_view today) {
  return CalendarDate{readWholeNumber<std::int16_t>(characters(today, 4, 5)),
                      readWholeNumber<std::int16_t>(characters(today, 1, 2)),
                      static_cast<std::int16_t>(fullYear(readWholeNumber<std::int16_t>(characters(today, 7, 8))))};
}

}  // namespace

std::string todayText(int year, int month, int day) {
  std::string y = field(year, 4);
  std::string text = field(month, 2) + "/" + field(day, 2) + "/" + y.substr(y.size() - 2);
  for (char& c : text)
    if (c == ' ') c = '0';
  return text;
}

std::string readToday() {
  HostDate date = hostToday();
  return todayText(date.year, date.month, date.day);
}

std::string promptPeriod() {
  consoleWrite("Enter beginning date, number of days, or M for this month...");
  return bounded(consoleReadLine(), kPeriodTextWidth);
}

ReportPeriod resolvePeriod(std::string_view periodText, std::string_view today) {
  ReportPeriod period{std::string(periodText), std::string(today), "", PeriodForm::wholeDatabase};
  if (periodText.empty()) return period;
  if (periodText == "M" || periodText == "m") {
    period.form = PeriodForm::month;
    if (characters(today, 4, 5) == "01") {
      // On the first of a month the report covers the month before, and
      // today becomes its last day for the rest of the run.
      const CalendarDate t = asDate(today);
      const CalendarDate last = dateOfDayNumber(dayNumber(t.day, t.month, t.year) - 1);
      period.today = twoDigits(last.month) + "/" + twoDigits(last.day) + "/" + yearDigits(last.year);
    }
    period.startDate = toStoredDate(std::string(characters(period.today, 1, 3)) + "01" +
                                    std::string(characters(period.today, 6, 8)));
  } else if (periodText.size() <= 3) {
    // A text that is not a whole number counts 0 days back.
    const std::optional<std::int16_t> back = parseWholeNumber<std::int16_t>("-" + std::string(periodText));
    period.form = back ? PeriodForm::days : PeriodForm::notDays;
    const CalendarDate t = asDate(today);
    const CalendarDate start = addDays(t.day, t.month, t.year, back.value_or(0));
    period.startDate = yearDigits(start.year) + "/" + twoDigits(start.month) + "/" + twoDigits(start.day);
  } else if (isShownDate(periodText)) {
    // A date MM/DD/YY of any year is the start date.
    period.form = PeriodForm::date;
    period.startDate = toStoredDate(periodText);
  } else if (periodText < std::string_view("01/01/92") || periodText > std::string_view("12/31/99")) {
    period.form = PeriodForm::refusedDate;
  } else {
    // Only the order of the text is checked against the limits; a text that
    // is no date still gives its characters as the start date.
    period.form = PeriodForm::notADate;
    period.startDate = toStoredDate(periodText);
  }
  return period;
}

void writeRefusedDateLine(const ReportPeriod& period) {
  if (period.form == PeriodForm::refusedDate)
    consoleWriteLine("invalid date format " + period.text + "....please use  MM/DD/YY ");
}

std::optional<std::string> periodMistake(const ReportPeriod& period) {
  const std::string quoted = "\"" + period.text + "\"";
  if (period.form == PeriodForm::notDays) return quoted + " is not a number of days";
  if (period.form == PeriodForm::notADate) return quoted + " is not a date MM/DD/YY";
  return std::nullopt;
}

std::string periodTaking(const ReportPeriod& period) {
  // No record of a real date is below 80/01/01 in the date order: a start
  // before it takes every record.
  if (period.startDate.empty() || compareDates(period.startDate, "80/01/01") < 0)
    return "the whole database is reported";
  if (period.form == PeriodForm::notDays) return "taken as today only";
  return "taken as the start date " + period.startDate;
}

bool isShownDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  const int month = twoDigitValue(text[0], text[1]);
  const int day = twoDigitValue(text[3], text[4]);
  const int year = twoDigitValue(text[6], text[7]);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0;
}

std::string toShownDate(std::string_view text) {
  return std::string(characters(text, 4, 8)) + "/" + std::string(characters(text, 1, 2));
}

std::string toStoredDate(std::string_view text) {
  return std::string(characters(text, 7, 8)) + "/" + std::string(characters(text, 1, 5));
}

DayNumber dayNumber(std::int16_t day, std::int16_t month, std::int16_t year) {
  std::int32_t mm, yy;
  if (month > 2) {
    mm = month - 3;
    yy = year;
  } else {
    mm = month + 9;
    yy = year - 1;
  }
  return (153 * mm + 2) / 5 + (1461 * (yy % 100)) / 4 + (146097 * (yy / 100)) / 4 + day;
}

CalendarDate dateOfDayNumber(DayNumber n) {
  std::int32_t t = 4 * n - 1;
  std::int32_t u = 4 * ((t % 146097) / 4) + 3;
  std::int32_t year = u / 1461 + 100 * (t / 146097);
  std::int32_t v = ((u % 1461) + 4) / 4;
  std::int32_t w = 5 * v - 3;
  std::int32_t month = w / 153;
  std::int32_t day = ((w % 153) + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    year += 1;
  }
  return CalendarDate{static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                      static_cast<std::int16_t>(year)};
}

CalendarDate addDays(std::int16_t day, std::int16_t month, std::int16_t year, std::int16_t days) {
  return dateOfDayNumber(dayNumber(day, month, year) + days);
}

std::string formatMinutes(std::int64_t minutes) {
  std::string rest = std::to_string(minutes % 60);
  if (rest.size() == 1) rest = "0" + rest;
  return std::to_string(minutes / 60) + ":" + rest;
}

}  // namespace tallix
