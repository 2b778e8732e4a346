#include "view/dashboard_charts.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "view/web_page.h"

namespace tallix {
namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Monday comes first because weekChart uses the row number of its array as the index here.
constexpr const char* kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// A coordinate: at most two decimals, and no trailing zeros, so that a
// chart of thirty years of months stays small.
std::string at(double value) {
  char text[32];
  // Two decimals are always printed, so stripping zeros stops at the point at the latest: 100.00
  // becomes "100." and then "100", never "1".
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A tiny negative value prints as "-0.00", which the stripping leaves as "-0".
  return s == "-0" ? "0" : s;
}

// The rectangle a chart plots in, in the units of its viewBox.
struct Box {
  double left;
  double top;
  double width;
  double height;
  double right() const { return left + width; }
  // In SVG y grows downwards, so the bottom is the larger y and a higher count has a smaller one.
  double bottom() const { return top + height; }
};

// The value axis: from 0 to `top` in steps of `step`, at most five of them,
// each 1, 2 or 5 times a power of ten.
struct ValueScale {
  // These defaults serve a chart without counts: top is never 0, so yOf can divide by it.
  std::int64_t top = 1;
  std::int64_t step = 1;
};

// Tries the steps 1, 2, 5, 10, 20, 50 and so on, and takes the first that reaches `most` in five
// steps or fewer. For 37 the steps 1, 2 and 5 would need 37, 19 and 8 of them; 10 needs 4, so the
// axis runs to 40 in tens.
ValueScale valueScale(std::int64_t most) {
  if (most < 1) return {};
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t times : {1, 2, 5}) {
      const std::int64_t step = times * power;
      // Division rounded up, so that the top is never below the largest bar: 37 / 10 gives 3, and
      // the remainder makes it 4.
      const std::int64_t steps = most / step + (most % step != 0);
      if (steps <= 5) return {steps * step, step};
    }
  }
}

// The height of `value` in the plot.
double yOf(const Box& plot, const ValueScale& scale, std::int64_t value) {
  // Zero lies on the bottom edge and scale.top on the top edge. In a plot 236 high with its bottom
  // at 270, the value 10 on an axis to 40 is 59 units up, at y 211.
  return plot.bottom() - plot.height * static_cast<double>(value) / static_cast<double>(scale.top);
}

// The classes go in unescaped, so they must be fixed names. The height is held at 0 or more
// because SVG does not accept a negative one, which rounding in the subtraction of two y values
// could give.
std::string rect(const char* classes, double x, double y, double width, double height) {
  return std::string("<rect class=\"") + classes + "\" x=\"" + at(x) + "\" y=\"" + at(y) + "\" width=\"" +
         at(width) + "\" height=\"" + at(std::max(0.0, height)) + "\"/>";
}

// Only the words are escaped; classes and anchor must be fixed text. The y is the baseline of the
// letters, not their top.
std::string text(const char* classes, double x, double y, const char* anchor, const std::string& words) {
  return std::string("<text class=\"") + classes + "\" x=\"" + at(x) + "\" y=\"" + at(y) + "\" text-anchor=\"" +
         anchor + "\">" + escapeHtml(words) + "</text>";
}

std::string line(const char* classes, double x1, double y1, double x2, double y2) {
  return std::string("<line class=\"") + classes + "\" x1=\"" + at(x1) + "\" y1=\"" + at(y1) + "\" x2=\"" +
         at(x2) + "\" y2=\"" + at(y2) + "\"/>";
}

std::string svgStart(const char* classes, int width, int height, const std::string& title) {
  return std::string("<svg class=\"") + classes + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
         std::to_string(height) + "\" role=\"img\">\n<title>" + escapeHtml(title) + "</title>\n";
}

// The advance of a character of the charts' 13-unit monospace text, a
// little over what the widest of the page's fonts takes (0.602 em), so
// that a label measured with it never reaches past its room.
constexpr double kCharWidth = 8;

double textWidth(const std::string& words) { return kCharWidth * static_cast<double>(words.size()); }

// Left of the plot: the value axis's title, turned upright, then its
// widest label (the top one) and a gap.
constexpr double kAxisTitleBand = 20;
double plotLeftFor(const ValueScale& scale) { return kAxisTitleBand + textWidth(groupedNumber(scale.top)) + 10; }

// The title of the value axis, upright along the left edge, and of the
// other axis, under the middle of the plot at `y`.
std::string axisTitles(const Box& plot, const std::string& valueTitle, const std::string& otherTitle, double y) {
  const double middle = plot.top + plot.height / 2;
  return "<text class=\"axis-title\" x=\"14\" y=\"" + at(middle) + "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " +
         at(middle) + ")\">" + escapeHtml(valueTitle) + "</text>\n" +
         text("axis-title", plot.left + plot.width / 2, y, "middle", otherTitle) + "\n";
}

// The grid lines of the value axis, each with its value at the left.
std::string valueAxis(const Box& plot, const ValueScale& scale) {
  std::string out;
  // The top is a whole multiple of the step, so the last line falls exactly on the upper edge of
  // the plot.
  for (std::int64_t v = 0; v <= scale.top; v += scale.step) {
    const double y = yOf(plot, scale, v);
    out += line(v == 0 ? "axis" : "grid", plot.left, y, plot.right(), y) + "\n";
    // The baseline is 4 units below the grid line, which centres the digits on it.
    out += text("value", plot.left - 6, y + 4, "end", groupedNumber(v)) + "\n";
  }
  return out;
}

struct LegendEntry {
  const char* swatch;  // the class of the series
  const char* words;
};

// The series named in a row above the plot.
std::string legend(double x, double y, std::initializer_list<LegendEntry> entries) {
  std::string out;
  for (const LegendEntry& e : entries) {
    out += rect((std::string("swatch ") + e.swatch).c_str(), x, y - 10, 11, 11);
    out += text("legend", x + 16, y, "start", e.words) + "\n";
    x += 16 + textWidth(e.words) + 24;
  }
  return out;
}

// The months of the history side by side, one slot each, the newest at
// the right end, and a bar in the middle of its slot. A short history
// leaves room on the left rather than drawing a few bars as wide as walls,
// so that a chart that opens on its right end opens on its newest months.
struct MonthSlots {
  MonthSlots(const Box& area, std::size_t count)
      : plot(area),
        slot(std::min(area.width / static_cast<double>(count), 64.0)),
        bar(slot * 0.8),
        first(area.right() - slot * static_cast<double>(count)) {}
  double slotLeft(std::size_t i) const { return first + slot * static_cast<double>(i); }
  double barLeft(std::size_t i) const { return slotLeft(i) + (slot - bar) / 2; }
  Box plot;
  double slot;
  double bar;
  double first;  // the left of the oldest month's slot
};

// Under the months: a tick where each year begins and its number, every
// year where there is room and every second, fifth or tenth year on a long
// history; and the months' own names when there is room for them.
std::string monthLabels(const std::vector<MonthFigures>& months, const MonthSlots& slots) {
  std::string out;
  const double bottom = slots.plot.bottom();
  const bool monthRow = slots.slot >= 30;
  const double yearRow = bottom + (monthRow ? 34 : 17);
  if (monthRow)
    for (std::size_t i = 0; i < months.size(); ++i)
      out += text("month", slots.slotLeft(i) + slots.slot / 2, bottom + 16, "middle",
                  std::string(kMonthNames[months[i].month - 1]).substr(0, 3)) +
             "\n";
  int step = 1;
  for (const int s : {1, 2, 5, 10, 20}) {
    step = s;
    if (12 * slots.slot * s >= 44) break;
  }
  for (std::size_t first = 0; first < months.size();) {
    std::size_t end = first + 1;
    while (end < months.size() && months[end].month != 1) ++end;
    const int year = months[first].year;
    const double x = slots.slotLeft(first);
    if (months[first].month == 1) out += line("tick", x, bottom, x, yearRow + 4) + "\n";
    const double span = slots.slot * static_cast<double>(end - first);
    if (step == 1 && (span >= 36 || months.size() == end - first))
      out += text("year", x + span / 2, yearRow, "middle", std::to_string(year)) + "\n";
    else if (step > 1 && year % step == 0 && months[first].month == 1 &&
             x + 3 + textWidth(std::to_string(year)) <= slots.plot.right() + 8)
      out += text("year", x + 3, yearRow, "start", std::to_string(year)) + "\n";
    first = end;
  }
  return out;
}

constexpr int kMonthChartWidth = 960;
constexpr int kMonthChartHeight = 340;

// The plot of a month chart whose values reach `scale`: room above for the
// legend, below for the month and year rows and the axis's title.
Box monthPlot(const ValueScale& scale) {
  const double left = plotLeftFor(scale);
  return {left, 34, kMonthChartWidth - left - 12, kMonthChartHeight - 34 - 70};
}

// Under a month chart: the months and years, and the title of that axis.
std::string monthAxis(const std::vector<MonthFigures>& months, const MonthSlots& slots, const std::string& valueTitle) {
  return monthLabels(months, slots) + axisTitles(slots.plot, valueTitle, "month", kMonthChartHeight - 8);
}

// `value` is a plain function pointer, so a lambda passed here must capture nothing. Without
// months the result is 0.
std::int64_t largest(const std::vector<MonthFigures>& months, std::int64_t (*value)(const MonthFigures&)) {
  std::int64_t most = 0;
  for (const MonthFigures& m : months) most = std::max(most, value(m));
  return most;
}

}  // namespace

// The sign is set aside before grouping, because counting it as a digit would turn -123456 into
// "-,123,456".
std::string groupedNumber(std::int64_t value) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 12345 that is at
    // i = 2, with three left.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string counted(std::int64_t value, const char* one, const char* many) {
  return groupedNumber(value) + " " + (value == 1 ? one : many);
}

// The month counts from 1 and indexes the table unchecked, so it must be 1 to 12; the same holds
// for dateWords.
std::string monthName(int year, int month) { return std::string(kMonthNames[month - 1]) + " " + std::to_string(year); }

std::string dateWords(const FullDate& date) {
  return std::string(kMonthNames[date.month - 1]) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
}

std::string callsPerMonthChart(const std::vector<MonthFigures>& months) {
  const ValueScale scale = valueScale(largest(months, [](const MonthFigures& m) { return m.calls; }));
  const Box plot = monthPlot(scale);
  std::string out = svgStart("months", kMonthChartWidth, kMonthChartHeight, "Calls per month");
  out += valueAxis(plot, scale);
  const MonthSlots slots(plot, months.size());
  for (std::size_t i = 0; i < months.size(); ++i) {
    const MonthFigures& m = months[i];
    out += "<g><title>" + monthName(m.year, m.month) + ": " + counted(m.calls, "call", "calls") + "</title>";
    out += rect("hit", slots.slotLeft(i), plot.top, slots.slot, plot.height);
    const double y = yOf(plot, scale, m.calls);
    out += rect("calls", slots.barLeft(i), y, slots.bar, plot.bottom() - y);
    out += "</g>\n";
  }
  out += monthAxis(months, slots, "calls");
  return out + "</svg>\n";
}

std::string callersPerMonthChart(const std::vector<MonthFigures>& months) {
  const ValueScale scale = valueScale(largest(months, [](const MonthFigures& m) { return m.callers; }));
  const Box plot = monthPlot(scale);
  std::string out = svgStart("months", kMonthChartWidth, kMonthChartHeight, "Callers per month");
  out += legend(plot.left, 18, {{"callers", "distinct callers"}, {"new", "new callers"}});
  out += valueAxis(plot, scale);
  const MonthSlots slots(plot, months.size());
  for (std::size_t i = 0; i < months.size(); ++i) {
    const MonthFigures& m = months[i];
    out += "<g><title>" + monthName(m.year, m.month) + ": " + counted(m.callers, "caller", "callers") + ", " +
           counted(m.newCallers, "new caller", "new callers") + "</title>";
    out += rect("hit", slots.slotLeft(i), plot.top, slots.slot, plot.height);
    const double x = slots.barLeft(i);
    const double y = yOf(plot, scale, m.callers);
    out += rect("callers", x, y, slots.bar, plot.bottom() - y);
    if (m.newCallers > 0) {
      const double yNew = yOf(plot, scale, m.newCallers);
      out += rect("new", x + slots.bar / 4, yNew, slots.bar / 2, plot.bottom() - yNew);
    }
    out += "</g>\n";
  }
  out += monthAxis(months, slots, "callers");
  return out + "</svg>\n";
}

std::string transfersPerMonthChart(const std::vector<MonthFigures>& months) {
  const ValueScale scale = valueScale(
      largest(months, [](const MonthFigures& m) { return m.downloads + m.uploads + m.messages; }));
  const Box plot = monthPlot(scale);
  std::string out = svgStart("months", kMonthChartWidth, kMonthChartHeight, "Downloads, uploads and messages per month");
  out += legend(plot.left, 18, {{"downloads", "downloads"}, {"uploads", "uploads"}, {"messages", "messages"}});
  out += valueAxis(plot, scale);
  const MonthSlots slots(plot, months.size());
  for (std::size_t i = 0; i < months.size(); ++i) {
    const MonthFigures& m = months[i];
    out += "<g><title>" + monthName(m.year, m.month) + ": " + counted(m.downloads, "download", "downloads") +
           ", " + counted(m.uploads, "upload", "uploads") + ", " + counted(m.messages, "message", "messages") +
           "</title>";
    out += rect("hit", slots.slotLeft(i), plot.top, slots.slot, plot.height);
    // Stacked from the bottom: downloads, uploads, messages.
    std::int64_t below = 0;
    for (const auto& [classes, count] : {std::pair{"downloads", m.downloads}, std::pair{"uploads", m.uploads},
                                         std::pair{"messages", m.messages}}) {
      if (count == 0) continue;
      const double y = yOf(plot, scale, below + count);
      out += rect(classes, slots.barLeft(i), y, slots.bar, yOf(plot, scale, below) - y);
      below += count;
    }
    out += "</g>\n";
  }
  out += monthAxis(months, slots, "records");
  return out + "</svg>\n";
}

std::string hoursChart(const std::array<std::int64_t, kHoursOfDay>& hours) {
  constexpr int kWidth = 480, kHeight = 240;
  std::int64_t most = 0;
  for (const std::int64_t n : hours) most = std::max(most, n);
  const ValueScale scale = valueScale(most);
  const double left = plotLeftFor(scale);
  const Box plot{left, 16, kWidth - left - 8, kHeight - 16 - 44};
  std::string out = svgStart("day", kWidth, kHeight, "Calls by hour of the day");
  out += valueAxis(plot, scale);
  const double slot = plot.width / kHoursOfDay;
  for (int h = 0; h < kHoursOfDay; ++h) {
    const double x = plot.left + slot * h;
    const std::int64_t n = hours[static_cast<std::size_t>(h)];
    out += "<g><title>" + twoDigitText(h) + ":00 to " + twoDigitText(h) + ":59: " + counted(n, "call", "calls") +
           "</title>";
    out += rect("hit", x, plot.top, slot, plot.height);
    const double y = yOf(plot, scale, n);
    out += rect("hour", x + slot * 0.1, y, slot * 0.8, plot.bottom() - y);
    out += "</g>\n";
    if (h % 3 == 0) out += text("label", x + slot / 2, plot.bottom() + 16, "middle", twoDigitText(h)) + "\n";
  }
  out += axisTitles(plot, "calls", "hour of the connect time", kHeight - 8);
  return out + "</svg>\n";
}

std::string weekChart(const std::array<std::array<std::int64_t, kHoursOfDay>, kDaysOfWeek>& week) {
  constexpr int kWidth = 480, kHeight = 240;
  const Box plot{kAxisTitleBand + 40, 8, kWidth - kAxisTitleBand - 40 - 8, 7 * 20};
  std::string out = svgStart("week", kWidth, kHeight, "Calls by day of the week and hour");
  std::int64_t most = 0;
  for (const auto& day : week)
    for (const std::int64_t n : day) most = std::max(most, n);
  const double cellWidth = plot.width / kHoursOfDay;
  const double cellHeight = plot.height / kDaysOfWeek;
  // The brightness of a cell: a faint one for a single call, the full
  // colour for the busiest hour of the week.
  auto brightness = [&](std::int64_t n) {
    return 0.15 + 0.85 * static_cast<double>(n) / static_cast<double>(std::max<std::int64_t>(most, 1));
  };
  for (int h = 0; h < kHoursOfDay; h += 3)
    out += text("label", plot.left + cellWidth * (h + 0.5), plot.bottom() + 16, "middle", twoDigitText(h)) + "\n";
  out += axisTitles(plot, "day of the week", "hour of the connect time", plot.bottom() + 34);
  for (int d = 0; d < kDaysOfWeek; ++d) {
    const double y = plot.top + cellHeight * d;
    out += text("label", plot.left - 6, y + cellHeight / 2 + 4, "end", std::string(kDayNames[d]).substr(0, 3)) + "\n";
    for (int h = 0; h < kHoursOfDay; ++h) {
      const std::int64_t n = week[static_cast<std::size_t>(d)][static_cast<std::size_t>(h)];
      const double x = plot.left + cellWidth * h;
      out += "<rect class=\"" + std::string(n > 0 ? "cell" : "cell none") + "\" x=\"" + at(x + 1) + "\" y=\"" +
             at(y + 1) + "\" width=\"" + at(cellWidth - 2) + "\" height=\"" + at(cellHeight - 2) + "\"";
      if (n > 0) out += " fill-opacity=\"" + at(brightness(n)) + "\"";
      out += "><title>" + std::string(kDayNames[d]) + ", " + twoDigitText(h) + ":00 to " + twoDigitText(h) +
             ":59: " + counted(n, "call", "calls") + "</title></rect>\n";
    }
  }
  // The scale: from the faintest cell to the busiest hour's.
  const double y = plot.bottom() + 60;
  out += text("legend", plot.left, y, "start", "fewer") + "\n";
  for (int i = 0; i < 5; ++i)
    out += "<rect class=\"cell\" x=\"" + at(plot.left + 48 + 16 * i) + "\" y=\"" + at(y - 11) +
           "\" width=\"14\" height=\"14\" fill-opacity=\"" + at(0.15 + 0.85 * i / 4) + "\"/>\n";
  out += text("legend", plot.left + 48 + 16 * 5 + 6, y, "start",
              "more (the busiest hour: " + counted(most, "call", "calls") + ")") +
         "\n";
  return out + "</svg>\n";
}

}  // namespace tallix
