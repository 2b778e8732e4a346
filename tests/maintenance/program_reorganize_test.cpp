// The reorganize job run through the built tallix program. The program takes
// today's date from the host, so the old records are dated 99/12/31 and the
// new ones 79/12/31, the last year that two digits reach (2079): any
// cut-off from a date of this century falls between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/configuration_file.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::crlf;
using test::readBytes;
using test::writeBytes;

const std::string kOld = "99/12/3110:00 10N00000          John Smith10        ";
const std::string kNew = "79/12/3110:00 10N00000          John Smith10        ";
const std::string kNewer = "79/12/3111:00 25D00000          Mary Jones20        ";
const std::string kDoor = "79/12/3110:5015  3          John Smith10        ";

class ProgramReorganizeTest : public test::ScratchDirTest {
 protected:
  void SetUp() override {
#ifndef TALLIX_PROGRAM
    GTEST_SKIP() << "tallix is not built";
#else
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(file("data"));
    writeBytes(file("tallix.cfg"), test::ConfigLines().set(1, "data\\").bytes());
    writeBytes(file("data/calls.tlx"), crlf({kOld, kNew, kNew, kNew, kNewer, kNew}));
    writeBytes(file("data/doors.tlx"), crlf({kOld, kDoor, kDoor}));
#endif
  }
  test::ProgramResult tallix(const std::vector<std::string>& arguments, const std::string& input = "") {
#ifdef TALLIX_PROGRAM
    return test::runProgram(TALLIX_PROGRAM, arguments, dir(), input);
#else
    return {};
#endif
  }
  std::string database(const std::string& name) { return readBytes(file("data/" + name)); }
  void expectReorganized(bool byAge) {
    EXPECT_EQ(database("calls.tlx"), byAge ? crlf({kNew, kNewer, kNew}) : crlf({kOld, kNew, kNewer, kNew}));
    EXPECT_EQ(database("doors.tlx"), byAge ? crlf({kDoor}) : crlf({kOld, kDoor}));
    // The three missing files stay missing, and no temporary file is left.
    std::vector<std::string> names;
    // The lock that keeps two writers apart stays in the folder, and so does
    // the board's id that the commit names; neither is a database file.
    for (const auto& entry : std::filesystem::directory_iterator(file("data")))
      if (entry.path().filename() != "tallix.lck" && entry.path().filename() != "tallix.id")
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"calls.tlx", "doors.tlx"}));
  }
};

TEST_F(ProgramReorganizeTest, OptionOWithDays) {
  const test::ProgramResult result = tallix({"-o-30"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "clearing old and duplicate records...\n"
            "kept 3 of 6 calls, 0 of 0 messages, 0 of 0 downloads, 0 of 0 uploads, 1 of 3 door runs\n");
  expectReorganized(true);
}

TEST_F(ProgramReorganizeTest, OptionOWithoutPeriodDropsOnlyRepeats) {
  const test::ProgramResult result = tallix({"-o"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  expectReorganized(false);
}

TEST_F(ProgramReorganizeTest, MenuChoiceOAsksForThePeriod) {
  const test::ProgramResult result = tallix({}, "o\n30\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("Enter beginning date, number of days, or M for this month..."
                            "clearing old and duplicate records...\n"),
            std::string::npos)
      << result.out;
  expectReorganized(true);
}

TEST_F(ProgramReorganizeTest, MenuChoiceOWithAnEmptyPeriodRunsNothing) {
  const test::ProgramResult result = tallix({}, "O\n\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.find("clearing"), std::string::npos) << result.out;
  EXPECT_EQ(database("calls.tlx"), crlf({kOld, kNew, kNew, kNew, kNewer, kNew}));
}

// A period that is not what it seems would delete by it: the run stops with
// the usage error at the reorganize job, before it reads or changes
// anything. The job before it has run and written what it writes alone;
// the job after it does not run.
TEST_F(ProgramReorganizeTest, ARefusedPeriodEndsTheRunAtTheJob) {
  const std::string before = database("calls.tlx");
  const test::ProgramResult alone = tallix({"-g"});
  ASSERT_EQ(alone.exitStatus, 0) << alone.err;
  const test::ProgramResult result = tallix({"-g", "-o-abc", "-o-30"});
  EXPECT_EQ(result.exitStatus, 64);
  EXPECT_EQ(result.out, alone.out);
  EXPECT_EQ(result.err,
            "tallix: -o-abc: \"ABC\" is not a number of days; nothing is reorganized (give a date MM/DD/YY, a "
            "number of days or M)\n");
  EXPECT_EQ(database("calls.tlx"), before);
}

// At the menu the same period is refused and the menu comes back.
TEST_F(ProgramReorganizeTest, MenuChoiceORefusesThePeriodAndShowsTheMenuAgain) {
  const std::string before = database("calls.tlx");
  const test::ProgramResult result = tallix({}, "o\n02/00/93\nX\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err,
            "tallix: the menu's period: \"02/00/93\" is not a date MM/DD/YY; nothing is reorganized (give a date "
            "MM/DD/YY, a number of days or M)\n");
  EXPECT_EQ(result.out.find("clearing"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Enter beginning date, number of days, or M for this month...\nUsing configuration"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(database("calls.tlx"), before);
}

TEST_F(ProgramReorganizeTest, ImportThenReorganizeInOneRun) {
  writeBytes(file("tallix.cfg"), test::ConfigLines().set(1, "data\\").set(2, "ACTIVITY.LOG").bytes());
  // The same stretch of log imported twice, the last-line file emptied in
  // between (a missing one would refuse the import of a log already in the
  // database): the repeats stand apart and are kept.
  writeBytes(file("ACTIVITY.LOG"), crlf({
                                       "10:45 John Smith [10] at 2400 bps on 12/31/79",
                                       "11:06 Time Logged: 21 with caller logging off NORMALLY",
                                       "----------",
                                       "12:00 Mary Jones [20] at 9600 bps on 12/31/79",
                                       "----------",
                                   }));
  std::filesystem::remove(file("data/calls.tlx"));
  EXPECT_EQ(tallix({"-r"}).exitStatus, 0);
  writeBytes(file("lastline.LOG"), "\r\n");
  const test::ProgramResult result = tallix({"-r", "-o-30"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::string john = "79/12/3110:45 21N00000          John Smith10        ";
  const std::string mary = "79/12/3112:00  0A00000          Mary Jones20        ";
  EXPECT_EQ(database("calls.tlx"), crlf({john, mary, john, mary}));
}

}  // namespace
}  // namespace tallix
