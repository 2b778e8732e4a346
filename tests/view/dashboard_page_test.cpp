// The dashboard page drawn from figures given here: one bar and one
// <title> per month, the month axis of a short and of a thirty-year
// history, the hour and week charts, names shown as text, the page of a
// board without records, and a page that fetches and runs nothing.
#include "view/dashboard_page.h"

#include <gtest/gtest.h>

#include <regex>

#include "view/page_text.h"

namespace tallix::test {
namespace {

// The texts of the elements <text class="CLASS" ...>TEXT</text>, in order.
std::vector<std::string> textsOf(const std::string& page, const std::string& classes) {
  // The class name goes into the regular expression as it stands, between the opening quote and
  // the closing one, so "year" matches only an element whose class is exactly that and is its
  // first attribute. The captured text stops at the first '<': a label with an element nested
  // inside it would not be found at all.
  std::vector<std::string> texts;
  const std::regex pattern("<text class=\"" + classes + "\"[^>]*>([^<]*)</text>");
  for (std::sregex_iterator it(page.begin(), page.end(), pattern), end; it != end; ++it) texts.push_back((*it)[1]);
  return texts;
}

// Sets the call figures only; a test that needs downloads or messages sets them afterwards, as
// threeMonths() does for its first month.
MonthFigures month(int year, int number, std::int64_t calls, std::int64_t callers, std::int64_t newCallers) {
  MonthFigures m;
  m.year = year;
  m.month = number;
  m.calls = calls;
  m.callers = callers;
  m.newCallers = newCallers;
  return m;
}

const PageHeading kHeading{"", {2000, 1, 31}, 9, 5};

// Three months across the new year, the middle one without a call; today
// is the last day of the third.
BoardFigures threeMonths() {
  BoardFigures f;
  f.today = {2000, 1, 31};
  f.firstCall = FullDate{1999, 11, 2};
  f.lastCall = FullDate{2000, 1, 31};
  f.calls = 1234567;
  f.callers = 3;
  f.months = {month(1999, 11, 1, 1, 1), month(1999, 12, 0, 0, 0), month(2000, 1, 1234566, 2, 1)};
  f.months[0].downloads = 1;
  f.months[0].messages = 2;
  f.hours[14] = 3;
  f.week[0][14] = 2;
  f.week[6][14] = 1;
  f.topCallers = {{"JOHN DOE", 2, 40, 1}};
  f.topFiles = {{"GAME.ZIP", 1, 1}};
  f.skipped[indexOf(DatabaseFileKind::calls)] = 4;
  return f;
}

TEST(DashboardPage, EveryMonthHasItsBarAndItsTitles) {
  const std::string page = dashboardPage(threeMonths(), kHeading);
  EXPECT_EQ(countOf(page, "<rect class=\"calls\""), 3u);
  EXPECT_NE(page.find("<title>November 1999: 1 call</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>December 1999: 0 calls</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>January 2000: 1,234,566 calls</title>"), std::string::npos);
  // The callers have a chart and an axis of their own, next to calls a
  // million times more.
  EXPECT_EQ(countOf(page, "<rect class=\"callers\""), 3u);
  EXPECT_NE(page.find("<title>November 1999: 1 caller, 1 new caller</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>January 2000: 2 callers, 1 new caller</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>November 1999: 1 download, 0 uploads, 2 messages</title>"), std::string::npos);
  // Each chart says what it shows.
  for (const char* title : {"Calls per month", "Callers per month", "Downloads, uploads and messages per month",
                            "Calls by hour of the day", "Calls by day of the week and hour"})
    EXPECT_NE(page.find(std::string("<title>") + title + "</title>"), std::string::npos) << title;
  // A short history names its months, and each year once (in each of the
  // three month charts); both axes of every chart have their titles.
  EXPECT_EQ(textsOf(page, "month"),
            (std::vector<std::string>{"Nov", "Dec", "Jan", "Nov", "Dec", "Jan", "Nov", "Dec", "Jan"}));
  EXPECT_EQ(textsOf(page, "year"), (std::vector<std::string>{"1999", "2000", "1999", "2000", "1999", "2000"}));
  const std::regex axisTitle("<text class=\"axis-title\"[^>]*>([^<]*)</text>");
  std::vector<std::string> axisTitles;
  for (std::sregex_iterator it(page.begin(), page.end(), axisTitle), end; it != end; ++it) axisTitles.push_back((*it)[1]);
  EXPECT_EQ(axisTitles, (std::vector<std::string>{"calls", "month", "callers", "month", "records", "month", "calls",
                                                  "hour of the connect time", "day of the week",
                                                  "hour of the connect time"}));
}

TEST(DashboardPage, TheHourAndWeekChartsHoldEveryHour) {
  const std::string page = dashboardPage(threeMonths(), kHeading);
  EXPECT_EQ(countOf(page, "<rect class=\"hour\""), 24u);
  EXPECT_NE(page.find("<title>14:00 to 14:59: 3 calls</title>"), std::string::npos);
  EXPECT_EQ(countOf(page, "<title>Monday, "), 24u);
  EXPECT_EQ(countOf(page, "<title>Sunday, "), 24u);
  EXPECT_NE(page.find("<title>Monday, 14:00 to 14:59: 2 calls</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>Sunday, 14:00 to 14:59: 1 call</title>"), std::string::npos);
  // The busiest cell is the brightest, an empty one has none of the colour.
  EXPECT_NE(page.find("fill-opacity=\"1\"><title>Monday, 14:00"), std::string::npos);
  EXPECT_NE(page.find("class=\"cell none\""), std::string::npos);
}

TEST(DashboardPage, ThirtyYearsOfMonthsMarkEveryYearAndNameEverySecond) {
  BoardFigures f;
  for (int m = 0; m < 357; ++m) f.months.push_back(month(1990 + (m + 2) / 12, (m + 2) % 12 + 1, m, 1, 0));
  ASSERT_EQ(f.months.back().year, 2019);
  ASSERT_EQ(f.months.back().month, 11);
  const std::string page = dashboardPage(f, kHeading);
  const std::string calls = page.substr(0, page.find("<h2>Callers per month"));
  EXPECT_EQ(countOf(calls, "<rect class=\"calls\""), 357u);
  // A tick where each year begins, 1991 to 2019; no month names.
  EXPECT_EQ(countOf(calls, "<line class=\"tick\""), 29u);
  EXPECT_TRUE(textsOf(calls, "month").empty());
  std::vector<std::string> expected;
  for (int year = 1992; year <= 2018; year += 2) expected.push_back(std::to_string(year));
  EXPECT_EQ(textsOf(calls, "year"), expected);
}

TEST(DashboardPage, NamesAreTextAndTheFiguresAreGrouped) {
  BoardFigures f = threeMonths();
  f.topCallers = {{"<b>&\"", 2, 40, 1}, {"\x81" "BER", 1, 1, 0}};
  f.topFiles = {{"<I>.ZIP", 1, 1}};
  const std::string page = dashboardPage(f, kHeading);
  EXPECT_NE(page.find("<td class=\"name\">&lt;b&gt;&amp;&quot;</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"name\">\xC3\xBC" "BER</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"name\">&lt;I&gt;.ZIP</td>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<dd>1,234,567</dd>"), std::string::npos);
  EXPECT_NE(page.find("From the first call on November 2, 1999 to the last on January 31, 2000."), std::string::npos);
  EXPECT_NE(page.find("calls.tlx 4, download.tlx 0, upload.tlx 0, messages.tlx 0, doors.tlx 0"), std::string::npos);
  EXPECT_NE(page.find("80 to 99 are read as 1980 to 1999, and 00 to 79 as 2000 to 2079"), std::string::npos);
}

TEST(DashboardPage, ABoardWithoutRecordsSaysSo) {
  const std::string page = dashboardPage(BoardFigures{}, kHeading);
  EXPECT_NE(page.find("No call recorded yet."), std::string::npos);
  EXPECT_NE(page.find("No record counted."), std::string::npos);
  EXPECT_EQ(page.find("<svg class=\"months\""), std::string::npos);
  EXPECT_NE(page.find("<title>14:00 to 14:59: 0 calls</title>"), std::string::npos);
  EXPECT_NE(page.find("No download recorded."), std::string::npos);
}

TEST(DashboardPage, ThePageStandsAloneAndLinksToTheBulletinsWhenAsked) {
  const std::string page = dashboardPage(threeMonths(), kHeading);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "style-src 'unsafe-inline'\">"),
            std::string::npos);
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
  for (const char* outside : {"<script", "<link", "<img", "src=", "url(", "@import", "http:", "https:", "xlink"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  EXPECT_NE(page.find("<a href=\"bulletins.html\">"), std::string::npos);
}

TEST(DashboardPage, TheHeadingNamesTheBoardAndWhenThePageWasMade) {
  const std::string untitled = dashboardPage(threeMonths(), kHeading);
  EXPECT_NE(untitled.find("<title>Board history</title>"), std::string::npos);
  EXPECT_NE(untitled.find("<h1>Board history</h1>"), std::string::npos);
  EXPECT_NE(untitled.find("<p class=\"made\">made 01/31/00 09:05</p>"), std::string::npos);
  const std::string titled = dashboardPage(threeMonths(), {"The <Lair> & Co", {2027, 1, 4}, 23, 59});
  EXPECT_NE(titled.find("<title>The &lt;Lair&gt; &amp; Co: Board history</title>"), std::string::npos);
  EXPECT_NE(titled.find("<h1>The &lt;Lair&gt; &amp; Co</h1>\n<p class=\"page-name\">Board history</p>"),
            std::string::npos);
  EXPECT_NE(titled.find("made 01/04/27 23:59"), std::string::npos);
}

// The widest value a chart's axis can reach: its label has the room its
// characters take left of the plot, at 8 units each (the widest of the
// page's fonts takes 7.83 at 13 units a character).
TEST(DashboardPage, EveryValueLabelHasTheRoomOfItsCharacters) {
  BoardFigures f = threeMonths();
  f.hours[3] = 9876543;
  f.months[2].callers = 123456;
  const std::string page = dashboardPage(f, kHeading);
  const std::regex label("<text class=\"value\" x=\"([0-9.]+)\"[^>]*>([^<]*)</text>");
  std::size_t labels = 0;
  for (std::sregex_iterator it(page.begin(), page.end(), label), end; it != end; ++it, ++labels) {
    const double right = std::stod((*it)[1]);
    const std::string words = (*it)[2];
    // Beyond the upright title of the axis (20 units).
    EXPECT_GE(right - 8.0 * static_cast<double>(words.size()), 20.0) << words;
  }
  EXPECT_GT(labels, 10u);
  EXPECT_NE(page.find(">10,000,000</text>"), std::string::npos);
}

TEST(DashboardPage, CardsHoldThisMonthTheMonthBeforeAndAYearBefore) {
  BoardFigures f = threeMonths();
  // The month before (December) is empty; a year before lies outside the
  // history.
  const std::string page = dashboardPage(f, kHeading);
  EXPECT_NE(page.find("<h3>This month <span>January 2000</span></h3>"), std::string::npos);
  EXPECT_NE(page.find("<h3>The month before <span>December 1999</span></h3>"), std::string::npos);
  EXPECT_NE(page.find("<h3>A year before <span>January 1999</span></h3>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td class=\"name\">calls</td><td class=\"count\">1,234,566</td></tr>"),
            std::string::npos);
  // An empty month shows 0 and no change.
  EXPECT_NE(page.find("<tr><td class=\"name\">calls</td><td class=\"count\">0</td><td></td></tr>"),
            std::string::npos);
  EXPECT_EQ(page.find("%</td>"), std::string::npos);
  // Today in December, whose calls are three times November's: November
  // is held against it.
  f.today = {1999, 12, 31};
  f.months[1].calls = 3;
  f.months[1].messages = 1;
  const std::string december = dashboardPage(f, kHeading);
  EXPECT_NE(december.find("<tr><td class=\"name\">calls</td><td class=\"count\">1</td><td class=\"up\">+200%</td></tr>"),
            std::string::npos);
  EXPECT_NE(december.find("<tr><td class=\"name\">messages</td><td class=\"count\">2</td><td class=\"down\">-50%</td></tr>"),
            std::string::npos);
}

TEST(DashboardPage, TheLastTwelveMonthsHaveTopTablesBesideTheAllTimeOnes) {
  BoardFigures f = threeMonths();
  f.recentTopCallers = {{"AMY LATE", 1, 5, 0}};
  const std::string page = dashboardPage(f, kHeading);
  EXPECT_NE(page.find("<h2>Top callers of the last 12 months (February 1999 to January 2000)</h2>"), std::string::npos);
  EXPECT_NE(page.find("<table class=\"top\" id=\"recent-top-callers-table\">"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"name\">AMY LATE</td>"), std::string::npos);
  EXPECT_NE(page.find("No download in these months."), std::string::npos);
}

}  // namespace
}  // namespace tallix::test
