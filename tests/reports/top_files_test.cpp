/*
 * Runs the tallix program on small databases and compares the whole of topfiles.txt with the
 * expected table. A test writes download.tlx, and sometimes an exclusion list, before it starts
 * the program with -tf or through the menu; the expected lines go through boxFile before the
 * comparison. The tests fix how ranked files fill three side-by-side blocks, how the dates in the
 * title are found, which areas are left out and what happens when the name table fills up. Some
 * also compare the progress messages, whose number and order show when the table was sorted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/display_job_fixture.h"

namespace tallix::test {
namespace {

// Three equal blocks make up a line, each with 12 columns for the name and 10 for the count. The
// space after the last block is part of the expected text, so trimming these strings breaks every
// comparison.
constexpr const char* kTop = "[============^==========] [============^==========] [============^==========] ";
constexpr const char* kHeading1 = "|   File     |   times  | |   File     |   times  | |   File     |   times  | ";
constexpr const char* kHeading2 = "|   Name     |downloaded| |   Name     |downloaded| |   Name     |downloaded| ";
constexpr const char* kSeparator = "<============*==========> <============*==========> <============*==========> ";
// A place without a file is drawn with a blank name and a count of 0, not left blank. Tests whose
// last row is partly filled spell out the same block inline.
constexpr const char* kEmptyRow = "|            |         0| |            |         0| |            |         0| ";
constexpr const char* kBottom = "{============_==========} {============_==========} {============_==========} ";

using TopFilesTest = DisplayJobTest;

// Files F01 to F`files` downloaded `files`, `files` - 1, ... 1 times.
std::vector<std::string> rankedDownloads(int files) {
  std::vector<std::string> lines;
  for (int f = 1; f <= files; ++f) {
    // The zero keeps names at equal width up to 99 files: 9 gives F09.ZIP and 10 gives F10.ZIP.
    const std::string name = (f < 10 ? "F0" : "F") + std::to_string(f) + ".ZIP";
    // With `files` at 10, F01 gets i from 0 to 9, ten lines, and F10 gets only i = 0, one line. No
    // two files share a count, so the expected ranking does not depend on how ties are ordered.
    for (int i = 0; i <= files - f; ++i) lines.push_back(downloadLine("93/01/05", name, "1", "Ann Lee"));
  }
  return lines;
}

// Ranks run down a block before they go on to the next one: F01 to F04, F05 to F08, then F09 and
// F10 with two empty places below. All the downloads carry one date, so the title shows it at both
// ends.
TEST_F(TopFilesTest, TenFilesFillFourRowsOfEachBlock) {
  writeData("download.tlx", rankedDownloads(10));
  const ProgramResult result = runTallix({"-tf"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"",
                     "Top files downloaded for the period from 01/05/93 to 01/05/93",
                     "",
                     kTop,
                     kHeading1,
                     kHeading2,
                     kSeparator,
                     "|     F01.ZIP|        10| |     F05.ZIP|         6| |     F09.ZIP|         2| ",
                     "|     F02.ZIP|         9| |     F06.ZIP|         5| |     F10.ZIP|         1| ",
                     "|     F03.ZIP|         8| |     F07.ZIP|         4| |            |         0| ",
                     "|     F04.ZIP|         7| |     F08.ZIP|         3| |            |         0| ",
                     kBottom,
                     ""}));
  // Ten names come nowhere near filling the table, so "sorting..." is expected once, just before
  // the output is written.
  EXPECT_EQ(result.out,
            "preparing topfiles display...\nreading database...\nsorting...\n"
            "writing output file...\n");
}

// Nine files would fit exactly in three rows of three, yet four rows are expected: 9 / 3 + 1. Ten
// files give 10 / 3 + 1, also 4 in whole numbers, so only the exact multiple of three shows that
// the extra row is there.
TEST_F(TopFilesTest, NineFilesAlsoFillFourRows) {
  writeData("download.tlx", rankedDownloads(9));
  ASSERT_EQ(runTallix({"-tf"}).exitStatus, 0);
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"",
                     "Top files downloaded for the period from 01/05/93 to 01/05/93",
                     "",
                     kTop,
                     kHeading1,
                     kHeading2,
                     kSeparator,
                     "|     F01.ZIP|         9| |     F05.ZIP|         5| |     F09.ZIP|         1| ",
                     "|     F02.ZIP|         8| |     F06.ZIP|         4| |            |         0| ",
                     "|     F03.ZIP|         7| |     F07.ZIP|         3| |            |         0| ",
                     "|     F04.ZIP|         6| |     F08.ZIP|         2| |            |         0| ",
                     kBottom,
                     ""}));
}

// The period begins on 02/01/93, after the only download, so nothing is counted. The start date in
// the title then stays blank, leaving two spaces after "from", while the end date still comes from
// the line that was not counted.
TEST_F(TopFilesTest, NoDownloadInThePeriodGivesOneEmptyRow) {
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "Ann Lee")});
  ASSERT_EQ(runTallix({"-tf-02/01/93"}).exitStatus, 0);
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"", "Top files downloaded for the period from  to 01/05/93", "", kTop,
                     kHeading1, kHeading2, kSeparator, kEmptyRow, kBottom, ""}));
}

// 5000 distinct names fill the table: it is sorted and the last hundred
// (F4900 to F4999, all at 1) are dropped. F4999 then starts afresh, so its
// three later downloads give 3, not 4, and it ranks after F0001. 45 places
// in 15 rows.
TEST_F(TopFilesTest, TableFullAtFiveThousandNamesDropsTheLastHundred) {
  std::vector<std::string> lines;
  // HOT.ZIP comes first in the file and has the highest count, so it is the first of the 5000
  // names and survives the dropping of the last hundred.
  for (int i = 0; i < 5; ++i) lines.push_back(downloadLine("93/01/01", "HOT.ZIP", "1", "Ann"));
  for (int i = 1; i <= 4999; ++i) {
    char name[8];
    // Four digits cover i up to 4999, so a name is five characters and its terminator, which fits
    // the eight bytes.
    std::snprintf(name, sizeof name, "F%04d", i);
    lines.push_back(downloadLine("93/01/02", name, "1", "Ann"));
  }
  for (int i = 0; i < 3; ++i) lines.push_back(downloadLine("93/01/03", "F4999", "1", "Ann"));
  // F0001 was not dropped, so it goes on from its earlier download: 1 + 2 = 3. That ties it with
  // the restarted F4999, and the expected table puts F0001 first.
  for (int i = 0; i < 2; ++i) lines.push_back(downloadLine("93/01/04", "F0001", "1", "Ann"));
  writeData("download.tlx", lines);
  const ProgramResult result = runTallix({"-tf"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Names with equal counts do not simply keep their order of arrival. F4999 takes the place after
  // F0001, F0003 follows it directly, and F0002 appears in none of the 45 places although it also
  // has one download. A sort that keeps ties in order would therefore fail here.
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"",
                     "Top files downloaded for the period from 01/01/93 to 01/04/93",
                     "",
                     kTop,
                     kHeading1,
                     kHeading2,
                     kSeparator,
                     "|     HOT.ZIP|         5| |       F0015|         1| |       F0030|         1| ",
                     "|       F0001|         3| |       F0016|         1| |       F0031|         1| ",
                     "|       F4999|         3| |       F0017|         1| |       F0032|         1| ",
                     "|       F0003|         1| |       F0018|         1| |       F0033|         1| ",
                     "|       F0004|         1| |       F0019|         1| |       F0034|         1| ",
                     "|       F0005|         1| |       F0020|         1| |       F0035|         1| ",
                     "|       F0006|         1| |       F0021|         1| |       F0036|         1| ",
                     "|       F0007|         1| |       F0022|         1| |       F0037|         1| ",
                     "|       F0008|         1| |       F0023|         1| |       F0038|         1| ",
                     "|       F0009|         1| |       F0024|         1| |       F0039|         1| ",
                     "|       F0010|         1| |       F0025|         1| |       F0040|         1| ",
                     "|       F0011|         1| |       F0026|         1| |       F0041|         1| ",
                     "|       F0012|         1| |       F0027|         1| |       F0042|         1| ",
                     "|       F0013|         1| |       F0028|         1| |       F0043|         1| ",
                     "|       F0014|         1| |       F0029|         1| |       F0044|         1| ",
                     kBottom,
                     ""}));
  // The first "sorting..." belongs to the full table while the database is still being read, the
  // second to the final ranking.
  EXPECT_EQ(result.out,
            "preparing topfiles display...\nreading database...\nsorting...\nsorting...\n"
            "writing output file...\n");
}

// "EXCLUDE.FIL" lines are padded on the left to three characters: "12" and
// "7" exclude the areas stored as " 12" and "  7". An excluded first
// download does not set the start date; the end date is that of the last
// line, excluded or not.
TEST_F(TopFilesTest, DefaultExclusionFileLeavesItsAreasOut) {
  writeData("EXCLUDE.FIL", {"12", "7"});
  // Area 127 begins with 12 but is still counted, so the whole area has to match. A.ZIP is left
  // out in area 7 and counted in area 1: exclusion applies to the single download, not to the file
  // name. Both downloads of B.ZIP fall in excluded areas, so it is missing from the table.
  writeData("download.tlx", {downloadLine("93/04/01", "A.ZIP", "7", "Ann Lee"),
                             downloadLine("93/04/02", "B.ZIP", "12", "Ann Lee"),
                             downloadLine("93/04/03", "C.ZIP", "3", "Ann Lee"),
                             downloadLine("93/04/04", "D.ZIP", "127", "Ann Lee"),
                             downloadLine("93/04/05", "A.ZIP", "1", "Ann Lee"),
                             downloadLine("93/04/06", "B.ZIP", "7", "Ann Lee")});
  ASSERT_EQ(runTallix({"-tf"}).exitStatus, 0);
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"",
                     "Top files downloaded for the period from 04/03/93 to 04/06/93",
                     "",
                     kTop,
                     kHeading1,
                     kHeading2,
                     kSeparator,
                     "|       C.ZIP|         1| |       A.ZIP|         1| |            |         0| ",
                     "|       D.ZIP|         1| |            |         0| |            |         0| ",
                     kBottom,
                     ""}));
}

// A named list replaces the default one. "12 comment" keeps "12 ", which
// matches no stored area; an empty line excludes the blank area; a 31st
// line is not read. The name, upper-cased by the command line, still finds
// the file written in lower case.
TEST_F(TopFilesTest, NamedExclusionFileReadsThirtyLines) {
  // Y.ZIP lies in area 12 and must still be counted below, which shows that the default list is
  // not merged with the named one.
  writeData("EXCLUDE.FIL", {"12"});
  std::vector<std::string> list = {"12 comment", ""};
  for (int i = 0; i < 28; ++i) list.push_back("99");
  list.push_back("5");
  writeData("mine.fil", list);
  // X.ZIP has the blank area and is excluded, so the title starts with Y.ZIP on 04/02/93. W.ZIP is
  // excluded through "99" but, as the last line, still gives the end date.
  writeData("download.tlx", {downloadLine("93/04/01", "X.ZIP", "", "Ann Lee"),
                             downloadLine("93/04/02", "Y.ZIP", "12", "Ann Lee"),
                             downloadLine("93/04/03", "Z.ZIP", "5", "Ann Lee"),
                             downloadLine("93/04/04", "W.ZIP", "99", "Ann Lee")});
  // The field between the two dashes is the beginning date, left empty here; the list name comes
  // after it.
  ASSERT_EQ(runTallix({"-tf--mine.fil"}).exitStatus, 0);
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"",
                     "Top files downloaded for the period from 04/02/93 to 04/04/93",
                     "",
                     kTop,
                     kHeading1,
                     kHeading2,
                     kSeparator,
                     "|       Y.ZIP|         1| |       Z.ZIP|         1| |            |         0| ",
                     kBottom,
                     ""}));
}

// A refused beginning date is reported once the job has started and the
// whole database is counted.
TEST_F(TopFilesTest, RefusedBeginningDateCountsTheWholeDatabase) {
  writeData("download.tlx", {downloadLine("92/03/01", "A.ZIP", "1", "Ann Lee")});
  const ProgramResult result = runTallix({"-tf-13/01/93"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // The refusal appears after "reading database...", and the run still ends with status 0. The two
  // spaces before MM/DD/YY and the one before the line break are part of the message.
  EXPECT_EQ(result.out,
            "preparing topfiles display...\nreading database...\n"
            "invalid date format 13/01/93....please use  MM/DD/YY \nsorting...\n"
            "writing output file...\n");
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"",
                     "Top files downloaded for the period from 03/01/92 to 03/01/92",
                     "",
                     kTop,
                     kHeading1,
                     kHeading2,
                     kSeparator,
                     "|       A.ZIP|         1| |            |         0| |            |         0| ",
                     kBottom,
                     ""}));
}

TEST_F(TopFilesTest, MissingDownloadFileEndsTheRunAndKeepsThePreviousDisplay) {
  // An earlier display is put in place first, so the test can tell an untouched file from one
  // emptied or replaced by the failed run.
  writeBytes(file("out") / "topfiles.txt", "old display");
  const ProgramResult result = runTallix({"-tf"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(output("topfiles.txt"), "old display");
  EXPECT_EQ(test::temporariesIn(file("out")), std::vector<std::string>{});
}

TEST_F(TopFilesTest, MenuChoiceTfAsksForTheExclusionFileAndThePeriod) {
  writeData("mine.fil", {"7"});
  writeData("download.tlx", {downloadLine("93/04/01", "X.ZIP", "1", "Ann Lee"),
                             downloadLine("93/04/02", "Y.ZIP", "7", "Ann Lee"),
                             downloadLine("93/04/03", "Z.ZIP", "1", "Ann Lee")});
  // The menu asks for the exclusion list before the date, the reverse of the command line order.
  // X.ZIP is older than 04/02/93 and Y.ZIP is in excluded area 7, so only Z.ZIP counts and it
  // dates both ends of the title.
  const ProgramResult result = runTallix({}, "tf\nmine.fil\n04/02/93\nx\n");
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(output("topfiles.txt"),
            boxFile({"",
                     "Top files downloaded for the period from 04/03/93 to 04/03/93",
                     "",
                     kTop,
                     kHeading1,
                     kHeading2,
                     kSeparator,
                     "|       Z.ZIP|         1| |            |         0| |            |         0| ",
                     kBottom,
                     ""}));
}

}  // namespace
}  // namespace tallix::test
