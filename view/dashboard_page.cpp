/*
 * Builds the whole dashboard as one HTML string, section after section, from figures that arrive
 * already counted. dashboardPage sets the order, and each helper returns a finished fragment
 * without keeping anything, so a section can be moved or dropped by itself. What ties the helpers
 * together is the set of class names, which must match the selectors in kPageStyle. Callers and
 * files are first turned into rows of one common shape, so that a single function draws all four
 * top tables.
 */
#include "view/dashboard_page.h"

#include <initializer_list>
#include <vector>

#include "view/board_json.h"
#include "view/cp437.h"
#include "view/dashboard_charts.h"
#include "view/month_cards.h"
#include "view/web_page.h"

namespace tallix {
namespace {

// The colours of the PC palette that the bulletins show, on black. The
// month charts keep a width at which their labels can be read and scroll
// sideways on a narrower screen, where they open on the newest months (a
// scroll box written right to left starts at its right end; the chart in
// it is drawn left to right); the hour and week charts, and each all-time
// table with its twelve months' twin, sit side by side on a wide one.
constexpr const char* kPageStyle =
    "html { background-color: #000000; }\n"
    "body { margin: 0 auto; max-width: 1160px; padding: 0 16px 24px; color: #AAAAAA;\n"
    "  background-color: #000000;\n"
    "  font: 15px/1.4 \"DejaVu Sans Mono\", \"Liberation Mono\", Consolas, \"Courier New\", monospace; }\n"
    "h1 { font-size: 1.4em; color: #FFFFFF; margin: 0.8em 0 0.1em; }\n"
    "h2 { font-size: 1em; color: #FFFFFF; margin: 1.6em 0 0.5em; }\n"
    "a { color: #55FFFF; }\n"
    "header p { margin: 0.2em 0; }\n"
    ".figures { display: grid; grid-template-columns: repeat(auto-fill, minmax(9.5em, 1fr)); gap: 8px;\n"
    "  margin: 1.2em 0 0; padding: 0; }\n"
    ".figures div { border: 1px solid #555555; padding: 6px 10px; }\n"
    ".figures dt { font-size: 0.85em; }\n"
    ".figures dd { margin: 0; font-size: 1.3em; color: #FFFF55; white-space: nowrap; }\n"
    ".scroll { overflow-x: auto; }\n"
    ".newest { direction: rtl; }\n"
    ".newest > svg { direction: ltr; }\n"
    ".cards { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(100%, 15em), 1fr)); gap: 8px; }\n"
    ".card { border: 1px solid #555555; padding: 6px 10px; }\n"
    ".card h3 { font-size: 1em; font-weight: normal; color: #FFFFFF; margin: 0 0 0.3em; }\n"
    ".card h3 span { color: #AAAAAA; }\n"
    ".card table td { padding: 1px 4px; }\n"
    ".card td.count { color: #FFFF55; }\n"
    ".up { color: #55FF55; }\n"
    ".down { color: #FF5555; }\n"
    ".card p { margin: 0.3em 0 0; font-size: 0.85em; }\n"
    "svg { display: block; width: 100%; height: auto; }\n"
    "svg.months { min-width: 760px; }\n"
    "svg text { fill: #AAAAAA; font-size: 13px; font-family: inherit; }\n"
    "svg text.axis-title { fill: #FFFFFF; }\n"
    ".pair { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(100%, 440px), 1fr));\n"
    "  gap: 0 40px; }\n"
    ".axis, .tick { stroke: #AAAAAA; }\n"
    ".grid { stroke: #333333; }\n"
    ".hit { fill: none; pointer-events: all; }\n"
    "g:hover .hit { fill: #FFFFFF; fill-opacity: 0.12; }\n"
    ".calls { fill: #00AAAA; }\n"
    ".callers { fill: #FFFF55; }\n"
    ".new { fill: #FF55FF; }\n"
    ".downloads { fill: #55FF55; }\n"
    ".uploads { fill: #FF5555; }\n"
    ".messages { fill: #5555FF; }\n"
    ".hour { fill: #00AAAA; }\n"
    ".cell { fill: #55FFFF; }\n"
    ".cell.none { fill: #1C1C1C; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "th, td { padding: 2px 8px; text-align: right; }\n"
    "th { color: #FFFFFF; font-weight: normal; border-bottom: 1px solid #555555; }\n"
    "th.name, td.name { text-align: left; white-space: pre; }\n"
    "td.name { color: #FFFF55; }\n"
    "tbody tr:nth-child(even) { background-color: #111111; }\n"
    ".empty { color: #555555; }\n"
    "footer { margin-top: 2.4em; font-size: 0.85em; color: #777777; }\n"
    "@media (max-width: 480px) { body { font-size: 13px; } th, td { padding: 2px 4px; } }\n";

// A name of the database as the page shows it: UTF-8, escaped.
std::string nameHtml(const std::string& cp437) { return escapeHtml(displayTextToUtf8(cp437)); }

// Both arguments go in unescaped, so they must be ready for HTML: the labels are literals and the
// values come from groupedNumber.
std::string figure(const char* label, const std::string& value) {
  return std::string("<div><dt>") + label + "</dt><dd>" + value + "</dd></div>\n";
}

// The counts; the first and the last day stand in the heading above them.
std::string figuresRow(const BoardFigures& f) {
  std::string out = "<dl class=\"figures\">\n";
  out += figure("calls", groupedNumber(f.calls));
  out += figure("callers", groupedNumber(f.callers));
  out += figure("minutes online", groupedNumber(f.minutes));
  out += figure("downloads", groupedNumber(f.downloads));
  out += figure("uploads", groupedNumber(f.uploads));
  out += figure("messages", groupedNumber(f.messages));
  out += figure("door runs", groupedNumber(f.doorRuns));
  return out + "</dl>\n";
}

// A top table: the place, the name, then the counts, one row an entry.
struct TopRow {
  std::string name;  // CP437
  // One count for each heading after the first, in the same order. topTable does not compare the
  // two lengths, so a missing count would leave the row short of a cell.
  std::vector<std::int64_t> counts;
};

// `headings` begins with the name column; the # column of the places is added here. Each call
// needs an `id` of its own, because the tables share one page.
std::string topTable(const char* id, std::initializer_list<const char*> headings, const std::vector<TopRow>& rows,
                     const char* noRows) {
  std::string out = std::string("<table class=\"top\" id=\"") + id + "\">\n<thead><tr><th>#</th>";
  // The first heading takes the class that aligns it left, like the names below it; the others
  // stay right-aligned over their numbers.
  bool first = true;
  for (const char* heading : headings) {
    out += std::string(first ? "<th class=\"name\">" : "<th>") + heading + "</th>";
    first = false;
  }
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The place is simply the index plus one, so the rows must arrive already ranked, and two
    // entries with equal counts still get different places. The name is CP437 text from the
    // database and has to pass through nameHtml before it enters the markup.
    out += "<tr><td>" + std::to_string(i + 1) + "</td><td class=\"name\">" + nameHtml(rows[i].name) + "</td>";
    for (const std::int64_t count : rows[i].counts) out += "<td>" + groupedNumber(count) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
  // An empty list still gives the table with its headings; the notice follows as a paragraph below
  // it, not as a row.
  if (rows.empty()) out += std::string("<p class=\"empty\">") + noRows + "</p>\n";
  return out;
}

std::string topCallersTable(const char* id, const std::vector<TopCaller>& top, const char* noRows) {
  std::vector<TopRow> rows;
  // The counts stand in the order of the headings passed below; change one list and the other must
  // follow.
  for (const TopCaller& c : top) rows.push_back({c.name, {c.calls, c.minutes, c.downloads}});
  return topTable(id, {"caller", "calls", "minutes", "downloads"}, rows, noRows);
}

std::string topFilesTable(const char* id, const std::vector<TopFile>& top, const char* noRows) {
  std::vector<TopRow> rows;
  for (const TopFile& t : top) rows.push_back({t.name, {t.downloads, t.callers}});
  return topTable(id, {"file", "downloads", "callers"}, rows, noRows);
}

std::string monthCharts(const BoardFigures& f) {
  // Without months none of the three charts is called, and one heading with a notice stands in for
  // all of them.
  if (f.months.empty())
    return "<h2>Calls per month</h2>\n<p class=\"empty\">No record counted.</p>\n";
  // Each chart sits in a scroll box of its own, so one can be moved sideways while the others
  // stay. The box opens at its right end, which shows the newest months only as long as the months
  // run from oldest to newest.
  return "<h2>Calls per month</h2>\n<div class=\"scroll newest\">\n" + callsPerMonthChart(f.months) +
         "</div>\n<h2>Callers per month</h2>\n<div class=\"scroll newest\">\n" + callersPerMonthChart(f.months) +
         "</div>\n<h2>Downloads, uploads and messages per month</h2>\n<div class=\"scroll newest\">\n" +
         transfersPerMonthChart(f.months) + "</div>\n";
}

// A card of one month: its five counts and, on the cards of the months
// this one is held against, this month's change from each.
std::string card(const char* label, const MonthCard& c, bool compared) {
  std::string out = std::string("<div class=\"card\">\n<h3>") + label + " <span>" +
                    monthName(c.month.year, c.month.month) + "</span></h3>\n<table>\n<tbody>\n";
  for (std::size_t i = 0; i < kCardFigures; ++i) {
    out += std::string("<tr><td class=\"name\">") + kCardLabels[i] + "</td><td class=\"count\">" +
           groupedNumber(c.counts[i]) + "</td>";
    // A card that is not compared has two cells a row. A compared one has a third in every row,
    // left empty where no change exists, so that its columns stay even.
    if (compared) {
      // Tests whether a change exists, not whether it differs from zero: an unchanged count reads
      // 0%. Against a month of 200 calls, 250 now reads +25% and 150 now reads -25%. Only the plus
      // is added here; the minus is left to groupedNumber.
      if (c.change[i]) {
        const std::int64_t change = *c.change[i];
        out += std::string("<td class=\"") + (change > 0 ? "up" : change < 0 ? "down" : "same") + "\">" +
               (change > 0 ? "+" : "") + groupedNumber(change) + "%</td>";
      } else {
        out += "<td></td>";
      }
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
  if (compared) out += "<p>in percent: this month against it</p>\n";
  return out + "</div>\n";
}

std::string cardsRow(const BoardFigures& f) {
  // All three cards are worked out together, since the changes on the two older ones need this
  // month's counts.
  const MonthCards cards = monthCards(f);
  return "<h2>This month, the month before and a year before</h2>\n<div class=\"cards\">\n" +
         card("This month", cards.thisMonth, false) + card("The month before", cards.monthBefore, true) +
         card("A year before", cards.yearBefore, true) + "</div>\n";
}

// Two tables side by side (one under the other on a narrow screen).
std::string tablePair(const std::string& firstTitle, const std::string& first, const std::string& secondTitle,
                      const std::string& second) {
  // Titles and tables are taken as finished HTML. The style keeps names from wrapping, so each
  // table has its own scroll box, where a long name scrolls instead of widening the page.
  return "<div class=\"pair\">\n<section>\n<h2>" + firstTitle + "</h2>\n<div class=\"scroll\">\n" + first +
         "</div>\n</section>\n<section>\n<h2>" + secondTitle + "</h2>\n<div class=\"scroll\">\n" + second +
         "</div>\n</section>\n</div>\n";
}

std::string footer(const BoardFigures& f) {
  std::string passedOver;
  for (const DatabaseFileKind kind : kSkippedOrder) {
    // The comma goes in before each entry but the first, which is known by the text still being
    // empty.
    if (!passedOver.empty()) passedOver += ", ";
    // kSkippedOrder decides the order shown and indexOf finds the count, so the two orders need
    // not agree. A kind with nothing passed over is listed too, with 0.
    passedOver += databaseFileName(kind) + " " + groupedNumber(f.skipped[indexOf(kind)]);
  }
  // None of these rules is applied here; the text describes how the records were read and must
  // change along with that reading.
  return "<footer>\n"
         "<p>The database stores years in two digits: 80 to 99 are read as 1980 to 1999, and 00 to 79 as "
         "2000 to 2079.</p>\n"
         "<p>Records passed over: " + passedOver +
         " (a line shorter than a whole record, a date that is not a real date or lies after today, or a "
         "time that is not a real HH:MM).</p>\n"
         "</footer>\n";
}

}  // namespace

std::string dashboardPage(const BoardFigures& f, const PageHeading& heading) {
  std::string page = webPageStart(pageTitle(heading, "Board history"), kPageStyle);
  // Both days are optional and are dereferenced only where both are set; if either is absent, the
  // sentence says that no call is recorded.
  const std::string about = f.firstCall && f.lastCall ? "<p>From the first call on " + dateWords(*f.firstCall) +
                                                            " to the last on " + dateWords(*f.lastCall) + ".</p>\n"
                                                      : "<p>No call recorded yet.</p>\n";
  // The link is relative, so the bulletins page has to lie in the same directory as this one.
  page += pageHeader(heading, "Board history", about, "bulletins.html", "The bulletins");
  page += figuresRow(f);
  page += cardsRow(f);
  page += monthCharts(f);
  // These two charts go without the scroll boxes that tablePair adds, as they shrink to the width
  // of their column.
  page += "<div class=\"pair\">\n<section>\n<h2>Calls by hour of the day</h2>\n" + hoursChart(f.hours) +
          "</section>\n<section>\n<h2>Calls by day of the week and hour</h2>\n" + weekChart(f.week) +
          "</section>\n</div>\n";
  // Eleven back, because the current month is itself the twelfth: in March 2024 the span runs from
  // April 2023 to March 2024. It only words the titles; the recent lists come ready counted and
  // must cover the same months.
  const MonthName first = monthsBefore(f.today, 11);
  const std::string recent = "the last 12 months (" + monthName(first.year, first.month) + " to " +
                             monthName(f.today.year, f.today.month) + ")";
  page += tablePair("Top callers", topCallersTable("top-callers-table", f.topCallers, "No call recorded."),
                    "Top callers of " + recent,
                    topCallersTable("recent-top-callers-table", f.recentTopCallers, "No call in these months."));
  page += tablePair("Top files", topFilesTable("top-files-table", f.topFiles, "No download recorded."),
                    "Top files of " + recent,
                    topFilesTable("recent-top-files-table", f.recentTopFiles, "No download in these months."));
  page += footer(f);
  page += webPageEnd();
  return page;
}

}  // namespace tallix
