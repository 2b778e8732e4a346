// Boards that run past 1999. Two-digit years are read in their century (80
// to 99 as 1980 to 1999, 00 to 79 as 2000 to 2079): the example board of
// 2026 with periods typed in either century, a board whose calls cross 1
// January 2000, and the refusals that keep an ordinary command from
// destroying a board of today: a reorganize that would start after today,
// and a log imported in the other format.
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "end_to_end/example_board.h"
#include "support/configuration_file.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

const std::string kKeptEverything =
    "clearing old and duplicate records...\n"
    "kept 7 of 7 calls, 5 of 5 messages, 7 of 7 downloads, 2 of 2 uploads, 3 of 3 door runs\n";
const std::vector<std::string> kDatabaseFiles = {"data/calls.tlx", "data/messages.tlx", "data/download.tlx",
                                                 "data/upload.tlx", "data/doors.tlx"};

// Today as the programs read it from the host, MM/DD/YY.
std::string hostToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%y", &local);
  return text;
}

// The example board: its configurations, logs and colour file, imported
// or not.
class ExampleBoardTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    copyExampleBoard(dir());
  }
  ProgramResult tallix(const std::vector<std::string>& arguments, const std::string& input = "") {
    return runProgram(TALLIX_PROGRAM, arguments, dir(), input);
  }
  void importBoth() {
    ASSERT_EQ(tallix({"tallix.cfg", "-r"}).out, kImportConsole + kFirst355 + "\n");
    ASSERT_EQ(tallix({"bbs255.cfg", "-r-255"}).out, kImportConsole + kFirst255 + "\n");
  }
  void expectGoldenDatabase() {
    for (const std::string& name : kDatabaseFiles)
      EXPECT_EQ(readBytes(file(name)), readBytes(goldenPath(name))) << name;
  }
};

// A start date of 1999 takes every record of 2026: the display is the one
// of the whole database. A start date of 2027 is taken as typed, not
// refused, and counts none of them.
TEST_F(ExampleBoardTest, APeriodTypedInEitherCenturyIsTakenInIt) {
  importBoth();
  const ProgramResult from1999 = tallix({"-tc-12/31/99"});
  EXPECT_EQ(from1999.exitStatus, 0) << from1999.err;
  EXPECT_EQ(readBytes(file("display/topcall.txt")), readBytes(goldenPath("display/topcall.txt")));

  const ProgramResult from2027 = tallix({"-tc-01/01/27"});
  EXPECT_EQ(from2027.exitStatus, 0) << from2027.err;
  EXPECT_EQ(from2027.out.find("invalid date format"), std::string::npos) << from2027.out;
  EXPECT_EQ(from2027.err, "");
  const std::string display = readBytes(file("display/topcall.txt"));
  for (const char* caller : {"JOHN DOE", "JANE SMITHERS", "BOB JONES", "SYSOP"})
    EXPECT_EQ(display.find(caller), std::string::npos) << caller;

  // A text that is no date MM/DD/YY keeps the old check and its line.
  const ProgramResult noDate = tallix({"-tc-12/45/93"});
  EXPECT_EQ(noDate.exitStatus, 0);
  EXPECT_NE(noDate.out.find("invalid date format 12/45/93....please use  MM/DD/YY \n"), std::string::npos)
      << noDate.out;
  EXPECT_EQ(readBytes(file("display/topcall.txt")), readBytes(goldenPath("display/topcall.txt")));
}

// A cut-off in 1999 keeps the whole board of 2026; one after today would
// delete it all, and is refused before anything is read, on the command
// line and at the menu.
TEST_F(ExampleBoardTest, AReorganizeKeepsTheCenturyAndRefusesADateAfterToday) {
  importBoth();
  const ProgramResult kept = tallix({"tallix.cfg", "-o-12/31/99"});
  EXPECT_EQ(kept.exitStatus, 0) << kept.err;
  EXPECT_EQ(kept.out, kKeptEverything);
  expectGoldenDatabase();

  const std::string today = hostToday();
  const std::string refusal = "79/12/31 is after today, " + today + "; nothing is reorganized\n";
  const Files before = filesUnder(dir());
  const ProgramResult refused = tallix({"tallix.cfg", "-g", "-o-12/31/79", "-tc"});
  EXPECT_EQ(refused.exitStatus, 64);
  EXPECT_EQ(refused.err, "tallix: -o-12/31/79: " + refusal);
  EXPECT_EQ(refused.out.find("clearing"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("preparing door statistics..."), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("preparing topcallers display..."), std::string::npos) << refused.out;
  expectGoldenDatabase();

  const ProgramResult menu = tallix({"tallix.cfg"}, "o\n12/31/79\nx\n");
  EXPECT_EQ(menu.exitStatus, 0);
  EXPECT_EQ(menu.err, "tallix: the menu's period: " + refusal);
  EXPECT_EQ(menu.out.find("clearing"), std::string::npos) << menu.out;
  expectGoldenDatabase();

  // Today itself, days back and the month form mean what they say.
  for (const std::string& period : std::vector<std::string>{"-o-" + today, "-o-0", "-o-M"}) {
    const ProgramResult allowed = tallix({"tallix.cfg", period});
    EXPECT_EQ(allowed.exitStatus, 0) << period << ": " << allowed.err;
  }
}

// Each log of the example imported with the other log's option is refused
// before its commit: nothing appended, no last-line file, and the jobs
// after it on the command line do not run. The right option then imports
// it whole.
TEST_F(ExampleBoardTest, ALogImportedInTheOtherFormatIsRefused) {
  struct Case {
    std::vector<std::string> wrong;
    std::string refusal;
    std::vector<std::string> right;
    std::string summary;
    std::string lastLine;
  };
  const Case cases[] = {
      {{"bbs255.cfg", "-r", "-o"},
       "tallix: activity.255 is a 2.55 log (its connect lines read \" at 14400 baud on\"); give -r-255\n",
       {"bbs255.cfg", "-r-255"},
       kFirst255,
       "lastline.255"},
      {{"tallix.cfg", "-r-255", "-o"},
       "tallix: activity.355 is a 3.55 log (its connect lines read \" at 2400 bps on\"); give -r or -r-355\n",
       {"tallix.cfg", "-r"},
       kFirst355,
       "lastline.355"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrong[0]);
    const Files before = filesUnder(dir());
    const ProgramResult wrong = tallix(c.wrong);
    EXPECT_EQ(wrong.exitStatus, 64);
    EXPECT_EQ(wrong.err, c.refusal);
    EXPECT_EQ(wrong.out.find("clearing"), std::string::npos) << wrong.out;
    EXPECT_FALSE(fs::exists(file(c.lastLine)));
    for (const std::string& name : kDatabaseFiles)
      EXPECT_EQ(readBytes(file(name)), before.count(name) ? before.at(name) : "") << name;
    const ProgramResult right = tallix(c.right);
    EXPECT_EQ(right.exitStatus, 0) << right.err;
    EXPECT_EQ(right.out, kImportConsole + c.summary + "\n");
  }
  // Both logs in, in the other order than the README's: each file holds the
  // 2.55 log's records first.
  EXPECT_EQ(readBytes(file("lastline.355")), readBytes(goldenPath("lastline.355")));
  EXPECT_EQ(readBytes(file("lastline.255")), readBytes(goldenPath("lastline.255")));

  // At the menu, the line is written and the menu comes back.
  fs::remove(file("lastline.255"));
  writeBytes(file("lastline.255"), "\r\n");
  const std::string calls = readBytes(file("data/calls.tlx"));
  const ProgramResult menu = tallix({"bbs255.cfg"}, "r\n\nx\n");
  EXPECT_EQ(menu.exitStatus, 0);
  EXPECT_EQ(menu.err, cases[0].refusal);
  EXPECT_EQ(readBytes(file("data/calls.tlx")), calls);
  EXPECT_EQ(readBytes(file("lastline.255")), "\r\n");
}

// A board whose log runs from 12/30/99 to 01/02/00.
const std::vector<std::string> kCenturyLog = {
    "----------",
    "10:00 ANN LEE [10] connected at 2400 bps on 12/30/99",
    "10:20 Time Logged: 20 with 40 minutes left, logged off NORMALLY",
    "----------",
    "11:00 BOB RAY [20] connected at 2400 bps on 12/31/99",
    "11:05 message left in 2 - to SYSOP",
    "11:30 Time Logged: 30 with 30 minutes left, logged off NORMALLY",
    "----------",
    "09:00 ANN LEE [10] connected at 2400 bps on 01/01/00",
    "09:05 message left in 3 - to ALL",
    "09:15 Time Logged: 15 with 45 minutes left, logged off NORMALLY",
    "----------",
    "08:00 CY DOE [10] connected at 2400 bps on 01/02/00",
    "08:10 Time Logged: 10 with 50 minutes left, logged off NORMALLY",
    "----------",
};
const std::string kAnn1999 = "99/12/3010:00 20N00000             ANN LEE10        ";
const std::string kBob1999 = "99/12/3111:00 30N00000             BOB RAY20        ";
const std::string kAnn2000 = "00/01/0109:00 15N00000             ANN LEE10        ";
const std::string kCy2000 = "00/01/0208:00 10N00000              CY DOE10        ";
const std::string kBobMessage = "99/12/3111:00   2             BOB RAY20        ";
const std::string kAnnMessage = "00/01/0109:00   3             ANN LEE10        ";

class CenturyBoardTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories(dir() / "data");
    ConfigLines lines;
    lines.set(1, "data\\").set(2, "ACTIVITY.355").set(31, "topcall.txt");
    lines.write(file("tallix.cfg"));
    writeBytes(file("ACTIVITY.355"), crlf(kCenturyLog));
  }
  ProgramResult tallix(const std::vector<std::string>& arguments) {
    return runProgram(TALLIX_PROGRAM, arguments, dir());
  }
};

TEST_F(CenturyBoardTest, ALogAcrossTheTurnOfTheCenturyIsImportedOnce) {
  const ProgramResult first = tallix({"-r"});
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.out, kImportConsole +
                           "imported 4 calls: 0 downloads, 0 uploads, 2 messages, 0 door runs; passed over 0 calls "
                           "imported before; last call 01/02/00 08:00\n");
  EXPECT_EQ(readBytes(file("data/calls.tlx")), crlf({kAnn1999, kBob1999, kAnn2000, kCy2000}));
  EXPECT_EQ(readBytes(file("data/messages.tlx")), crlf({kBobMessage, kAnnMessage}));
  EXPECT_EQ(readBytes(file("lastline.355")), crlf({"00/01/0208:00"}));

  const ProgramResult again = tallix({"-r"});
  EXPECT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(again.out, kImportConsole +
                           "imported 0 calls; passed over 4 calls imported before; last call 01/02/00 08:00\n");
  EXPECT_EQ(readBytes(file("data/calls.tlx")), crlf({kAnn1999, kBob1999, kAnn2000, kCy2000}));
}

// A display from a date of 2000 counts what the records of 2000 alone
// count: the same bytes as the whole database of a board that holds only
// them. A reorganize from 01/01/00 keeps just those records.
TEST_F(CenturyBoardTest, APeriodFromADateOf2000TakesTheNewYearOnly) {
  ASSERT_EQ(tallix({"-r"}).exitStatus, 0);
  const ProgramResult display = tallix({"-tc-01/01/00"});
  EXPECT_EQ(display.exitStatus, 0) << display.err;
  const std::string fromTheNewYear = readBytes(file("topcall.txt"));

  const std::string calls = readBytes(file("data/calls.tlx"));
  const std::string messages = readBytes(file("data/messages.tlx"));
  writeBytes(file("data/calls.tlx"), crlf({kAnn2000, kCy2000}));
  writeBytes(file("data/messages.tlx"), crlf({kAnnMessage}));
  ASSERT_EQ(tallix({"-tc"}).exitStatus, 0);
  EXPECT_EQ(fromTheNewYear, readBytes(file("topcall.txt")));
  EXPECT_NE(fromTheNewYear.find("01/01/00 to 01/02/00"), std::string::npos) << fromTheNewYear;

  writeBytes(file("data/calls.tlx"), calls);
  writeBytes(file("data/messages.tlx"), messages);
  const ProgramResult reorganized = tallix({"-o-01/01/00"});
  EXPECT_EQ(reorganized.exitStatus, 0) << reorganized.err;
  EXPECT_EQ(reorganized.out,
            "clearing old and duplicate records...\n"
            "kept 2 of 4 calls, 1 of 2 messages, 0 of 0 downloads, 0 of 0 uploads, 0 of 0 door runs\n");
  EXPECT_EQ(readBytes(file("data/calls.tlx")), crlf({kAnn2000, kCy2000}));
  EXPECT_EQ(readBytes(file("data/messages.tlx")), crlf({kAnnMessage}));
}

}  // namespace
}  // namespace tallix::test
