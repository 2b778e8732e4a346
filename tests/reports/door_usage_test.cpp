/*
 * Checks the door usage display from a doors.tlx written by each test or its fixture to the
 * finished doors.txt. Most tests go through build, which runs the job in this process with a fixed
 * current day and compares boxes, row order or single rows. They cover the period, the sort codes,
 * the limit of 48 doors and input that is empty, malformed or absent. The last tests start the
 * built program, to show that the command line and the menu reach the same job with the same sort
 * code.
 */
#include "reports/door_usage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "reports/box_notation.h"
#include "shared/dates.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

// A door record: minutes (two columns) and door number (three) as stored.
std::string doorLine(const std::string& date, const std::string& minutes, const std::string& door) {
  // The qualified name picks the support function; unqualified, the call would look up this one.
  // Time, caller and level are fixed because the display shows none of them.
  return test::doorLine(
      {.date = date, .time = "12:00", .minutes = minutes, .door = door, .name = "John Doe", .level = "20"});
}

class DoorUsageDisplay : public ScratchDirTest {
 protected:
  // The day every period of these tests counts back from.
  static constexpr const char* kToday = "01/20/93";

  void SetUp() override {
    ScratchDirTest::SetUp();
    writeBytes(file("tallix.cfg"), ConfigLines().set(27, "doors.txt").bytes());
  }

  // The console is captured before the job starts and its text kept in progress, so a test can
  // check the display and the messages of the same run. Each call writes doors.txt anew.
  std::string build(const std::string& periodText, const std::string& sortCode) {
    ConsoleCapture console;
    buildDoorUsageDisplay("tallix.cfg", resolvePeriod(periodText, kToday), sortCode);
    progress = console.output();
    return readBytes(file("doors.txt"));
  }

  // The door numbers of the value rows, top to bottom, without blanks.
  static std::vector<std::string> doorOrder(const std::string& display) {
    std::vector<std::string> lines = displayLines(display);
    std::vector<std::string> doors;
    // Seven lines stand above the first door: opening, title, prepared line, frame, two heading
    // rows and a separator. Four stand below the last: separator, totals, frame and closing.
    // Adding 4 on the left avoids an unsigned subtraction that would wrap for a short display.
    for (std::size_t i = 7; i + 4 < lines.size(); ++i) {
      // The bar is one byte, so the door cell is columns 1 to 10. This holds just for displays
      // without a colour file, since colour strings would shift the cell.
      std::string cell = lines[i].substr(1, 10);
      doors.push_back(cell.substr(cell.find_first_not_of(' ')));
    }
    return doors;
  }

  std::string progress;
};

TEST_F(DoorUsageDisplay, CountsEachDoorAndSortsByDoorNumberWithColours) {
  writeBytes(file("display.clr"), namedColourFile());
  writeBytes(file("doors.tlx"), crlf({
                                    doorLine("93/01/12", "30", " 12"),  // before the period
                                    doorLine("93/01/14", "10", "  7"),
                                    doorLine("93/01/14", "20", " 12"),
                                    doorLine("93/01/15", "20", "  7"),
                                    doorLine("93/01/15", " 9", "100"),
                                    doorLine("93/01/16", "25", "  7"),
                                    doorLine("93/01/16", "45", "  5"),
                                    doorLine("93/01/10", "50", "  5"),  // before the period, read last
                                }));
  // Door 7 has 10 + 20 + 25 = 55 minutes in 3 uses, shown as 18. The totals are 129 minutes in 6
  // uses, 21.5 on average and shown as 21, so averages are cut and not rounded. The title ends on
  // 01/10/93 because that record is the last line read, although it is not counted. The totals row
  // uses data colours 5 and 6 and then goes back to 1.
  EXPECT_EQ(build("7", ""), boxFile({
      "(OPEN)",
      "(T)Door usage statistics for the period from 01/14/93 to 01/10/93",
      "(P)",
      "(F)[==========^==========^==========^==========]",
      "(F)|(H1)   Door   (F)|(H2)   Times  (F)|(H3)  average (F)|(H4)   Total  (F)|",
      "(F)|(H1)  Number  (F)|(H2)  entered (F)|(H3)  minutes (F)|(H4)   time   (F)|",
      "(F)<==========*==========*==========*==========>",
      "(F)|(D1)         5(F)|(D2)         1(F)|(D3)        45(F)|(D4)      0:45(F)|",
      "(F)|(D1)         7(F)|(D2)         3(F)|(D3)        18(F)|(D4)      0:55(F)|",
      "(F)|(D1)        12(F)|(D2)         1(F)|(D3)        20(F)|(D4)      0:20(F)|",
      "(F)|(D1)       100(F)|(D2)         1(F)|(D3)         9(F)|(D4)      0:09(F)|",
      "(F)<==========*==========*==========*==========>",
      "(F)|(H5)  Totals  (F)|(D5)         6(F)|(D6)        21(F)|(D1)      2:09(F)|",
      "(F){==========_==========_==========_==========}",
      "(CLOSE)",
  }));
  EXPECT_EQ(progress, "preparing door statistics...\nsorting...\nwriting door usage display file...\n");
}

TEST_F(DoorUsageDisplay, SortCodes) {
  // First met in the order 3, 1, 4, 2. Door 1: used 4 times, 4 minutes in
  // all (average 1); door 2: once, 50; door 3: 4 times, 40 (average 10);
  // door 4: twice, 60 (average 30).
  writeBytes(file("doors.tlx"), crlf({
                                    doorLine("93/01/14", "10", "  3"), doorLine("93/01/14", " 1", "  1"),
                                    doorLine("93/01/14", "30", "  4"), doorLine("93/01/14", "10", "  3"),
                                    doorLine("93/01/14", " 1", "  1"), doorLine("93/01/14", "50", "  2"),
                                    doorLine("93/01/14", "10", "  3"), doorLine("93/01/14", " 1", "  1"),
                                    doorLine("93/01/14", "30", "  4"), doorLine("93/01/14", "10", "  3"),
                                    doorLine("93/01/14", " 1", "  1"),
                                }));
  struct Case {
    std::string code;
    std::vector<std::string> order;
  };
  const std::vector<std::string> firstMet{"3", "1", "4", "2"};
  // U sorts by uses, T by total minutes and A by average, largest first and in either case of the
  // letter. For T the totals 60, 50, 40 and 4 give doors 4, 2, 3, 1. An empty code sorts by door
  // number, while a code that is not exactly one known letter, even one with a blank before it,
  // leaves the doors in the order first met.
  for (const Case& c : std::vector<Case>{
           {"", {"1", "2", "3", "4"}},
           // Doors 3 and 1 were both used 4 times: they keep their order.
           {"U", {"3", "1", "4", "2"}},
           {"u", {"3", "1", "4", "2"}},
           {"T", {"4", "2", "3", "1"}},
           {"t", {"4", "2", "3", "1"}},
           {"A", {"2", "4", "3", "1"}},
           {"a", {"2", "4", "3", "1"}},
           {"X", firstMet},
           {"UU", firstMet},
           {"Tt", firstMet},
           {" A", firstMet},
       }) {
    SCOPED_TRACE("sort code \"" + c.code + "\"");
    const std::string display = build("", c.code);
    EXPECT_EQ(doorOrder(display), c.order);
    // Averages are shown whatever the code.
    EXPECT_NE(display.find(boxBytes("|         3|         4|        10|      0:40|")), std::string::npos);
  }
}

TEST_F(DoorUsageDisplay, AFortyNinthDoorIsLeftOutOfTableAndTotals) {
  std::vector<std::string> lines;
  // Three columns for the door number and one byte for the terminating zero.
  char door[4];
  for (int number = 1; number <= 49; ++number) {
    std::snprintf(door, sizeof door, "%3d", number);
    lines.push_back(doorLine("93/01/14", "10", door));
  }
  // The table is full with doors 1 to 48, so both records of door 49 are dropped, while door 1
  // still takes its second use. That makes 49 uses and 490 minutes, or 8:10.
  lines.push_back(doorLine("93/01/15", "10", " 49"));
  lines.push_back(doorLine("93/01/15", "10", "  1"));
  writeBytes(file("doors.tlx"), crlf(lines));

  const std::string display = build("", "");
  std::vector<std::string> order = doorOrder(display);
  // An assertion that ends the test, because front and back need a list that is not empty.
  ASSERT_EQ(order.size(), 48u);
  EXPECT_EQ(order.front(), "1");
  EXPECT_EQ(order.back(), "48");
  const std::vector<std::string> shown = displayLines(display);
  EXPECT_EQ(shown.at(7), boxBytes("|         1|         2|        10|      0:20|"));
  // Index 56 is 7 lines above the table, 48 door rows and the separator.
  EXPECT_EQ(shown.at(56), boxBytes("|  Totals  |        49|        10|      8:10|"));
}

// Without a record the start date stays empty and the end date is a bare slash. The average of no
// uses must come out as 0, without a division by zero, and sorting by uses must cope with an empty
// table.
TEST_F(DoorUsageDisplay, AnEmptyFileGivesAnEmptyTable) {
  writeBytes(file("doors.tlx"), "");
  EXPECT_EQ(build("", "U"), boxFile({
      "",
      "Door usage statistics for the period from  to /",
      "",
      "[==========^==========^==========^==========]",
      "|   Door   |   Times  |  average |   Total  |",
      "|  Number  |  entered |  minutes |   time   |",
      "<==========*==========*==========*==========>",
      "<==========*==========*==========*==========>",
      "|  Totals  |         0|         0|      0:00|",
      "{==========_==========_==========_==========}",
      "",
  }));
}

TEST_F(DoorUsageDisplay, MinutesThatAreNoWholeNumberAddNothing) {
  // " 9" is nine minutes; "9 " has a blank after the digit and "ab" no
  // digit at all, so both add 0 but still count as a use.
  writeBytes(file("doors.tlx"), crlf({doorLine("93/01/14", " 9", " 20"), doorLine("93/01/14", "9 ", " 20"),
                                      doorLine("93/01/14", "ab", " 20")}));
  EXPECT_EQ(displayLines(build("", "")).at(7), boxBytes("|        20|         3|         3|      0:09|"));
}

TEST_F(DoorUsageDisplay, AMissingDoorsFileKeepsThePreviousDisplay) {
  writeBytes(file("doors.txt"), "yesterday's display\r\n");
  ConsoleCapture console;
  try {
    buildDoorUsageDisplay("tallix.cfg", ReportPeriod{}, "U");
    // A failure that does not return, so the checks on the old display and on leftover temporary
    // files below still run.
    ADD_FAILURE() << "no run-time error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
  }
  EXPECT_EQ(readBytes(file("doors.txt")), "yesterday's display\r\n");
  EXPECT_EQ(test::temporariesIn(dir()), std::vector<std::string>{});
}

// The shell's "-g" option and menu choice G.
class DoorUsageProgram : public DoorUsageDisplay {
 protected:
  void SetUp() override {
    DoorUsageDisplay::SetUp();
    // Door 12 has 5 + 15 = 20 minutes in 2 uses and door 3 has 40 in 1. By door number 3 comes
    // first, by uses 12 does, so the row order alone tells which sort code arrived.
    writeBytes(file("doors.tlx"), crlf({doorLine("93/01/14", " 5", " 12"), doorLine("93/01/15", "40", "  3"),
                                        doorLine("93/01/16", "15", " 12")}));
  }
  static std::vector<std::string> expected(const std::string& firstRow, const std::string& secondRow) {
    return {
        "",
        "Door usage statistics for the period from 01/14/93 to 01/16/93",
        "",
        "[==========^==========^==========^==========]",
        "|   Door   |   Times  |  average |   Total  |",
        "|  Number  |  entered |  minutes |   time   |",
        "<==========*==========*==========*==========>",
        firstRow,
        secondRow,
        "<==========*==========*==========*==========>",
        "|  Totals  |         3|        20|      1:00|",
        "{==========_==========_==========_==========}",
        "",
    };
  }
  const std::string door3 = "|         3|         1|        40|      0:40|";
  const std::string door12 = "|        12|         2|        10|      0:20|";
};

TEST_F(DoorUsageProgram, CommandLineOptionWithoutSortCodeSortsByDoor) {
  ProgramResult result = runProgram(TALLIX_PROGRAM, {"-g"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("doors.txt")), boxFile(expected(door3, door12)));
}

TEST_F(DoorUsageProgram, CommandLineOptionWithSortCode) {
  // The field between the two dashes is empty, so no period is set and all three days count; u is
  // the sort code.
  ProgramResult result = runProgram(TALLIX_PROGRAM, {"-g--u"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("doors.txt")), boxFile(expected(door12, door3)));
}

TEST_F(DoorUsageProgram, MenuChoice) {
  ProgramResult result = runProgram(TALLIX_PROGRAM, {}, dir(), "G\nu\n\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("doors.txt")), boxFile(expected(door12, door3)));
}

}  // namespace
}  // namespace tallix::test
