/*
 * Checks the date and time helpers that decide which records a report covers. Dates come in two
 * text forms: MM/DD/YY as shown to people, and YY/MM/DD as stored at the front of a record, which
 * sorts by year first. resolvePeriod turns a typed text and today's shown date into a start in
 * stored form, and inPeriod holds each record against that start. The today it returns may have
 * moved and is passed to the next call. Nearly all tests are tables, and the failure text names
 * the case.
 */
#include "shared/dates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <string>

#include "support/test_support.h"

namespace tallix {
namespace {

// The refusal is compared character by character, so the two blanks before MM and the one before
// the line end belong to it.
const char* const kRefusedDateSuffix = "....please use  MM/DD/YY \n";

// Takes the full year and writes its last two digits, so 2005 becomes "05" and 2000 becomes "00".
TEST(TodayText, WritesTwoDigitsForEachPart) {
  EXPECT_EQ(todayText(1993, 1, 5), "01/05/93");
  EXPECT_EQ(todayText(1999, 12, 31), "12/31/99");
  EXPECT_EQ(todayText(2000, 3, 1), "03/01/00");
  EXPECT_EQ(todayText(2005, 10, 9), "10/09/05");
  EXPECT_EQ(todayText(2026, 12, 22), "12/22/26");
}

TEST(ReadToday, SetsTodayFromTheHostsLocalDate) {
  // Works out the date from the C library, independently of readToday.
  const auto expected = [] {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // Takes the struct first and the time second, the reverse of localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, while todayText expects the calendar's own
    // numbers.
    return todayText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  };
  // The date is taken on both sides of the call, so a test that runs across midnight matches one
  // of the two.
  const std::string before = expected();
  const std::string today = readToday();
  const std::string after = expected();
  EXPECT_TRUE(today == before || today == after) << today;
  // Stops the test on failure, because the characters are indexed below.
  ASSERT_EQ(today.size(), 8u);
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(today[i]))) << today;
  EXPECT_EQ(today[2], '/');
  EXPECT_EQ(today[5], '/');
}

// One call of resolvePeriod and what it must return. today and todayAfter are shown dates,
// startDate is a stored one; todayAfter differs from today just for the month form on the first of
// a month.
struct PeriodCase {
  const char* today;
  const char* text;
  const char* startDate;
  const char* todayAfter;
  PeriodForm form;
  std::string console;  // what a job that takes the period writes
};

// Runs a table of cases through the two steps a job takes: resolving the period, then reporting a
// refused date.
class ResolvePeriod : public ::testing::Test {
 protected:
  void expectCases(std::initializer_list<PeriodCase> cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string("\"") + c.text + "\" on " + c.today);
      // New for each case, so the output of one case is not counted in the next.
      test::ConsoleCapture console;
      const ReportPeriod period = resolvePeriod(c.text, c.today);
      EXPECT_EQ(period.text, c.text);
      EXPECT_EQ(period.startDate, c.startDate);
      EXPECT_EQ(period.today, c.todayAfter);
      EXPECT_EQ(period.form, c.form);
      EXPECT_EQ(console.output(), "") << "resolving writes nothing";
      // Called for every form, so the tables also show that it writes nothing unless the date was
      // refused.
      writeRefusedDateLine(period);
      EXPECT_EQ(console.output(), c.console);
    }
  }
};

// An empty start date is what inPeriod takes as no limit at all.
TEST_F(ResolvePeriod, EmptyTextCoversTheWholeDatabase) {
  expectCases({{"03/15/93", "", "", "03/15/93", PeriodForm::wholeDatabase, ""}});
}

TEST_F(ResolvePeriod, MonthFormStartsAtTheFirstOfTheMonth) {
  expectCases({
      {"03/15/93", "M", "93/03/01", "03/15/93", PeriodForm::month, ""},
      {"03/15/93", "m", "93/03/01", "03/15/93", PeriodForm::month, ""},
      {"12/31/99", "M", "99/12/01", "12/31/99", PeriodForm::month, ""},
      {"03/02/93", "M", "93/03/01", "03/02/93", PeriodForm::month, ""},
  });
}

// On the first the current month has no full day yet, so the period is the month before and today
// becomes its last day. 03/01/93 gives 02/28/93 and 03/01/92, in a leap year, 02/29/92; 01/01/93
// goes back into 1992.
TEST_F(ResolvePeriod, MonthFormOnTheFirstCoversThePreviousMonth) {
  expectCases({
      {"03/01/93", "M", "93/02/01", "02/28/93", PeriodForm::month, ""},
      {"03/01/93", "m", "93/02/01", "02/28/93", PeriodForm::month, ""},
      {"03/01/92", "M", "92/02/01", "02/29/92", PeriodForm::month, ""},
      {"01/01/93", "M", "92/12/01", "12/31/92", PeriodForm::month, ""},
      {"05/01/93", "M", "93/04/01", "04/30/93", PeriodForm::month, ""},
      {"08/01/93", "M", "93/07/01", "07/31/93", PeriodForm::month, ""},
      {"11/01/26", "M", "26/10/01", "10/31/26", PeriodForm::month, ""},
  });
}

// A year below ten keeps its leading zero, in `today` and in the start date
// alike: "5/..." would compare above every stored date of 2005 and count
// nothing.
TEST_F(ResolvePeriod, YearsBelowTenKeepTwoDigits) {
  // The last case counts 30 days back from 01/15/10: 15 days reach 12/31/09 and another 15 reach
  // 12/16/09, stored as "09/12/16".
  expectCases({
      {"03/01/05", "M", "05/02/01", "02/28/05", PeriodForm::month, ""},
      {"01/01/10", "M", "09/12/01", "12/31/09", PeriodForm::month, ""},
      {"01/15/05", "7", "05/01/08", "01/15/05", PeriodForm::days, ""},
      {"01/15/10", "30", "09/12/16", "01/15/10", PeriodForm::days, ""},
  });
}

TEST_F(ResolvePeriod, NumberOfDaysCountsBackFromToday) {
  // The start day itself is included, so "7" on 01/15/93 covers the eight dates from 01/08 to
  // 01/15, and "0" covers today alone. "999" can be checked against the day numbers further down:
  // 33924 - 999 = 32925, which is 04/22/90.
  expectCases({
      {"01/15/93", "7", "93/01/08", "01/15/93", PeriodForm::days, ""},
      {"01/15/93", "0", "93/01/15", "01/15/93", PeriodForm::days, ""},
      {"01/15/93", "1", "93/01/14", "01/15/93", PeriodForm::days, ""},
      {"01/15/93", "15", "92/12/31", "01/15/93", PeriodForm::days, ""},
      {"03/01/92", "1", "92/02/29", "03/01/92", PeriodForm::days, ""},
      {"03/10/93", "10", "93/02/28", "03/10/93", PeriodForm::days, ""},
      {"01/15/93", "999", "90/04/22", "01/15/93", PeriodForm::days, ""},
      {"01/15/93", "007", "93/01/08", "01/15/93", PeriodForm::days, ""},
  });
}

// These texts have two or three characters. They are no error, but the form notDays lets a caller
// tell them from a real "0", which has the same start date. Signs and blanks are not accepted
// here, and "MM" or "Mx" is not the month form. A text of four, "ABCD", is treated as a date
// instead.
TEST_F(ResolvePeriod, DaysThatAreNotANumberMeanTodayOnly) {
  expectCases({
      {"01/15/93", "abc", "93/01/15", "01/15/93", PeriodForm::notDays, ""},
      {"01/15/93", "MM", "93/01/15", "01/15/93", PeriodForm::notDays, ""},
      {"01/15/93", "Mx", "93/01/15", "01/15/93", PeriodForm::notDays, ""},
      {"01/15/93", "-5", "93/01/15", "01/15/93", PeriodForm::notDays, ""},
      {"01/15/93", "+5", "93/01/15", "01/15/93", PeriodForm::notDays, ""},
      {"01/15/93", "7 ", "93/01/15", "01/15/93", PeriodForm::notDays, ""},
      {"01/15/93", " 7", "93/01/15", "01/15/93", PeriodForm::notDays, ""},
  });
}

TEST_F(ResolvePeriod, BeginningDateWithinTheLimitsBecomesTheStartDate) {
  // The start date is built from fixed positions: characters 7 and 8, a slash, then characters 1
  // to 5. "1/5/93" has no seventh character, so it becomes "/1/5/9", and "1/15/93" becomes
  // "3/1/15/". The form date or notADate tells whether the text was a proper MM/DD/YY.
  expectCases({
      {"01/15/93", "12/31/99", "99/12/31", "01/15/93", PeriodForm::date, ""},
      {"01/15/93", "01/01/92", "92/01/01", "01/15/93", PeriodForm::date, ""},
      {"01/15/93", "06/15/92", "92/06/15", "01/15/93", PeriodForm::date, ""},
      // Only the order of the text is checked, not the parts.
      {"01/15/93", "1/5/93", "/1/5/9", "01/15/93", PeriodForm::notADate, ""},
      {"01/15/93", "02/30/93", "93/02/30", "01/15/93", PeriodForm::date, ""},
      {"01/15/93", "12/31/91", "91/12/31", "01/15/93", PeriodForm::date, ""},
      // A date MM/DD/YY of any year is the start date, the limits being
      // only for texts that are no such date.
      {"01/15/93", "01/01/91", "91/01/01", "01/15/93", PeriodForm::date, ""},
      {"01/04/27", "01/01/27", "27/01/01", "01/04/27", PeriodForm::date, ""},
      {"01/04/27", "01/01/00", "00/01/01", "01/04/27", PeriodForm::date, ""},
      {"01/04/27", "12/31/79", "79/12/31", "01/04/27", PeriodForm::date, ""},
      {"01/04/27", "01/01/80", "80/01/01", "01/04/27", PeriodForm::date, ""},
      // A longer text from the command line: characters 1 to 8 make the date.
      {"01/15/93", "01/15/93XYZ", "93/01/15", "01/15/93", PeriodForm::notADate, ""},
      // No date MM/DD/YY, but inside the limits: the characters are the
      // start date all the same.
      {"01/15/93", "01/45/93", "93/01/45", "01/15/93", PeriodForm::notADate, ""},
      {"01/15/93", "02/00/93", "93/02/00", "01/15/93", PeriodForm::notADate, ""},
      {"01/15/93", "10/32/93", "93/10/32", "01/15/93", PeriodForm::notADate, ""},
      {"01/15/93", "01/1x/93", "93/01/1x", "01/15/93", PeriodForm::notADate, ""},
      {"01/15/93", "1/15/93", "3/1/15/", "01/15/93", PeriodForm::notADate, ""},
      {"01/15/93", "12/31/9", "9/12/31", "01/15/93", PeriodForm::notADate, ""},
  });
}

// A refused date leaves the start date empty, exactly as the whole database does, so a caller must
// go by the form and not by the start date. "01/01/2027" is refused although its first eight
// characters look like a date, because the whole text is judged.
TEST_F(ResolvePeriod, BeginningDateOutsideTheLimitsIsRefusedWithAMessage) {
  expectCases({
      {"01/15/93", "13/01/93", "", "01/15/93", PeriodForm::refusedDate, std::string("invalid date format 13/01/93") + kRefusedDateSuffix},
      {"01/15/93", "00/12/95", "", "01/15/93", PeriodForm::refusedDate, std::string("invalid date format 00/12/95") + kRefusedDateSuffix},
      {"01/15/93", "ABCD", "", "01/15/93", PeriodForm::refusedDate, std::string("invalid date format ABCD") + kRefusedDateSuffix},
      // A day past 31 in December compares above the upper limit.
      {"01/15/93", "12/45/93", "", "01/15/93", PeriodForm::refusedDate, std::string("invalid date format 12/45/93") + kRefusedDateSuffix},
      {"01/04/27", "13/01/27", "", "01/04/27", PeriodForm::refusedDate, std::string("invalid date format 13/01/27") + kRefusedDateSuffix},
      {"01/04/27", "01/01/2027", "", "01/04/27", PeriodForm::refusedDate, std::string("invalid date format 01/01/2027") + kRefusedDateSuffix},
  });
}

// Today's year is read in its century, so the days back and the month form
// cross 1 January 2000 and 29 February 2000 as the calendar does.
TEST_F(ResolvePeriod, DayArithmeticCrossesTheTurnOfTheCentury) {
  // 2000 has a 29 February, so 366 days back from 03/10/00 is 03/10/99, and one day back from
  // 03/01/00 is 02/29/00. From 01/10/00, 10 days reach 12/31/99 and 20 more reach 12/11/99.
  expectCases({
      {"01/10/00", "30", "99/12/11", "01/10/00", PeriodForm::days, ""},
      {"01/10/00", "0", "00/01/10", "01/10/00", PeriodForm::days, ""},
      {"01/01/00", "1", "99/12/31", "01/01/00", PeriodForm::days, ""},
      {"01/01/00", "M", "99/12/01", "12/31/99", PeriodForm::month, ""},
      {"01/02/00", "M", "00/01/01", "01/02/00", PeriodForm::month, ""},
      {"03/01/00", "M", "00/02/01", "02/29/00", PeriodForm::month, ""},
      {"03/01/00", "1", "00/02/29", "03/01/00", PeriodForm::days, ""},
      {"02/29/00", "1", "00/02/28", "02/29/00", PeriodForm::days, ""},
      {"03/10/00", "366", "99/03/10", "03/10/00", PeriodForm::days, ""},
      {"01/04/27", "999", "24/04/10", "01/04/27", PeriodForm::days, ""},
      {"12/31/79", "0", "79/12/31", "12/31/79", PeriodForm::days, ""},
  });
}

// A run hands each period the day the one before counted from.
TEST_F(ResolvePeriod, MonthFormOnTheFirstMovesTodayForLaterJobs) {
  const ReportPeriod month = resolvePeriod("M", "03/01/93");
  EXPECT_EQ(month.startDate, "93/02/01");
  // Counts from 02/28/93, the today of the month form, and not from 03/01/93: 7 days back is
  // 02/21.
  const ReportPeriod week = resolvePeriod("7", month.today);
  EXPECT_EQ(week.startDate, "93/02/21");
  // The month form on a day that is not the first leaves today alone.
  const ReportPeriod again = resolvePeriod("M", week.today);
  EXPECT_EQ(again.startDate, "93/02/01");
  EXPECT_EQ(again.today, "02/28/93");
  EXPECT_EQ(resolvePeriod("", again.today).startDate, "");
}

TEST(PromptPeriod, AsksAndKeepsTheFirstEightCharacters) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // Covers the cut to eight characters, a DOS line end whose carriage return must not stay in the
  // answer, an empty answer, and input that ends without a line end.
  const Case cases[] = {
      {"03/15/93\n", "03/15/93"},
      {"03/15/93 and more\n", "03/15/93"},
      {"7\n", "7"},
      {"M\r\n", "M"},
      {"\n", ""},
      {"30", "30"},
  };
  for (const auto& c : cases) {
    test::ConsoleCapture console(c.input);
    EXPECT_EQ(promptPeriod(), c.expected) << c.input;
    // The prompt ends without a line break, so the answer is typed on the same line.
    EXPECT_EQ(console.output(), "Enter beginning date, number of days, or M for this month...");
  }
}

// Both answers come from one input, so the first call must leave the second line unread.
TEST(PromptPeriod, ReadsOneLineOnly) {
  test::ConsoleCapture console("7\nM\n");
  EXPECT_EQ(promptPeriod(), "7");
  EXPECT_EQ(promptPeriod(), "M");
}

TEST(InPeriod, ComparesTheDateAsTextAgainstTheStart) {
  struct Case {
    std::string line;
    std::string startDate;
    bool expected;
  };
  // A record starts with its stored date and the time follows without a blank, so just the first
  // eight characters may be compared. The start day itself is in the period. "93/01" is a prefix
  // of the start and sorts before it. The last start, "/1/5/9", comes from a badly typed date: a
  // slash sorts before the digits, so it lets in every record that starts with a digit.
  const Case cases[] = {
      {"93/01/1514:30 25N10010", "93/01/15", true},
      {"93/01/1614:30 25N10010", "93/01/15", true},
      {"93/01/1414:30 25N10010", "93/01/15", false},
      {"92/12/3123:59 25N10010", "93/01/01", false},
      {"99/12/3100:00", "93/01/15", true},
      {"93/01/15", "", true},
      {"", "", true},
      {"93/01", "93/01/15", false},
      {"92/01/01", "/1/5/9", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inPeriod(c.line, c.startDate), c.expected) << '"' << c.line << "\" from \"" << c.startDate << '"';
}

// The one date order: a date or stamp of the 2000s (two digits 00 to 79 in
// front) is later than one without; otherwise they compare as texts. A
// damaged date, without two digits in front, counts as of the 1900s.
TEST(DateOrder, AcrossTheTurnOfTheCentury) {
  struct Case {
    std::string a;
    std::string b;
    // How many leading characters count: 8 for the date alone, 13 for the date with its time
    // HH:MM.
    std::size_t width;
    int expected;  // -1: a before b, 0: alike, 1: a after b
  };
  // As plain text "99/12/31" would follow "00/01/01"; the century rule turns that round. 79 stands
  // for 2079, later than 2000, and 80 for 1980, earlier than 1999.
  const Case cases[] = {
      {"99/12/31", "00/01/01", 8, -1},
      {"00/01/01", "99/12/31", 8, 1},
      {"99/12/31", "99/12/30", 8, 1},
      {"00/02/28", "00/02/29", 8, -1},
      {"00/02/29", "00/03/01", 8, -1},
      {"00/02/29", "00/02/29", 8, 0},
      {"79/12/31", "00/01/01", 8, 1},
      {"80/01/01", "79/12/31", 8, -1},
      {"80/01/01", "99/12/31", 8, -1},
      {"27/01/04", "99/12/31", 8, 1},
      // Damaged dates order as text among the 1900s.
      {"ab/01/01", "00/01/01", 8, -1},
      {"ab/01/01", "99/12/31", 8, 1},
      {"/1/5/9", "93/01/01", 8, -1},
      {"/1/5/9", "00/01/01", 8, -1},
      {"7", "00/01/01", 8, -1},
      {"", "00/01/01", 8, -1},
      {"", "93/01/01", 8, -1},
      {"", "", 8, 0},
      // Only the first characters of the width count.
      {"00/01/0110:00", "00/01/0112:00", 8, 0},
      {"99/12/3123:59", "00/01/0100:00", 13, -1},
      {"00/01/0100:01", "00/01/0100:00", 13, 1},
      {"00/01/0100:00", "00/01/0100:00 and more", 13, 0},
      {"99/12/3123:59", "99/12/3123:58", 13, 1},
  };
  for (const Case& c : cases) {
    const std::strong_ordering order = compareDates(c.a, c.b, c.width);
    // A std::strong_ordering can be compared only with a literal 0, so it is turned into a number
    // to match the table.
    const int got = order < 0 ? -1 : order > 0 ? 1 : 0;
    EXPECT_EQ(got, c.expected) << '"' << c.a << "\" against \"" << c.b << "\" in " << c.width;
    // Swapping the two dates must give the opposite result, and equal ones must stay equal;
    // sorting by this order relies on that.
    const std::strong_ordering reverse = compareDates(c.b, c.a, c.width);
    EXPECT_EQ(reverse < 0 ? -1 : reverse > 0 ? 1 : 0, -c.expected) << '"' << c.b << "\" against \"" << c.a << '"';
  }
}

// The turning point lies between 79 and 80, the same as in compareDates. The two must change
// together, or day arithmetic and comparison would place a year in different centuries.
TEST(DateOrder, TheFullYearOfTwoDigits) {
  EXPECT_EQ(fullYear(80), 1980);
  EXPECT_EQ(fullYear(99), 1999);
  EXPECT_EQ(fullYear(0), 2000);
  EXPECT_EQ(fullYear(27), 2027);
  EXPECT_EQ(fullYear(79), 2079);
}

// The period test crosses the century: a start in 1999 takes the records of
// 2000, a start in 2000 leaves out those of 1999.
TEST(InPeriod, TakesTheRecordsOfTheCenturyAfter) {
  struct Case {
    std::string line;
    std::string startDate;
    bool expected;
  };
  // By text alone "26/12/21" would fall before "99/12/31" and be left out. The damaged "ab/01/01"
  // counts among the 1900s and so lies before a start in 2000.
  const Case cases[] = {
      {"00/01/0110:00 25N10010", "99/12/31", true},
      {"99/12/3110:00 25N10010", "00/01/01", false},
      {"99/12/3010:00 25N10010", "99/12/31", false},
      {"26/12/2109:15", "99/12/31", true},
      {"26/12/2109:15", "27/01/01", false},
      {"27/01/0109:15", "27/01/01", true},
      {"ab/01/01", "00/01/01", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inPeriod(c.line, c.startDate), c.expected) << '"' << c.line << "\" from \"" << c.startDate << '"';
}

TEST(DateForms, ShownDateTakesCharactersFourToEightThenTheYear) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Characters 4 to 8, a slash, then the first two characters, with no check of the text. The
  // slash is written even when there is nothing around it, and whatever follows the date in a
  // record is ignored.
  const Case cases[] = {
      {"93/01/15", "01/15/93"},
      {"93/01/1514:30 25N10010", "01/15/93"},
      {"", "/"},
      {"9", "/9"},
      {"93/0", "0/93"},
      {"93/01/1", "01/1/93"},
  };
  for (const auto& c : cases) EXPECT_EQ(toShownDate(c.text), c.expected) << '"' << c.text << '"';
}

TEST(DateForms, StoredDateTakesTheYearThenCharactersOneToFive) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Undoes toShownDate for a complete date: "01/15/93" and "93/01/15" turn into each other.
  // Shorter texts come out misplaced rather than refused, so a caller that needs a real date has
  // to ask isShownDate.
  const Case cases[] = {
      {"01/15/93", "93/01/15"},
      {"12/31/99", "99/12/31"},
      {"1/5/93", "/1/5/9"},
      {"01/15/9", "9/01/15"},
      {"01/15/93XYZ", "93/01/15"},
      {"", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(toStoredDate(c.text), c.expected) << '"' << c.text << '"';
}

// A shown date has two digits in each part and a month and a day within
// their bounds, whatever the month's own length; the import takes a
// connect line's date by it and resolvePeriod a beginning date.
TEST(DateForms, AShownDateIsTwoDigitsEachWithinTheBounds) {
  // "1/05/93 " is eight characters long, so the length alone does not decide, and "01/15/931"
  // shows that nothing may follow. "02/31/93" passes because the month's length is not looked at.
  const struct {
    const char* text;
    bool shown;
  } cases[] = {
      {"01/15/93", true},   {"12/31/99", true},   {"01/01/00", true},   {"02/31/93", true},
      {"00/15/93", false},  {"13/01/93", false},  {"01/00/93", false},  {"01/32/93", false},
      {"1/5/93", false},    {"1/05/93 ", false},  {"01-15-93", false},  {"0a/15/93", false},
      {"01/1 /93", false},  {"01/15/9x", false},  {"01/15/931", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isShownDate(c.text), c.shown) << '"' << c.text << '"';
}

// The day arithmetic takes 16-bit numbers; the cases are written as int.
std::int16_t i16(int value) { return static_cast<std::int16_t>(value); }

// Order of the parts is day, month, year, as dayNumber and addDays take them; the failure texts
// print month first.
struct Date {
  int day;
  int month;
  int year;
};

TEST(DayArithmetic, GivesTheDayNumbersOfKnownDates) {
  struct Case {
    Date date;
    DayNumber number;
  };
  // The years form one span with 00 first, so 03/01/00 is day 1 and 12/31/99 the last: 100 years
  // of 365 days and 25 leap days make 36525, less the 60 days of January and February 00 leave
  // 36465. Starting in March puts the leap day at the end of each counted year.
  const Case cases[] = {
      {{1, 3, 0}, 1},         {{2, 3, 0}, 2},          {{29, 2, 92}, 33603},
      {{1, 3, 92}, 33604},    {{31, 12, 92}, 33909},   {{1, 1, 93}, 33910},
      {{15, 1, 93}, 33924},   {{28, 2, 93}, 33968},    {{1, 3, 93}, 33969},
      {{22, 4, 90}, 32925},   {{31, 12, 99}, 36465},
  };
  for (const auto& c : cases) {
    const auto& d = c.date;
    EXPECT_EQ(dayNumber(i16(d.day), i16(d.month), i16(d.year)), c.number) << d.month << '/' << d.day << '/' << d.year;
    const CalendarDate back = dateOfDayNumber(c.number);
    EXPECT_EQ(back.day, d.day) << c.number;
    EXPECT_EQ(back.month, d.month) << c.number;
    EXPECT_EQ(back.year, d.year) << c.number;
  }
}

// Every fourth year is enough here, since 2000 was a leap year and the span holds no other century
// year.
bool isLeap(int year) { return year % 4 == 0; }  // the year 00 is 2000

// The month must be 1 to 12, as it indexes the table.
int daysIn(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Walks the calendar a day at a time from 03/01/00 to 12/31/99: every date
// gets the next day number and the number gives the date back.
TEST(DayArithmetic, CountsEveryDayOfTheCenturyOnceAndInOrder) {
  // The walk keeps its own calendar with isLeap and daysIn, so it does not lean on the functions
  // it tests.
  Date date{1, 3, 0};
  for (DayNumber n = 1; n <= 36465; ++n) {
    const DayNumber number = dayNumber(i16(date.day), i16(date.month), i16(date.year));
    const CalendarDate back = dateOfDayNumber(n);
    if (number != n || back.day != date.day || back.month != date.month || back.year != date.year) {
      ADD_FAILURE() << date.month << '/' << date.day << '/' << date.year << " has number " << number
                    << ", expected " << n << "; number " << n << " gives " << back.month << '/'
                    << back.day << '/' << back.year;
      // Stops at the first wrong day; an error in the count would otherwise be reported again for
      // thousands of days after it.
      return;
    }
    // Carries from day to month to year, ready for the next number.
    if (++date.day > daysIn(date.month, date.year)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  }
  // The step after the last day has already moved on to 01/01 of year 100.
  EXPECT_EQ(date.year, 100);  // the walk ended on 12/31/99
}

TEST(DayArithmetic, AddsAndSubtractsDays) {
  struct Case {
    Date from;
    int days;
    Date expected;
  };
  // From 03/01/92, 365 days reach 03/01/93, because the leap day of 1992 is already past. From
  // 03/01/00, ten years are 3650 days and the leap days of 04 and 08, 3652 in all. The last case
  // takes the lowest 16-bit number: 36101 - 32768 = 3333, which is 04/15/09.
  const Case cases[] = {
      {{1, 3, 92}, -1, {29, 2, 92}},
      {{1, 1, 93}, -1, {31, 12, 92}},
      {{15, 1, 93}, -7, {8, 1, 93}},
      {{15, 1, 93}, 0, {15, 1, 93}},
      {{15, 1, 93}, -999, {22, 4, 90}},
      {{28, 2, 93}, 1, {1, 3, 93}},
      {{20, 2, 96}, 10, {1, 3, 96}},
      {{1, 3, 92}, 365, {1, 3, 93}},
      {{31, 1, 93}, 28, {28, 2, 93}},
      {{1, 3, 0}, 3652, {1, 3, 10}},
      {{1, 1, 99}, -32768, {15, 4, 9}},
  };
  for (const auto& c : cases) {
    const CalendarDate got = addDays(i16(c.from.day), i16(c.from.month), i16(c.from.year), i16(c.days));
    const auto label = std::to_string(c.from.month) + "/" + std::to_string(c.from.day) + "/" +
                       std::to_string(c.from.year) + " + " + std::to_string(c.days);
    EXPECT_EQ(got.day, c.expected.day) << label;
    EXPECT_EQ(got.month, c.expected.month) << label;
    EXPECT_EQ(got.year, c.expected.year) << label;
  }
}

TEST(FormatMinutes, WritesHoursAndMinutes) {
  struct Case {
    std::int32_t minutes;
    const char* expected;
  };
  // Hours and minutes are the quotient and remainder by 60, both rounded toward zero, so each
  // keeps its own sign: -65 gives -1 and -5. A zero is put in front of minutes 0 to 9 but not of
  // negative ones, and -5 shows no sign on its hour, since that is 0.
  const Case cases[] = {
      {0, "0:00"},
      {5, "0:05"},
      {59, "0:59"},
      {60, "1:00"},
      {61, "1:01"},
      {70, "1:10"},
      {125, "2:05"},
      {6000, "100:00"},
      {-65, "-1:-5"},
      {-60, "-1:00"},
      {-5, "0:-5"},
      {-75, "-1:-15"},
      {-600, "-10:00"},
      {2147483647, "35791394:07"},
      {-2147483647 - 1, "-35791394:-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatMinutes(c.minutes), c.expected) << c.minutes;
}

// A busy board's minutes outgrow 32 bits: 2,200,000 calls of 999 minutes
// make 2,197,800,000.
TEST(FormatMinutes, TakesSixtyFourBitMinutes) {
  struct Case {
    std::int64_t minutes;
    const char* expected;
  };
  // The first three lie outside 32 bits. INT64_MIN has no positive counterpart in 64 bits, so the
  // text cannot be made by negating the number first; dividing directly leaves -8 minutes.
  const Case cases[] = {
      {2197800000, "36630000:00"},
      {2147483648, "35791394:08"},
      {-2147483649, "-35791394:-9"},
      {INT64_MAX, "153722867280912930:07"},
      {INT64_MIN, "-153722867280912930:-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatMinutes(c.minutes), c.expected) << c.minutes;
}

}  // namespace
}  // namespace tallix
