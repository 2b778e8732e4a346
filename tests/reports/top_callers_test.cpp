/*
 * Runs the top callers job on small database files and compares the whole of topcall.txt with an
 * expected box. The tests write calls.tlx, messages.tlx and upload.tlx and start the job, mostly
 * through runTallix and once in process, where today's date can be given. The expected displays
 * show three separate rankings side by side, each read and sorted in turn, and have fifteen rows
 * whether or not there are names for them. The title's dates come from records, not from the
 * period asked for, and several tests pin down which record gives which date.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/display_job_fixture.h"
#include "reports/top_callers.h"
#include "shared/dates.h"

namespace tallix::test {
namespace {

constexpr const char* kTop =
    "[====================^====^====================^====^====================^====]";
// The three pairs of columns are independent: row n holds place n of each ranking, so the names in
// one row have nothing to do with each other.
constexpr const char* kHeading =
    "|     Callers        |  # |  Message Posters   |  # |     Uploaders      |  # |";
constexpr const char* kSeparator =
    "<====================*====*====================*====*====================*====>";
constexpr const char* kEmptyRow =
    "|                    |   0|                    |   0|                    |   0|";
constexpr const char* kBottom =
    "{====================_====_====================_====_====================_====} ";

using TopCallersTest = DisplayJobTest;

// Repeats one record to give a caller a chosen count. The count must not be negative, since the
// cast would turn it into a huge size and the vector would throw.
std::vector<std::string> times(int count, const std::string& line) {
  return std::vector<std::string>(static_cast<std::size_t>(count), line);
}

// Puts the groups one after another in the order given. That becomes the order of the file, which
// decides who is met first and which record is last.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Alice 5, Bert 7, Cora 5, Dan 7, first met in that order, come out Bert,
// Dan, Cora, Alice. Early Bird's call before the start date is not counted.
// No message is in the period, so the start date is that of the first
// counted upload; the end date is that of the last call, not of the last
// upload.
TEST_F(TopCallersTest, ThreeRankingsForThePeriod) {
  // Each count is one line of 01/05 plus the repeats: Alice and Cora 1 + 4, Bert and Dan 1 + 6.
  // Equal counts do not simply keep the order of meeting: Bert stays ahead of Dan, but Cora comes
  // out ahead of Alice. A stable sort would put Alice before Cora and fail here.
  writeData("calls.tlx",
            joined({{callLine("93/01/02", "Early Bird"), callLine("93/01/05", "Alice A"),
                     callLine("93/01/05", "Bert B"), callLine("93/01/05", "Cora C"),
                     callLine("93/01/05", "Dan D"), callLine("93/01/06", "Early Bird")},
                    times(4, callLine("93/01/07", "Alice A")),
                    times(6, callLine("93/01/08", "Bert B")),
                    times(4, callLine("93/01/09", "Cora C")),
                    times(6, callLine("93/01/20", "Dan D"))}));
  writeData("messages.tlx", {messageLine("93/01/01", "1", "Alice A"),
                             messageLine("93/01/04", "2", "Bert B")});
  // Ann Lee counts on 01/06 and 01/25, giving 2, and Bob once; Zed Z falls a day before the start.
  // The upload of 01/25 is later than the last call, 01/20, so the two possible end dates differ.
  writeData("upload.tlx", {uploadLine("93/01/04", "Zed Z"), uploadLine("93/01/06", "Ann Lee"),
                           uploadLine("93/01/07", "Bob"), uploadLine("93/01/25", "Ann Lee")});
  const ProgramResult result = runTallix({"-tc-01/05/93"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(output("topcall.txt"),
            boxFile({"",
                     "Top callers for the period from 01/06/93 to 01/20/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|              Bert B|   7|                    |   0|             Ann Lee|   2|",
                     "|               Dan D|   7|                    |   0|                 Bob|   1|",
                     "|              Cora C|   5|                    |   0|                    |   0|",
                     "|             Alice A|   5|                    |   0|                    |   0|",
                     "|          Early Bird|   1|                    |   0|                    |   0|",
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kBottom,
                     ""}));
  EXPECT_EQ(result.out,
            "preparing topcallers display...\n"
            "reading database...\nsorting callers...\n"
            "reading database...\nsorting callers...\n"
            "reading database...\nsorting callers...\n"
            "writing output file...\n");
}

// Days back from a today of 2000 reach into 1999, and the records of 2000
// are later than those of 1999: two days back from 01/02/00 start on
// 12/31/99.
TEST_F(TopCallersTest, DaysBackCrossTheTurnOfTheCentury) {
  // Compared as plain text, "00/01/01" comes before "99/12/31", and Ann Lee's two calls would be
  // lost. Early Bird, one day too old, must stay out of both rankings.
  writeData("calls.tlx", {callLine("99/12/30", "Early Bird"), callLine("99/12/31", "Bob"),
                          callLine("00/01/01", "Ann Lee"), callLine("00/01/02", "Ann Lee")});
  writeData("messages.tlx", {messageLine("99/12/30", "1", "Early Bird"), messageLine("99/12/31", "2", "Bob")});
  writeData("upload.tlx", {});
  {
    ConsoleCapture console;
    // resolvePeriod takes today as an argument, so the job is called directly instead of through
    // the program. The relative configuration path is looked up in the current directory of the
    // test process.
    buildTopCallersDisplay("tallix.cfg", resolvePeriod("2", "01/02/00"));
  }
  EXPECT_EQ(output("topcall.txt"),
            boxFile({"",
                     "Top callers for the period from 12/31/99 to 01/02/00",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|             Ann Lee|   2|                 Bob|   1|                    |   0|",
                     "|                 Bob|   1|                    |   0|                    |   0|",
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kBottom,
                     ""}));
}

// The end date is taken when the messages are about to be read: with an
// empty calls file it is "/" even though messages were counted. Without
// uploads the start date is that of the first counted message.
TEST_F(TopCallersTest, EmptyCallsFileEndsTheTitleInASlash) {
  writeData("calls.tlx", {});
  // Both records carry "1" in the second field and still count as two messages.
  writeData("messages.tlx", {messageLine("93/02/03", "1", "Ann Lee"),
                             messageLine("93/02/04", "1", "Ann Lee")});
  writeData("upload.tlx", {});
  ASSERT_EQ(runTallix({"-tc"}).exitStatus, 0);
  EXPECT_EQ(output("topcall.txt"),
            boxFile({"",
                     "Top callers for the period from 02/03/93 to /",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|                    |   0|             Ann Lee|   2|                    |   0|",
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kBottom,
                     ""}));
}

// Neither messages nor uploads in the period: the start date is that of
// the first counted call. A count of 10000 is written whole and pushes the
// rest of its row one place to the right.
TEST_F(TopCallersTest, CountOfTenThousandWidensItsRow) {
  // Old Timer's first call lies one day before the start and is dropped; the second gives both the
  // count of 1 and the end date 03/04.
  writeData("calls.tlx", joined({{callLine("93/03/01", "Old Timer")},
                                 times(10000, callLine("93/03/02", "Busy Bee")),
                                 {callLine("93/03/04", "Old Timer")}}));
  writeData("messages.tlx", {messageLine("93/03/01", "1", "Old Timer")});
  writeData("upload.tlx", {uploadLine("93/03/01", "Old Timer")});
  ASSERT_EQ(runTallix({"-tc-03/02/93"}).exitStatus, 0);
  EXPECT_EQ(output("topcall.txt"),
            boxFile({"",
                     "Top callers for the period from 03/02/93 to 03/04/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|            Busy Bee|10000|                    |   0|                    |   0|",
                     "|           Old Timer|   1|                    |   0|                    |   0|",
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kBottom,
                     ""}));
}

TEST_F(TopCallersTest, EmptyPathWritesTheDisplayToStandardOutput) {
  std::vector<std::string> paths = displayPaths();
  // Entry 7, counting from 0, is the path of this display. The changed list has to be written to
  // the configuration before the run.
  paths[7] = "";
  writeConfiguration(paths);
  writeData("calls.tlx", {});
  writeData("messages.tlx", {});
  writeData("upload.tlx", {});
  const ProgramResult result = runTallix({"-tc"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Progress and display share one stream, so this also checks that the box comes after the last
  // progress line. With nothing counted the start date is empty, which leaves two blanks between
  // "from" and "to".
  EXPECT_EQ(result.out,
            test::alikeLineEnds("preparing topcallers display...\n"
            "reading database...\nsorting callers...\n"
            "reading database...\nsorting callers...\n"
            "reading database...\nsorting callers...\n"
            "writing output file...\n" +
                boxFile({"", "Top callers for the period from  to /", "", kTop, kHeading,
                         kSeparator, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                         kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                         kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kBottom, ""})));
}

// The display is begun before the database files are read; any of them
// missing ends the run, and the previous display stays as it was.
TEST_F(TopCallersTest, MissingDatabaseFileEndsTheRunAndKeepsThePreviousDisplay) {
  for (const char* missing : {"calls.tlx", "messages.tlx", "upload.tlx"}) {
    SCOPED_TRACE(missing);
    for (const char* name : {"calls.tlx", "messages.tlx", "upload.tlx"}) {
      // Each file is deleted before it may be written again, so nothing is left over from the
      // round before; removing a file that is not there is no error.
      std::filesystem::remove(file("data") / name);
      // Building a std::string makes this a comparison of the text rather than of two pointers. No
      // ranking is checked here, so a call line will do in each file.
      if (std::string(name) != missing) writeData(name, {callLine("93/01/01", "Somebody")});
    }
    writeBytes(file("out") / "topcall.txt", "old display");
    const ProgramResult result = runTallix({"-tc"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
    EXPECT_EQ(output("topcall.txt"), "old display");
    // A display begun and then given up must leave no temporary file behind.
    EXPECT_EQ(test::temporariesIn(file("out")), std::vector<std::string>{});
  }
}

TEST_F(TopCallersTest, MenuChoiceTcAsksForThePeriod) {
  writeData("calls.tlx", {callLine("93/01/05", "Ann Lee"), callLine("93/01/07", "Bob")});
  writeData("messages.tlx", {});
  writeData("upload.tlx", {});
  // Without arguments the program reads its menu from the input: the choice, the start date, then
  // x to leave. The choice is typed "Tc", so mixed case has to work.
  const ProgramResult result = runTallix({}, "Tc\n01/06/93\nx\n");
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(output("topcall.txt"),
            boxFile({"",
                     "Top callers for the period from 01/07/93 to 01/07/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|                 Bob|   1|                    |   0|                    |   0|",
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                     kBottom,
                     ""}));
}

}  // namespace
}  // namespace tallix::test
