// The charts of the dashboard page, each one inline SVG drawn here, with
// axes, labels, the titles of both axes and a title, and a <title> on every
// bar or cell, so that a person hovering over it reads its month or hour
// and its counts. A chart scales to the width of the page: the month charts
// are drawn 960 units wide and never narrower than the page's style lets
// them shrink to, the hour and week charts 480. The value axis takes the
// room its widest label needs, so that no label is cut at any width.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "view/board_history.h"

namespace tallix {

// Calls per month as bars, one <rect class="calls"> a month.
std::string callsPerMonthChart(const std::vector<MonthFigures>& months);

// The distinct callers of each month as bars on an axis of their own (a
// month's callers are some thirty times fewer than its calls), its new
// callers as a narrower bar inside.
std::string callersPerMonthChart(const std::vector<MonthFigures>& months);

// Downloads, uploads and messages per month, stacked in one bar a month.
std::string transfersPerMonthChart(const std::vector<MonthFigures>& months);

// Calls by the hour of their connect time.
std::string hoursChart(const std::array<std::int64_t, kHoursOfDay>& hours);

// Calls by day of the week and hour, as a heat map: the more calls, the
// brighter the cell.
std::string weekChart(const std::array<std::array<std::int64_t, kHoursOfDay>, kDaysOfWeek>& week);

// A count with its thousands marked: 12345 gives "12,345".
std::string groupedNumber(std::int64_t value);

// A count and its noun: "1 call", "2 calls".
std::string counted(std::int64_t value, const char* one, const char* many);

// "December 1999".
std::string monthName(int year, int month);
// "December 21, 1999".
std::string dateWords(const FullDate& date);

}  // namespace tallix
