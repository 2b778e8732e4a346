/*
 * Checks what the display jobs have in common, from single pieces up to the built program. The
 * first tests write a display.clr into the scratch directory and look at how its lines are cut and
 * joined with the bar. The next group passes a DisplayRun through small database files; its shown
 * dates and line buffer carry over from call to call, so the order of the calls matters. The last
 * group runs tallix on one download and compares the finished display byte for byte.
 */
#include "reports/common/display_skeleton.h"
#include "reports/common/rankings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/common/colour_file.h"
#include "reports/display_job_fixture.h"
#include "reports/common/tally_table.h"
#include "shared/dates.h"

namespace tallix::test {
namespace {

using ColourFileTest = ScratchDirTest;

// An absent display.clr is no error: the strings come back empty, and the frame bar, which is the
// frame colour and the bar joined, shrinks to the bar byte BA.
TEST_F(ColourFileTest, MissingFileLeavesEveryStringEmptyAndTheBarAlone) {
  const ColourSet colours = readColourFile("");
  EXPECT_EQ(colours.titleColour, "");
  EXPECT_EQ(colours.frameColour, "");
  EXPECT_EQ(colours.openingText, "");
  EXPECT_EQ(colours.closingText, "");
  EXPECT_EQ(colours.frameBar, "\xBA");
}

// The position of a line decides its member: title, prepared and frame, then six heading colours,
// six data colours, opening and closing, seventeen in all. The texts all differ, so a shift by one
// line shows up here.
TEST_F(ColourFileTest, EachLineFillsItsMember) {
  std::vector<std::string> lines = {"<t>", "<p>", "<f>"};
  for (int i = 1; i <= 6; ++i) lines.push_back("<h" + std::to_string(i) + ">");
  for (int i = 1; i <= 6; ++i) lines.push_back("<d" + std::to_string(i) + ">");
  lines.push_back("opening");
  lines.push_back("closing");
  writeBytes(file("display.clr"), crlf(lines));
  const ColourSet colours = readColourFile("");
  EXPECT_EQ(colours.titleColour, "<t>");
  EXPECT_EQ(colours.preparedColour, "<p>");
  EXPECT_EQ(colours.frameColour, "<f>");
  EXPECT_EQ(colours.headingColour[0], "<h1>");
  EXPECT_EQ(colours.headingColour[5], "<h6>");
  EXPECT_EQ(colours.dataColour[0], "<d1>");
  EXPECT_EQ(colours.dataColour[5], "<d6>");
  EXPECT_EQ(colours.openingText, "opening");
  EXPECT_EQ(colours.closingText, "closing");
  EXPECT_EQ(colours.frameBar, "<f>\xBA");
}

// frameBar is line 3 and the bar, cut to ten characters.
TEST_F(ColourFileTest, FrameBarKeepsTheBarOnlyWhenLineThreeIsShort) {
  struct Case {
    std::string line3;
    std::string frameColour;
    std::string frameBar;
  };
  // Nine characters and the bar make ten, so the bar stays. Ten characters and the bar make
  // eleven, so the cut removes the bar, and a line of forty ends up the same as one of ten.
  const Case cases[] = {
      {"", "", "\xBA"},
      {"123456789", "123456789", "123456789\xBA"},
      {"1234567890", "1234567890", "1234567890"},
      {"1234567890abcdefghij1234567890abcdefghij", "1234567890", "1234567890"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line3);
    writeBytes(file("display.clr"), crlf({"", "", c.line3}));
    const ColourSet colours = readColourFile("");
    EXPECT_EQ(colours.frameColour, c.frameColour);
    EXPECT_EQ(colours.frameBar, c.frameBar);
  }
}

TEST_F(ColourFileTest, LongLinesKeepTenOrTwentyCharacters) {
  // Seventeen lines of forty characters exceed both limits: colours stop after ten, at j, and the
  // opening and closing texts after twenty, at t.
  std::vector<std::string> lines(17, "abcdefghijklmnopqrstuvwxyz0123456789ABCD");
  writeBytes(file("display.clr"), crlf(lines));
  const ColourSet colours = readColourFile("");
  EXPECT_EQ(colours.titleColour, "abcdefghij");
  EXPECT_EQ(colours.dataColour[5], "abcdefghij");
  EXPECT_EQ(colours.openingText, "abcdefghijklmnopqrst");
  EXPECT_EQ(colours.closingText, "abcdefghijklmnopqrst");
}

TEST_F(ColourFileTest, IsReadFromTheDataPath) {
  std::filesystem::create_directory(file("stats"));
  // The path passed in ends with a DOS backslash and the file name is in capitals here, and the
  // file must still be found. With an empty path the scratch directory itself is searched, which
  // holds no colour file.
  writeBytes(file("stats") / "DISPLAY.CLR", crlf({"<t>"}));
  EXPECT_EQ(readColourFile("stats\\").titleColour, "<t>");
  EXPECT_EQ(readColourFile("").titleColour, "");
}

// A row is bar, colour and text for each cell, with one more bar after the last. The second cell
// has no colour, so its text follows the bar directly.
TEST(TableRowTest, BarBeforeEveryCellAndAtTheEnd) {
  ColourSet colours;
  colours.frameBar = boxBytes("(F)|");
  EXPECT_EQ(tableRow(colours, {{"(A)", "one"}, {"", "two"}}), boxBytes("(F)|(A)one(F)|two(F)|"));
}

// The shown dates come from the line buffer: shownFrom from the first
// record taken from a dating file, shownTo from the last line read.
using DisplayRunTest = ScratchDirTest;

TEST_F(DisplayRunTest, ShownDatesFollowTheLineBuffer) {
  // With the start date 93/01/05 the first and last records fall outside the period. The last one
  // still passes through the line buffer, so the title ends on 12/31/92, earlier than it begins.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/03", "A"), callLine("93/01/09", "B"),
                                      callLine("93/01/12", "C"), callLine("92/12/31", "D")}));
  DisplayRun run;
  run.startDate = "93/01/05";
  // Nothing has been read yet, so the line buffer is empty and the end date comes out as a bare
  // slash.
  EXPECT_EQ(shownTo(run), "/");
  TextReader reader = TextReader::open("calls.tlx");
  std::vector<std::string> counted;
  forEachRecordInPeriod(run, reader, Dating::title,
                        [&](std::string_view record) { counted.push_back(std::string(record.substr(0, 8))); });
  EXPECT_EQ(counted, (std::vector<std::string>{"93/01/09", "93/01/12"}));
  EXPECT_EQ(run.shownFrom, "01/09/93");
  EXPECT_EQ(shownTo(run), "12/31/92");
}

// A record the job does not count neither dates the title nor stops the
// line buffer from following every line read.
TEST_F(DisplayRunTest, OnlyCountedRecordsDateTheTitle) {
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/09", "B"), callLine("93/01/12", "C"),
                                      callLine("93/01/13", "D")}));
  DisplayRun run;
  // This callback returns whether the job counts the record. It turns down 01/09, so the title
  // starts at 01/12; it also turns down 01/13, which still gives the end date as the last line
  // read.
  forEachRecord(run, "calls.tlx", Dating::title,
                [](std::string_view record) { return record.substr(0, 8) == "93/01/12"; });
  EXPECT_EQ(run.shownFrom, "01/12/93");
  EXPECT_EQ(shownTo(run), "01/13/93");
}

// A file that does not date the title leaves the start date as it is, even
// when the dating file read before it took no record; a dating file gives
// it anew when it takes one, and keeps it when it takes none.
TEST_F(DisplayRunTest, OnlyTheDatingFilesDateTheTitle) {
  // The one call lies before the start date 93/01/05, so a pass over this file reads a line but
  // takes no record. The other two files have records inside the period.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/02", "A")}));
  writeBytes(file("messages.tlx"), crlf({callLine("93/01/07", "B"), callLine("93/01/08", "C")}));
  writeBytes(file("doors.tlx"), crlf({callLine("93/01/09", "D")}));
  struct Step {
    const char* file;
    Dating dating;
    const char* shownFrom;  // after the file
  };
  const Step steps[] = {
      {"calls.tlx", Dating::title, ""},       {"messages.tlx", Dating::none, ""},
      {"doors.tlx", Dating::none, ""},        {"messages.tlx", Dating::title, "01/07/93"},
      {"doors.tlx", Dating::none, "01/07/93"}, {"calls.tlx", Dating::title, "01/07/93"},
      {"doors.tlx", Dating::title, "01/09/93"},
  };
  // One run goes through all seven steps, so each expected date rests on the steps before it. The
  // fourth step sets 01/07; the fifth keeps it because the file does not date the title, the sixth
  // because no record is taken; the seventh replaces it with 01/09.
  DisplayRun run;
  run.startDate = "93/01/05";
  for (const Step& step : steps) {
    forEachRecordInPeriod(run, step.file, step.dating, [](std::string_view) {});
    EXPECT_EQ(run.shownFrom, step.shownFrom) << step.file;
  }
}

// Every filling of a table dates the title anew: a pass that counts nothing
// keeps the start date of the pass before, a later pass that counts sets it
// again. The table holds only the last pass's keys.
TEST_F(DisplayRunTest, EachTallyPassDatesTheTitleAnew) {
  ConsoleCapture console;
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/03", "Ann"), callLine("93/01/09", "Bob"),
                                      callLine("93/01/12", "Bob")}));
  writeBytes(file("early.tlx"), crlf({callLine("93/01/01", "Cy"), callLine("93/01/02", "Cy")}));
  writeBytes(file("late.tlx"), crlf({callLine("92/12/01", "Di"), callLine("93/01/07", "Ed"),
                                     callLine("93/01/08", "Di")}));
  DisplayRun run;
  run.startDate = "93/01/05";
  TallyTable table(3000, 20);

  tallyDatabaseFile(run, table, "calls.tlx", callColumns::callerName, "sorting...");
  EXPECT_EQ(run.shownFrom, "01/09/93");
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.count(1), 2);

  // Both of Cy's calls are too early. The table is emptied all the same, so Bob does not remain
  // from the first pass, and the end date moves to the last line of this file.
  tallyDatabaseFile(run, table, "early.tlx", callColumns::callerName, "sorting...");
  EXPECT_EQ(run.shownFrom, "01/09/93");
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(shownTo(run), "01/02/93");

  // Di's first call is before the period and makes no entry, so Ed is met first and takes place 1,
  // with Di at place 2. Keys are padded on the left to twenty characters.
  tallyDatabaseFile(run, table, "late.tlx", callColumns::callerName, "sorting...");
  EXPECT_EQ(run.shownFrom, "01/07/93");
  EXPECT_EQ(table.key(1), "                  Ed");
  EXPECT_EQ(table.key(2), "                  Di");
  EXPECT_EQ(console.output(), "sorting...\nsorting...\nsorting...\n");
}

// The colour file through a whole display: the one-row top downloaders
// display of one caller.
using ColourDisplayTest = DisplayJobTest;

TEST_F(ColourDisplayTest, ColourStringsStandWhereTheyBelong) {
  struct Case {
    const char* name;
    std::vector<std::string> colourLines;  // none: no colour file
    std::string expected;
  };
  const std::vector<std::string> full = namedColourLines();
  std::vector<std::string> tenLine3 = full;
  tenLine3[2] = "(FRAME-10)";
  // In a row the frame bar and the cell colour are both cut to 1234567890, which gives twenty
  // digits before each cell and ten after the last.
  const std::string forty = "1234567890abcdefghijKLMNOPQRSTuvwxyzABCD";
  const std::vector<std::string> fortyEach(17, forty);

  const Case cases[] = {
      {"no colour file", {},
       boxFile({"",
                "Top Downloaders for the period from 01/05/93 to 01/05/93",
                "",
                "[====================^====^====================^====^====================^====]",
                "|         Name       |  # |         Name       |  # |         Name       |  # |",
                "<====================*====*====================*====*====================*====>",
                "|          John Smith|   1|                    |   0|                    |   0|",
                "{====================_====_====================_====_====================_====} ",
                ""})},
      {"every line", full,
       boxFile({"(OPEN)",
                "(T)Top Downloaders for the period from 01/05/93 to 01/05/93",
                "(P)",
                "(F)[====================^====^====================^====^====================^====]",
                "(F)|(H1)         Name       (F)|(H2)  # (F)|(H3)         Name       (F)|(H4)  # "
                "(F)|(H5)         Name       (F)|(H6)  # (F)|",
                "(F)<====================*====*====================*====*====================*====>",
                "(F)|(D1)          John Smith(F)|(D2)   1(F)|(D3)                    (F)|(D4)   0"
                "(F)|(D5)                    (F)|(D6)   0(F)|",
                "(F){====================_====_====================_====_====================_====} ",
                "(CLOSE)"})},
      {"line 3 of ten characters", tenLine3,
       boxFile({"(OPEN)",
                "(T)Top Downloaders for the period from 01/05/93 to 01/05/93",
                "(P)",
                "(FRAME-10)[====================^====^====================^====^====================^====]",
                "(FRAME-10)(H1)         Name       (FRAME-10)(H2)  # (FRAME-10)(H3)         Name       "
                "(FRAME-10)(H4)  # (FRAME-10)(H5)         Name       (FRAME-10)(H6)  # (FRAME-10)",
                "(FRAME-10)<====================*====*====================*====*====================*====>",
                "(FRAME-10)(D1)          John Smith(FRAME-10)(D2)   1(FRAME-10)(D3)                    "
                "(FRAME-10)(D4)   0(FRAME-10)(D5)                    (FRAME-10)(D6)   0(FRAME-10)",
                "(FRAME-10){====================_====_====================_====_====================_====} ",
                "(CLOSE)"})},
      {"lines of 40 characters", fortyEach,
       boxFile({"1234567890abcdefghij",
                "1234567890Top Downloaders for the period from 01/05/93 to 01/05/93",
                "1234567890",
                "1234567890[====================^====^====================^====^====================^====]",
                "12345678901234567890         Name       12345678901234567890  # "
                "12345678901234567890         Name       12345678901234567890  # "
                "12345678901234567890         Name       12345678901234567890  # 1234567890",
                "1234567890<====================*====*====================*====*====================*====>",
                "12345678901234567890          John Smith12345678901234567890   1"
                "12345678901234567890                    12345678901234567890   0"
                "12345678901234567890                    12345678901234567890   01234567890",
                "1234567890{====================_====_====================_====_====================_====} ",
                "1234567890abcdefghij"})},
      {"five lines", {"(T)", "(P)", "(F)", "(H1)", "(H2)"},
       boxFile({"",
                "(T)Top Downloaders for the period from 01/05/93 to 01/05/93",
                "(P)",
                "(F)[====================^====^====================^====^====================^====]",
                "(F)|(H1)         Name       (F)|(H2)  # (F)|         Name       (F)|  # "
                "(F)|         Name       (F)|  # (F)|",
                "(F)<====================*====*====================*====*====================*====>",
                "(F)|          John Smith(F)|   1(F)|                    (F)|   0"
                "(F)|                    (F)|   0(F)|",
                "(F){====================_====_====================_====_====================_====} ",
                ""})},
  };
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "John Smith")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one data directory, so the colour file of the case before has to go first;
    // otherwise a case without one would pick up its colours.
    std::filesystem::remove(file("data") / "display.clr");
    if (!c.colourLines.empty()) writeData("display.clr", c.colourLines);
    const ProgramResult result = runTallix({"-td"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(output("topdl.txt"), c.expected);
  }
}

TEST_F(ColourDisplayTest, DisplayFileThatCannotBeCreatedEndsTheRun) {
  std::vector<std::string> paths = displayPaths();
  // Index 8 is the ninth display path, the one of the top downloaders, and the directory nodir
  // does not exist. The run has to end with a failing status and name the file in its error text.
  paths[8] = "nodir\\topdl.txt";
  writeConfiguration(paths);
  writeData("download.tlx", {downloadLine("93/01/05", "A.ZIP", "1", "John Smith")});
  const ProgramResult result = runTallix({"-td"});
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("Runtime error "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("topdl.txt"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tallix::test
