/*
 * Runs the tallix program on small message and download databases and compares the area display it
 * writes byte for byte. The usual path is to write the data files, start the program with the -a
 * option or the menu choice, and compare areas.txt with areaDisplay, which builds the expected
 * bytes from frame constants, title dates and two lists of box lines. The data must be on disk
 * before the run. The cases cover sort order, title dates, empty boxes, an empty output path and a
 * missing file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/display_job_fixture.h"

namespace tallix::test {
namespace {

// A box is 11 characters wide and the frame patterns add two blanks after it. The box lines end
// with a single blank after the sixth box, and the exact comparison depends on that difference.
const std::string kTop = repeated("[====^====]  ", 6);
const std::string kFileHeading1 = repeated("|File|  # |  ", 6);
const std::string kFileHeading2 = repeated("|Area| DL |  ", 6);
const std::string kMessageHeading1 = repeated("| Msg|  # |  ", 6);
const std::string kMessageHeading2 = repeated("|Area| msg|  ", 6);
const std::string kSeparator = repeated("<====*====>  ", 6);
const std::string kBottom = repeated("{====_====}  ", 6);
constexpr const char* kEmptyBoxes =
    "|    |   0|  |    |   0|  |    |   0|  |    |   0|  |    |   0|  |    |   0| ";

using AreaStatisticsTest = DisplayJobTest;

// The whole display for one pair of box-line lists and the title dates;
// the file's last line has no line end.
std::string areaDisplay(const std::string& dates, std::initializer_list<std::string_view> fileBoxes,
                        std::initializer_list<std::string_view> messageBoxes) {
  // Titles pass through boxBytes too, so the dates must hold none of the frame marks.
  std::string bytes = boxFile({" Top files downloaded for the period from " + dates, " ", kTop,
                               kFileHeading1, kFileHeading2, kSeparator});
  for (std::string_view line : fileBoxes) bytes += boxBytes(line) + "\r\n";
  bytes += boxFile({kBottom, "  Top messages entered for the period from " + dates, kTop,
                    kMessageHeading1, kMessageHeading2, kSeparator});
  for (std::string_view line : messageBoxes) bytes += boxBytes(line) + "\r\n";
  return bytes + boxBytes(kBottom);
}

// Seven file areas in two box lines, busiest first with the selection
// sort's tie order (area 2, met second, ends up last); three-character
// areas get one leading blank. The start date is that of the first
// download counted; colour strings are not written.
TEST_F(AreaStatisticsTest, AreasBusiestFirstSixToALine) {
  writeData("display.clr", {"<t>", "<p>", "<f>", "<h1>"});
  writeData("messages.tlx", {messageLine("93/05/01", "1", "Ann"), messageLine("93/05/02", "1", "Ann"),
                             messageLine("93/05/02", "GEN", "Ann"), messageLine("93/05/02", "1", "Ann"),
                             messageLine("93/05/02", "2", "Bob")});
  // Area 9 occurs before the period only, so it must not get a box.
  std::vector<std::string> downloads = {downloadLine("93/05/01", "OLD.ZIP", "9", "Ann")};
  // With the later download for area 5 the counts are 1:3, 2:1, 3:2, 4:1, 5:2, 6:1 and 100:4.
  // Swapping the first largest count to the front exchanges 100 with 1, then 1 with 2, then 5 with
  // 4, which leaves 100, 1, 3, 5, 4, 6, 2. A stable sort would put 2 before 4 and fail here.
  for (const char* area : {"1", "2", "3", "4", "5", "6", "100", "1", "3", "100", "1", "100", "100"}) {
    downloads.push_back(downloadLine("93/05/03", "A.ZIP", area, "Ann"));
  }
  downloads.push_back(downloadLine("93/05/09", "A.ZIP", "5", "Ann"));
  writeData("download.tlx", downloads);
  const ProgramResult result = runTallix({"-a-05/02/93"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(output("areas.txt"),
            areaDisplay("05/03/93 to 05/09/93",
                        {"| 100|   4|  |   1|   3|  |   3|   2|  |   5|   2|  |   4|   1|  |   6|   1| ",
                         "|   2|   1|  |    |   0|  |    |   0|  |    |   0|  |    |   0|  |    |   0| "},
                        {"|   1|   2|  | GEN|   1|  |   2|   1|  |    |   0|  |    |   0|  |    |   0| "}));
  EXPECT_EQ(result.out,
            "preparing file and message area statistics...\nreading database...\n"
            "sorting messages...\nsorting files...\nwriting output file...\n");
}

// Without downloads in the period the start date comes from the first
// message counted; without either it is empty; both tables keep one line
// of empty boxes.
TEST_F(AreaStatisticsTest, EmptyTablesKeepOneLineOfEmptyBoxes) {
  writeData("messages.tlx", {messageLine("93/05/01", "1", "Ann"), messageLine("93/05/04", "7", "Ann")});
  writeData("download.tlx", {downloadLine("93/05/01", "A.ZIP", "1", "Ann"),
                             downloadLine("93/05/02", "A.ZIP", "1", "Ann")});
  // No download falls in the period, yet the last download line read still gives the end date, so
  // the title runs backwards from 05/04/93 to 05/02/93.
  ASSERT_EQ(runTallix({"-a-05/03/93"}).exitStatus, 0);
  EXPECT_EQ(output("areas.txt"),
            areaDisplay("05/04/93 to 05/02/93", {kEmptyBoxes},
                        {"|   7|   1|  |    |   0|  |    |   0|  |    |   0|  |    |   0|  |    |   0| "}));

  ASSERT_EQ(runTallix({"-a-06/01/93"}).exitStatus, 0);
  EXPECT_EQ(output("areas.txt"), areaDisplay(" to 05/02/93", {kEmptyBoxes}, {kEmptyBoxes}));

  // With no line read there is no end date either, and the title shows a bare slash in its place.
  writeData("messages.tlx", {});
  writeData("download.tlx", {});
  ASSERT_EQ(runTallix({"-a"}).exitStatus, 0);
  EXPECT_EQ(output("areas.txt"), areaDisplay(" to /", {kEmptyBoxes}, {kEmptyBoxes}));
}

// Six areas fill exactly one line; a count of 10000 widens its box and
// shifts the rest of the line.
TEST_F(AreaStatisticsTest, CountOfTenThousandWidensItsBox) {
  writeData("messages.tlx", {});
  // The count column is four characters wide, so 9999 would still fit; 10000 pushes the boxes
  // after it one place to the right.
  std::vector<std::string> downloads(10000, downloadLine("93/05/03", "A.ZIP", "1", "Ann"));
  // Five more areas make six boxes, so no second line padded with empty boxes may follow.
  for (const char* area : {"2", "3", "4", "5", "6"}) {
    downloads.push_back(downloadLine("93/05/04", "A.ZIP", area, "Ann"));
  }
  writeData("download.tlx", downloads);
  ASSERT_EQ(runTallix({"-a"}).exitStatus, 0);
  EXPECT_EQ(output("areas.txt"),
            areaDisplay("05/03/93 to 05/04/93",
                        {"|   1|10000|  |   2|   1|  |   3|   1|  |   4|   1|  |   5|   1|  |   6|   1| "},
                        {kEmptyBoxes}));
}

TEST_F(AreaStatisticsTest, EmptyPathWritesTheDisplayToStandardOutput) {
  std::vector<std::string> paths = displayPaths();
  // Entry 6 is the area display's path; the configuration must be written again before the run for
  // the change to count.
  paths[6] = "";
  writeConfiguration(paths);
  writeData("messages.tlx", {});
  writeData("download.tlx", {});
  const ProgramResult result = runTallix({"-a"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            test::alikeLineEnds("preparing file and message area statistics...\nreading database...\n"
            "sorting messages...\nsorting files...\nwriting output file...\n" +
                areaDisplay(" to /", {kEmptyBoxes}, {kEmptyBoxes})));
}

TEST_F(AreaStatisticsTest, MissingDatabaseFileEndsTheRunAndKeepsThePreviousDisplay) {
  for (const char* missing : {"messages.tlx", "download.tlx"}) {
    SCOPED_TRACE(missing);
    for (const char* name : {"messages.tlx", "download.tlx"}) {
      // Both files are set up afresh in each round, so the one left out in the first is back in
      // the second. Removing a file that does not exist is no error here.
      std::filesystem::remove(file("data") / name);
      // The std::string makes this compare the text; two plain pointers would be compared by
      // address.
      if (std::string(name) != missing) writeData(name, {});
    }
    writeBytes(file("out") / "areas.txt", "old display");
    const ProgramResult result = runTallix({"-a"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
    EXPECT_EQ(output("areas.txt"), "old display");
    EXPECT_EQ(test::temporariesIn(file("out")), std::vector<std::string>{});
  }
}

// Menu choice A asks nothing and covers the whole database.
TEST_F(AreaStatisticsTest, MenuChoiceARunsAtOnceForTheWholeDatabase) {
  writeData("messages.tlx", {messageLine("92/01/01", "3", "Ann")});
  writeData("download.tlx", {downloadLine("92/01/02", "A.ZIP", "4", "Ann")});
  // The x leaves the menu after the job. The start date is the download's 01/02/92 although the
  // message is a day older, because a counted download takes precedence.
  const ProgramResult result = runTallix({}, "a\nx\n");
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(output("areas.txt"),
            areaDisplay("01/02/92 to 01/02/92",
                        {"|   4|   1|  |    |   0|  |    |   0|  |    |   0|  |    |   0|  |    |   0| "},
                        {"|   3|   1|  |    |   0|  |    |   0|  |    |   0|  |    |   0|  |    |   0| "}));
}

}  // namespace
}  // namespace tallix::test
