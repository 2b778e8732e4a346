/*
 * Checks the display for one caller, from the search for the name to the finished bytes. Most
 * tests write a configuration and a database into a scratch directory, call buildCallerDisplay and
 * compare caller.bbs or the console text with expected lines. Others call the helpers for name
 * completion, listing lines and totals directly, with no database. When TALLIX_PROGRAM is defined,
 * the built program is run as well and must give the same display through the command line and the
 * menu. The database has to be written before the job runs, and the fixture supplies the
 * configuration.
 */
#include "reports/caller_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_error.h"
#include "reports/common/caller_statistics.h"
#include "shared/dates.h"
#include "support/case_names.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::callLine;
using test::ConsoleCapture;
using test::crlf;
using test::doorLine;
using test::downloadLine;
using test::messageLine;
using test::readBytes;
using test::uploadLine;
using test::writeBytes;
using test::writeDatabase;

// A configuration of 32 lines: the database in the current directory, the
// caller display at `displayPath`.
std::string configurationWith(const std::string& displayPath) {
  return test::ConfigLines().set(26, displayPath).bytes();
}

// Gives each test a scratch directory with a configuration whose display path is the relative name
// caller.bbs. The job and the tests meet at the same file only while the scratch directory is the
// current one.
class CallerDisplayTest : public test::ScratchDirTest {
 protected:
  // The day every period of these tests counts back from.
  static constexpr const char* kToday = "01/31/93";

  // The base class goes first, since file() names a path in the scratch directory that it
  // prepares.
  void SetUp() override {
    ScratchDirTest::SetUp();
    writeBytes(file("tallix.cfg"), configurationWith("caller.bbs"));
  }

  // Runs the job and returns the display file.
  std::string build(const std::string& name, const std::string& period) {
    // The capture lasts only as long as this call, so its text is copied to consoleOutput for
    // checks made after build returns.
    ConsoleCapture console;
    buildCallerDisplay("tallix.cfg", name, resolvePeriod(period, kToday));
    consoleOutput = console.output();
    return readBytes(file("caller.bbs"));
  }

  // Console text of the latest build; the next build replaces it.
  std::string consoleOutput;
};

// JANE SMITHERS in January 1993, with a JOHN SMITHSON before the period and
// a JOHN SMITH in it.
const test::DatabaseFiles kSmithData = {
    .calls = {
        callLine("93/01/02", "09:00", "30", "N00000", "JOHN SMITHSON"),
        callLine("93/01/12", "10:00", "50", "N10101", "JANE SMITHERS"),
        callLine("93/01/14", "11:00", "30", "D01010", "JOHN SMITH"),
        callLine("93/01/20", "12:30", "75", "N01010", "JANE SMITHERS"),
    },
    .messages = {
        messageLine("92/12/01", "JANE SMITHERS"),
        messageLine("93/01/12", "JANE SMITHERS"),
        messageLine("93/01/14", "JOHN SMITH"),
        messageLine("93/01/12", "jane smithers"),
    },
    .doors = {
        doorLine("93/01/12", "JANE SMITHERS"),
        doorLine("93/01/14", "JOHN SMITH"),
    },
    .uploads = {
        uploadLine("92/11/30", "14:00", "2400", "Y", "NEWS.ZIP", "Zmodem", "JANE SMITHERS"),
        uploadLine("93/01/14", "11:00", "2400", "N", "X.ZIP", "Zmodem", "JOHN SMITH"),
        uploadLine("93/01/20", "12:30", "9600", " ", "GAMES1.ARJ", "Ymodem", "JANE SMITHERS"),
    },
    .downloads = {
        downloadLine("92/12/15", "20:00", "2400", "N", "230", "TETRIS.ZIP", "Xmodem",
                     "JANE SMITHERS"),
        downloadLine("93/01/12", "10:00", "14400", "Y", "1650", "DOOM.ZIP", "Zmodem",
                     "JANE SMITHERS"),
        downloadLine("93/01/25", "18:00", "2400", "N", "231", "TETRIS.ZIP", "Zmodem", "JOHN SMITH"),
    },
};

// The display for SMITH from 01/10/93: two calls of 50 and 75 minutes, the
// messages, uploads and downloads of every date.
const std::string kSmithersDisplay = crlf({
    "    Statistics for        JANE SMITHERS from 01/12/93 to 01/25/93",
    "     ",
    "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
    "   2    2     2      2      1     1      1        1      1       1    2:05",
    "",
    "Uploads for        JANE SMITHERS",
    "",
    "  Date    Time  Baud MNP   Protocol      Filename ",
    "11/30/92 14:00  2400  Y     Zmodem     NEWS.ZIP",
    "01/20/93 12:30  9600        Ymodem   GAMES1.ARJ",
    "",
    "Downloads for        JANE SMITHERS",
    "",
    "  Date    Time  Baud MNP CPS   Protocol      Filename ",
    "12/15/92 20:00  2400  N  230     Xmodem     TETRIS.ZIP",
    "01/12/93 10:00 14400  Y 1650     Zmodem       DOOM.ZIP",
});

// JOHN SMITHSON also contains SMITH, but he called before the period, so JANE SMITHERS on 01/12 is
// the first match and JOHN SMITH's later call is not counted. Her 50 and 75 minutes make 125,
// shown as 2:05. The digits of N10101 and N01010 add up to one in each column from pages to
// TCdowns. The message from jane smithers in small letters is left out, which gives 2 messages.
// The end date 01/25/93 comes from JOHN SMITH's download, the last line read, not from a line of
// hers.
TEST_F(CallerDisplayTest, PartOfTheNameFindsTheFirstCallerInThePeriod) {
  writeDatabase(dir(), kSmithData);
  EXPECT_EQ(build("SMITH", "01/10/93"), kSmithersDisplay);
  EXPECT_EQ(consoleOutput,
            "preparing individual caller display file...\n"
            "reading statistics...\n"
            "reading uploads and downloads...\n");
}

// The first two members go into build; the other two are the first and fourth lines of the display
// it must write.
struct NameCase {
  const char* given;
  const char* period;
  const char* firstLine;
  const char* totalsLine;
};

// JOHN DOE called on 01/05/93 only; his message, door run, upload and
// download stand in the other files. The last download is 01/07/93.
class CallerNameTest : public CallerDisplayTest,
                       public ::testing::WithParamInterface<NameCase> {};

// A short name is completed to the stored field only by a call in the period, while the other
// files are matched against the whole field at every date. So the full 20 characters find the
// message, door run, upload and download even when the call is too old, and JOHN alone then finds
// nothing.
TEST_P(CallerNameTest, MatchesNamesExactly) {
  writeDatabase(dir(), {
      .calls = {callLine("93/01/05", "10:00", "20", "N10000", "JOHN DOE")},
      .messages = {messageLine("93/01/05", "JOHN DOE")},
      .doors = {doorLine("93/01/05", "JOHN DOE")},
      .uploads = {uploadLine("93/01/05", "10:00", "2400", "Y", "UP.ZIP", "Zmodem", "JOHN DOE")},
      .downloads = {
          downloadLine("93/01/05", "10:00", "2400", "Y", "230", "DOWN.ZIP", "Zmodem", "JOHN DOE"),
          downloadLine("93/01/07", "11:00", "2400", "Y", "230", "DOWN.ZIP", "Zmodem", "JANE DOE"),
      },
  });
  const NameCase& c = GetParam();
  const std::string display = build(c.given, c.period);
  const std::string head = crlf({c.firstLine, "     ",
                                 "calls msgs uloads dloads doors pages fastlog newfiles TCups "
                                 "TCdowns tot time",
                                 c.totalsLine});
  // Cutting the display to the length of the head leaves the upload and download listings out of
  // the comparison.
  EXPECT_EQ(display.substr(0, head.size()), head);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CallerNameTest,
    ::testing::Values(
        // "_" stands for a blank, and the short name is completed.
        NameCase{"JOHN_DOE", "", "    Statistics for             JOHN DOE from 01/05/93 to 01/07/93",
                 "   1    1     1      1      1     0      1        0      0       0    0:20"},
        // Case counts: nothing matches.
        NameCase{"john doe", "", "    Statistics for john doe from  to 01/07/93",
                 "   0    0     0      0      0     0      0        0      0       0    0:00"},
        // The full field is found in every file without a call in the period.
        NameCase{"____________JOHN_DOE", "01/06/93",
                 "    Statistics for             JOHN DOE from  to 01/07/93",
                 "   0    1     1      1      1     0      0        0      0       0    0:00"},
        // A part of the name whose only call lies before the period is never
        // completed, so nothing at all is the caller's.
        NameCase{"JOHN", "01/06/93", "    Statistics for JOHN from  to 01/07/93",
                 "   0    0     0      0      0     0      0        0      0       0    0:00"}),
    [](const ::testing::TestParamInfo<NameCase>& test) {
      // GoogleTest wants test names that are unique and free of blanks and slashes. The given
      // names and periods contain both, so caseName gets the index along with the raw text.
      return test::caseName(test.index, std::string(test.param.given) + " " + test.param.period);
    });

// No call completes the name, so it appears as typed, without the leading blanks of a stored
// field. Both listings keep their headings, and the end date still comes from the last line of the
// database.
TEST_F(CallerDisplayTest, AnUnknownCallerGetsEmptyListings) {
  writeDatabase(dir(), kSmithData);
  EXPECT_EQ(build("NOBODY", ""), crlf({
      "    Statistics for NOBODY from  to 01/25/93",
      "     ",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "   0    0     0      0      0     0      0        0      0       0    0:00",
      "",
      "Uploads for NOBODY",
      "",
      "  Date    Time  Baud MNP   Protocol      Filename ",
      "",
      "Downloads for NOBODY",
      "",
      "  Date    Time  Baud MNP CPS   Protocol      Filename ",
  }));
}

// No line is read in any pass, so the end date is shown as a bare slash.
TEST_F(CallerDisplayTest, EmptyDatabaseShowsNoDates) {
  writeDatabase(dir(), {});
  const std::string display = build("JOHN", "");
  EXPECT_EQ(display.substr(0, display.find("\r\n")), "    Statistics for JOHN from  to /");
}

// The end date is that of the last line read in any pass, so empty files at
// the end leave the date of the last line before them.
TEST_F(CallerDisplayTest, EndDateIsThatOfTheLastLineRead) {
  test::DatabaseFiles files = kSmithData;
  // The last line read is now the upload of 01/20/93. Once the uploads are gone too, it is the
  // door run of 01/14/93, although a call of 01/20/93 was read before it: the order of reading
  // decides, not the latest date.
  files.downloads.clear();
  writeDatabase(dir(), files);
  std::string display = build("SMITH", "01/10/93");
  EXPECT_EQ(display.substr(0, display.find("\r\n")),
            "    Statistics for        JANE SMITHERS from 01/12/93 to 01/20/93");
  files.uploads.clear();
  writeDatabase(dir(), files);
  display = build("SMITH", "01/10/93");
  EXPECT_EQ(display.substr(0, display.find("\r\n")),
            "    Statistics for        JANE SMITHERS from 01/12/93 to 01/14/93");
}

// 34 calls of 999 minutes make 33966 minutes, more than 16 bits hold.
TEST_F(CallerDisplayTest, TotalsDoNotWrapPastSixteenBits) {
  // A signed 16-bit total would end at 32767. 33966 minutes are 566 hours and 6 minutes, and the
  // 34 calls with five ones each also bring every column from pages to TCdowns to 34.
  test::DatabaseFiles files;
  for (int i = 0; i < 34; ++i)
    files.calls.push_back(callLine("93/01/05", "10:00", "999", "N11111", "JOHN DOE"));
  writeDatabase(dir(), files);
  const std::string display = build("JOHN_DOE", "");
  // The search finds the blank line's own CR LF before Uploads, so the part kept still includes
  // the line end of the totals line.
  EXPECT_EQ(display.substr(0, display.find("\r\nUploads")), crlf({
      "    Statistics for             JOHN DOE from 01/05/93 to 01/05/93",
      "     ",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "  34    0     0      0      0    34     34       34     34      34  566:06",
  }));
}

// 2,200,000 calls of 999 minutes make 2,197,800,000 minutes, past what 32
// bits hold. The calls are counted through the calls pass's step for one
// call record, so that no file of 100 MB is needed.
TEST_F(CallerDisplayTest, MinutesPastThirtyTwoBitsAreShownWhole) {
  CallerTotals totals;
  const std::string call = callLine("93/01/05", "10:00", "999", "N00000", "JOHN DOE");
  // countCall only adds to the totals, so the name and dates are handed to the writer directly
  // below. 2,197,800,000 minutes are exactly 36,630,000 hours.
  for (int i = 0; i < 2200000; ++i) countCall(totals, call);
  TextWriter out = TextWriter::create("caller.bbs");
  // The time column is eight characters wide and 36630000:00 needs eleven, so it stands directly
  // against the 0 of TCdowns. The call count outgrows its four characters in the same way and
  // shifts the line.
  writeCallerDisplayStatistics(out, "            JOHN DOE", "01/05/93", "01/06/93", totals);
  // The writer is closed before the file is read back, so that the bytes compared are complete.
  out.close();
  EXPECT_EQ(readBytes(file("caller.bbs")), crlf({
      "    Statistics for             JOHN DOE from 01/05/93 to 01/06/93",
      "     ",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "2200000    0     0      0      0     0      0        0      0       036630000:00",
  }));
}

TEST_F(CallerDisplayTest, MissingDatabaseFileEndsTheRunAndKeepsThePreviousDisplay) {
  writeDatabase(dir(), kSmithData);
  writeBytes(file("caller.bbs"), "yesterday's display\r\n");
  // The file is removed only after writeDatabase, which would otherwise put it back.
  std::filesystem::remove(file("doors.tlx"));
  ConsoleCapture console;
  try {
    buildCallerDisplay("tallix.cfg", "SMITH", ReportPeriod{});
    // Reached only if no error is thrown; without it a job that wrongly succeeded would pass the
    // code and message checks unseen.
    FAIL() << "a missing doors.tlx must end the run";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
    EXPECT_NE(error.message.find("doors.tlx"), std::string::npos);
  }
  EXPECT_EQ(readBytes(file("caller.bbs")), "yesterday's display\r\n");
  EXPECT_EQ(test::temporariesIn(dir()), std::vector<std::string>{});
}

TEST_F(CallerDisplayTest, WrittenToStandardOutputWithoutADisplayPath) {
  writeDatabase(dir(), kSmithData);
  writeBytes(file("tallix.cfg"), configurationWith(""));
  ConsoleCapture console;
  buildCallerDisplay("tallix.cfg", "SMITH", resolvePeriod("01/10/93", kToday));
  // The statistics are written before the listing pass announces itself, so its message lands in
  // the middle of the display. The expected text is cut after the totals line, whose CR LF is
  // added back before the message; skipping two characters then lets the rest begin with the blank
  // line above Uploads.
  EXPECT_EQ(console.output(),
            test::alikeLineEnds("preparing individual caller display file...\n"
            "reading statistics...\n" +
                kSmithersDisplay.substr(0, kSmithersDisplay.find("\r\n\r\nUploads")) +
                "\r\nreading uploads and downloads...\n" +
                kSmithersDisplay.substr(kSmithersDisplay.find("\r\n\r\nUploads") + 2)));
}

// A name of 1 to 19 characters that occurs in the field is replaced by the whole 20-character
// field, so SMITH becomes JANE SMITHERS with seven leading blanks. In other cases the name comes
// back as given, which lets the caller go on to the next record.
TEST(CallerNameResolution, CompletesAShortNameFromTheField) {
  struct Case {
    std::string name;
    std::string field;
    std::string expected;
  } cases[] = {
      {"SMITH", "       JANE SMITHERS", "       JANE SMITHERS"},
      {"JANE SMITHERS", "       JANE SMITHERS", "       JANE SMITHERS"},
      {"smith", "       JANE SMITHERS", "smith"},  // case counts
      {"SMYTH", "       JANE SMITHERS", "SMYTH"},
      {"", "       JANE SMITHERS", ""},            // the empty name occurs nowhere
      {"  JANE", "       JANE SMITHERS", "       JANE SMITHERS"},  // blanks are characters too
      // Twenty characters or more never change, even when they occur.
      {"       JANE SMITHERS", "       JANE SMITHERS", "       JANE SMITHERS"},
      {"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTU"},
  };
  // The quotes in the failure text make leading blanks and the empty name visible.
  for (const Case& c : cases)
    EXPECT_EQ(resolveCallerName(c.name, c.field), c.expected) << "name '" << c.name << "'";
}

// The stored year-first date is turned to month, day, year, and short values are padded on the
// left. A blank MNP mark keeps its column, so the protocol does not move. A download line is 54
// characters wide: the cut one holds 14 characters of date and time, and 40 blanks fill the rest.
TEST(CallerListingLines, LayTheStoredColumnsOut) {
  EXPECT_EQ(uploadListingLine(uploadLine("93/01/20", "12:30", "9600", " ", "GAMES1.ARJ", "Ymodem",
                                         "JANE SMITHERS")),
            "01/20/93 12:30  9600        Ymodem   GAMES1.ARJ");
  EXPECT_EQ(downloadListingLine(downloadLine("93/01/12", "10:00", "14400", "Y", "1650",
                                             "ABCDEFGH.ZIP", "Zmodem", "JANE SMITHERS")),
            "01/12/93 10:00 14400  Y 1650     Zmodem   ABCDEFGH.ZIP");
  // A line cut short still gives a line of full width.
  EXPECT_EQ(downloadListingLine("93/01/1210:00"), "01/12/93 10:00" + std::string(40, ' '));
}

// The time arrives as finished text, here 6000 minutes as 100:00. 1234 just fills the
// four-character calls column, a negative count keeps its sign within its width, and counts left
// untouched print as 0.
TEST(CallerTotalsLine, CountsAndTheTimeOnline) {
  CallerTotals totals;
  totals.calls = 1234;
  totals.messages = -3;
  totals.totalMinutes = 6000;
  EXPECT_EQ(callerTotalsLine(totals, "100:00"),
            "1234   -3     0      0      0     0      0        0      0       0  100:00");
}

#ifdef TALLIX_PROGRAM
// tallix itself, from the command line and from the menu.
class CallerDisplayProgramTest : public CallerDisplayTest {};

// The name is in small letters, yet the search itself tells case apart, so the program has to
// raise it to capitals first. No kToday reaches the program, which is why the period is a full
// date.
TEST_F(CallerDisplayProgramTest, CommandLineOptionC) {
  writeDatabase(dir(), kSmithData);
  const auto result = test::runProgram(TALLIX_PROGRAM, {"-c-smith-01/10/93"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("caller.bbs")), kSmithersDisplay);
}

// The underscore must become a blank before the search; the longer name then leads to the same
// caller and the same bytes as SMITH.
TEST_F(CallerDisplayProgramTest, CommandLineNameWithUnderscores) {
  writeDatabase(dir(), kSmithData);
  const auto result = test::runProgram(TALLIX_PROGRAM, {"-c-jane_smithers-01/10/93"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("caller.bbs")), kSmithersDisplay);
}

TEST_F(CallerDisplayProgramTest, MenuChoiceC) {
  writeDatabase(dir(), kSmithData);
  // With no arguments the program shows its menu. The input lines answer it in turn: the choice,
  // the name, the period, and X to leave once the display is written.
  const auto result = test::runProgram(TALLIX_PROGRAM, {}, dir(), "c\nSMITH\n01/10/93\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("caller.bbs")), kSmithersDisplay);
  EXPECT_NE(result.out.find("Enter the name of the caller to check..."), std::string::npos);
}
#endif

}  // namespace
}  // namespace tallix
