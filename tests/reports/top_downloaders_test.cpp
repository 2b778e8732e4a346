/*
 * Runs the top downloaders job on a download.tlx of none to some three thousand lines and compares
 * the whole of topdl.txt with an expected box. Here one ranking is folded over three pairs of
 * columns: places run down the first pair, then the second, then the third. The number of rows is
 * the number of callers divided by three and rounded up, from no rows at all to the fifteen seen
 * when thousands have downloaded. The title's dates are those of the first counted record and of
 * the last line in the file, whether that line counts or not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/display_job_fixture.h"

namespace tallix::test {
namespace {

constexpr const char* kTop =
    "[====================^====^====================^====^====================^====]";
constexpr const char* kHeading =
    "|         Name       |  # |         Name       |  # |         Name       |  # |";
constexpr const char* kSeparator =
    "<====================*====*====================*====*====================*====>";
constexpr const char* kBottom =
    "{====================_====_====================_====_====================_====} ";

using TopDownloadersTest = DisplayJobTest;

// Ten callers need four rows, since three rows hold only nine; the two cells left over are drawn
// blank with a 0. Reading down the columns, caller 5 heads the second pair and caller 9 the third.
TEST_F(TopDownloadersTest, TenDownloadersFillFourRowsWithTheTenthShown) {
  // Callers 1 to 10 download 10, 9, ... 1 files, so the places are theirs.
  std::vector<std::string> lines;
  for (int caller = 1; caller <= 10; ++caller) {
    // i runs from 0 to 10 - caller, which makes 11 - caller lines: ten for caller 1, one for
    // caller 10.
    for (int i = 0; i <= 10 - caller; ++i) {
      // 1 + i % 9 stays between 1 and 9, so the day keeps two digits; caller 1's tenth line, i =
      // 9, is back at 01/01.
      lines.push_back(downloadLine("93/01/0" + std::to_string(1 + i % 9), "F.ZIP", "1",
                                   "Caller " + std::to_string(caller)));
    }
  }
  writeData("download.tlx", lines);
  const ProgramResult result = runTallix({"-td"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // The file holds dates up to 01/09, yet the title ends on 01/01: the last line is caller 10's
  // single record, and its date is taken rather than the newest one.
  EXPECT_EQ(output("topdl.txt"),
            boxFile({"",
                     "Top Downloaders for the period from 01/01/93 to 01/01/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|            Caller 1|  10|            Caller 5|   6|            Caller 9|   2|",
                     "|            Caller 2|   9|            Caller 6|   5|           Caller 10|   1|",
                     "|            Caller 3|   8|            Caller 7|   4|                    |   0|",
                     "|            Caller 4|   7|            Caller 8|   3|                    |   0|",
                     kBottom,
                     ""}));
  EXPECT_EQ(result.out,
            "preparing topdownloaders display...\nreading database...\nsorting callers...\n"
            "writing output file...\n");
}

TEST_F(TopDownloadersTest, OneDownloaderHasARowOfItsOwn) {
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "John Smith"),
                             downloadLine("93/01/07", "B.ZIP", "1", "John Smith")});
  ASSERT_EQ(runTallix({"-td"}).exitStatus, 0);
  EXPECT_EQ(output("topdl.txt"),
            boxFile({"",
                     "Top Downloaders for the period from 01/05/93 to 01/07/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|          John Smith|   2|                    |   0|                    |   0|",
                     kBottom,
                     ""}));
}

TEST_F(TopDownloadersTest, NamesDifferingInCaseAreTwoCallers) {
  // The capitals are met second but have two downloads, so they rank first. If case were ignored
  // there would be one caller with 3.
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "john smith"),
                             downloadLine("93/01/05", "B.ZIP", "1", "JOHN SMITH"),
                             downloadLine("93/01/06", "C.ZIP", "1", "JOHN SMITH")});
  ASSERT_EQ(runTallix({"-td"}).exitStatus, 0);
  EXPECT_EQ(output("topdl.txt"),
            boxFile({"",
                     "Top Downloaders for the period from 01/05/93 to 01/06/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|          JOHN SMITH|   2|          john smith|   1|                    |   0|",
                     kBottom,
                     ""}));
}

// A start date after the newest record counts nothing: the title shows an
// empty start date and the date of the file's last line; no rows.
TEST_F(TopDownloadersTest, StartDateAfterTheNewestRecordCountsNothing) {
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "John Smith"),
                             downloadLine("93/01/07", "B.ZIP", "1", "Ann Lee")});
  ASSERT_EQ(runTallix({"-td-02/01/93"}).exitStatus, 0);
  EXPECT_EQ(output("topdl.txt"),
            boxFile({"", "Top Downloaders for the period from  to 01/07/93", "", kTop, kHeading,
                     kSeparator, kBottom, ""}));
}

TEST_F(TopDownloadersTest, EmptyDownloadFileEndsTheTitleInASlash) {
  // An existing but empty file is no failure. It has no last line to take a date from, so a "/"
  // stands in its place.
  writeData("download.tlx", {});
  ASSERT_EQ(runTallix({"-td"}).exitStatus, 0);
  EXPECT_EQ(output("topdl.txt"),
            boxFile({"", "Top Downloaders for the period from  to /", "", kTop, kHeading,
                     kSeparator, kBottom, ""}));
}

TEST_F(TopDownloadersTest, EmptyPathWritesTheDisplayToStandardOutput) {
  std::vector<std::string> paths = displayPaths();
  // Entry 8, counting from 0, is the path of this display.
  paths[8] = "";
  writeConfiguration(paths);
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "John Smith")});
  const ProgramResult result = runTallix({"-td"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            test::alikeLineEnds("preparing topdownloaders display...\nreading database...\nsorting callers...\n"
            "writing output file...\n" +
                boxFile({"",
                         "Top Downloaders for the period from 01/05/93 to 01/05/93",
                         "",
                         kTop,
                         kHeading,
                         kSeparator,
                         "|          John Smith|   1|                    |   0|                    |   0|",
                         kBottom,
                         ""})));
  // The display must go to one place only: no file may appear under the usual name.
  EXPECT_FALSE(std::filesystem::exists(file("out") / "topdl.txt"));
}

// The display is begun before download.tlx is opened; a missing database
// file ends the run, and the previous display stays as it was.
TEST_F(TopDownloadersTest, MissingDownloadFileEndsTheRunAndKeepsThePreviousDisplay) {
  // No download.tlx is written in this test, which is what makes the run fail.
  writeBytes(file("out") / "topdl.txt", "old display");
  const ProgramResult result = runTallix({"-td"});
  EXPECT_EQ(result.exitStatus, 2);
  // Only the fixed start of the message is compared; what follows "at" is left open.
  EXPECT_NE(result.err.find("Runtime error 2 at "), std::string::npos) << result.err;
  EXPECT_EQ(output("topdl.txt"), "old display");
  EXPECT_EQ(test::temporariesIn(file("out")), std::vector<std::string>{});
}

// 3000 distinct callers fill the table: it is sorted and the last hundred
// (D2900 to D2999, all at 1) are dropped. D2999 then starts afresh, so its
// three later downloads give 3, not 4, and it ranks after D0001, which
// stands before it. 45 places in 15 rows.
TEST_F(TopDownloadersTest, TableFullAtThreeThousandCallersDropsTheLastHundred) {
  std::vector<std::string> lines;
  // Alpha is written first and with 5 downloads, so it stays in first place through both sorts and
  // takes one of the 3000 places in the table.
  for (int i = 0; i < 5; ++i) lines.push_back(downloadLine("93/01/01", "A.ZIP", "1", "Alpha"));
  for (int i = 1; i <= 2999; ++i) {
    // Four digits with leading zeros give "D0001" to "D2999", five characters and the ending null,
    // which fit in 8 bytes.
    char name[8];
    std::snprintf(name, sizeof name, "D%04d", i);
    lines.push_back(downloadLine("93/01/02", "A.ZIP", "1", name));
  }
  // These lines must come after the table has filled. Without the drop, D2999 would reach 1 + 3 =
  // 4 and stand ahead of D0001.
  for (int i = 0; i < 3; ++i) lines.push_back(downloadLine("93/01/03", "A.ZIP", "1", "D2999"));
  // D0001 is kept when the table is cut, so its two further downloads raise it from 1 to 3.
  for (int i = 0; i < 2; ++i) lines.push_back(downloadLine("93/01/04", "A.ZIP", "1", "D0001"));
  writeData("download.tlx", lines);
  const ProgramResult result = runTallix({"-td"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // D0002 does not appear. D2999 takes its third place, and the sort is expected to swap the two
  // rather than move the rest down one, which sends D0002 far behind the 45 places shown and
  // leaves D0003 in fourth.
  EXPECT_EQ(output("topdl.txt"),
            boxFile({"",
                     "Top Downloaders for the period from 01/01/93 to 01/04/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|               Alpha|   5|               D0015|   1|               D0030|   1|",
                     "|               D0001|   3|               D0016|   1|               D0031|   1|",
                     "|               D2999|   3|               D0017|   1|               D0032|   1|",
                     "|               D0003|   1|               D0018|   1|               D0033|   1|",
                     "|               D0004|   1|               D0019|   1|               D0034|   1|",
                     "|               D0005|   1|               D0020|   1|               D0035|   1|",
                     "|               D0006|   1|               D0021|   1|               D0036|   1|",
                     "|               D0007|   1|               D0022|   1|               D0037|   1|",
                     "|               D0008|   1|               D0023|   1|               D0038|   1|",
                     "|               D0009|   1|               D0024|   1|               D0039|   1|",
                     "|               D0010|   1|               D0025|   1|               D0040|   1|",
                     "|               D0011|   1|               D0026|   1|               D0041|   1|",
                     "|               D0012|   1|               D0027|   1|               D0042|   1|",
                     "|               D0013|   1|               D0028|   1|               D0043|   1|",
                     "|               D0014|   1|               D0029|   1|               D0044|   1|",
                     kBottom,
                     ""}));
  // One sorting line belongs to the cut at 3000 callers, the other to the usual sort after
  // reading.
  EXPECT_EQ(result.out,
            "preparing topdownloaders display...\nreading database...\nsorting callers...\n"
            "sorting callers...\nwriting output file...\n");
}

TEST_F(TopDownloadersTest, MenuChoiceTdAsksForThePeriod) {
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "John Smith"),
                             downloadLine("93/01/07", "B.ZIP", "1", "Ann Lee")});
  // Lower-case "td" is accepted. The date typed after it leaves out John Smith's download of
  // 01/05, and the title starts with the first counted record, not with 01/06.
  const ProgramResult result = runTallix({}, "td\n01/06/93\nx\n");
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(output("topdl.txt"),
            boxFile({"",
                     "Top Downloaders for the period from 01/07/93 to 01/07/93",
                     "",
                     kTop,
                     kHeading,
                     kSeparator,
                     "|             Ann Lee|   1|                    |   0|                    |   0|",
                     kBottom,
                     ""}));
}

}  // namespace
}  // namespace tallix::test
