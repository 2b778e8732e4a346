#include "shared/dates.h"

#include "platform/console.h"
#include "platform/host_date.h"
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

// Years are two digits throughout: a stored date compares as text only when
// its year has both (a year such as 2005 must give "05", not "5").
std::string yearDigits(int year) { return twoDigits(((year % 100) + 100) % 100); }

CalendarDate todayAsDate() {
  const std::string& today = reportPeriod().today;
  return CalendarDate{readInt16(characters(today, 4, 5)), readInt16(characters(today, 1, 2)),
                      readInt16(characters(today, 7, 8))};
}

}  // namespace

ReportPeriod& reportPeriod() {
  static ReportPeriod period;
  return period;
}

std::string todayText(int year, int month, int day) {
  std::string y = field(year, 4);
  std::string text = field(month, 2) + "/" + field(day, 2) + "/" + y.substr(y.size() - 2);
  for (char& c : text)
    if (c == ' ') c = '0';
  return text;
}

void readToday() {
  HostDate date = hostToday();
  reportPeriod().today = todayText(date.year, date.month, date.day);
}

std::string promptPeriod() {
  consoleWrite("Enter beginning date, number of days, or M for this month...");
  return bounded(consoleReadLine(), kPeriodTextWidth);
}

void resolvePeriod(std::string_view periodText) {
  ReportPeriod& period = reportPeriod();
  if (periodText.empty()) {
    period.startDate.clear();
  } else if (periodText == "M" || periodText == "m") {
    if (characters(period.today, 4, 5) == "01") {
      // On the first of a month the report covers the month before, and
      // today becomes its last day for the rest of the run.
      CalendarDate t = todayAsDate();
      CalendarDate last = dateOfDayNumber(dayNumber(t.day, t.month, t.year) - 1);
      period.today = twoDigits(last.month) + "/" + twoDigits(last.day) + "/" + yearDigits(last.year);
    }
    const std::string& today = period.today;
    period.startDate = toStoredDate(std::string(characters(today, 1, 3)) + "01" +
                                    std::string(characters(today, 6, 8)));
  } else if (periodText.size() <= 3) {
    const auto days = static_cast<std::int16_t>(readWholeNumber("-" + std::string(periodText), -32768, 32767));
    CalendarDate t = todayAsDate();
    CalendarDate start = addDays(t.day, t.month, t.year, days);
    period.startDate = yearDigits(start.year) + "/" + twoDigits(start.month) + "/" + twoDigits(start.day);
  } else if (periodText < std::string_view("01/01/92") || periodText > std::string_view("12/31/99")) {
    consoleWriteLine("invalid date format " + std::string(periodText) + "....please use  MM/DD/YY ");
    period.startDate.clear();
  } else {
    period.startDate = toStoredDate(periodText);
  }
}

bool inPeriod(std::string_view line, std::string_view startDate) {
  return characters(line, 1, 8) >= startDate;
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
