/*
 * Checks the display that counts a bulletin board's activity by hour of the day. Most tests write
 * records into the five .tlx database files of a scratch directory, call build(), which runs
 * buildTimeOfDayDisplay() in this process, and compare the bytes of tod.txt with an expected
 * display. That expectation comes from plainDisplay() or is spelled out cell by cell, and
 * boxFile() or boxBytes() turns its box notation into the written bytes. The last tests run the
 * program itself and expect the same file from the command line and from the menu.
 */
#include "reports/time_of_day.h"

#include <gtest/gtest.h>

#include <map>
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

// Only the date, the time and (for calls) the five flags matter here; the
// other fields are filled as the import writes them.
std::string callLine(const std::string& date, const std::string& time, const std::string& flags) {
  // The test:: qualifier is needed: unqualified, the name would find this three-argument function
  // instead of the shared one. The flags argument starts after the "N", so "10001" is stored as
  // "N10001". The expectations below show where the five flags are counted: the first under fast
  // login, the second under new files, the third and fourth under the two TC columns and the fifth
  // under pages.
  return test::callLine(
      {.date = date, .time = time, .minutes = "12", .flags = "N" + flags, .name = "John Doe", .level = "20"});
}
std::string doorLine(const std::string& date, const std::string& time) {
  return test::doorLine(
      {.date = date, .time = time, .minutes = "10", .door = "7", .name = "John Doe", .level = "20"});
}
std::string messageLine(const std::string& date, const std::string& time) {
  return test::messageLine({.date = date, .time = time, .name = "John Doe", .level = "20"});
}
std::string uploadLine(const std::string& date, const std::string& time) {
  return test::uploadLine({.date = date, .time = time, .file = "GAME.ZIP", .name = "John Doe", .level = "20"});
}
std::string downloadLine(const std::string& date, const std::string& time) {
  return test::downloadLine({.date = date, .time = time, .area = "3", .name = "John Doe", .level = "20"});
}

// The ten counts of a row in which nothing was counted.
const std::string kZeros = "|    0|    0|    0|    0|    0|    0|    0|    0|    0|    0|";

// A display written without colours for the given shown dates: the hours
// that `counts` names show those counts after their label, every other
// hour shows zeros.
std::vector<std::string> plainDisplay(const std::string& dates, const std::map<int, std::string>& counts,
                                      const std::string& totals) {
  // Indexed by the hour, 0 to 23. Each label is five characters wide to fit the HR column, and
  // hour 12 reads "Noon", not "12 PM".
  static const char* const kLabels[24] = {"12 AM", " 1 AM", " 2 AM", " 3 AM", " 4 AM", " 5 AM",
                                          " 6 AM", " 7 AM", " 8 AM", " 9 AM", "10 AM", "11 AM",
                                          " Noon", " 1 PM", " 2 PM", " 3 PM", " 4 PM", " 5 PM",
                                          " 6 PM", " 7 PM", " 8 PM", " 9 PM", "10 PM", "11 PM"};
  std::vector<std::string> lines{
      "",
      "Time of Day statistics for the period from " + dates,
      "",
      "[=====^=====^=====^=====^=====^=====^=====^=====^=====^=====^=====]",
      "|  HR |calls|doors| msgs|  up | down|pages| fast| new |TC up|TC dn|",
      "|     |     |     |     |loads|loads|     |login|files|loads|loads|",
      "<=====*=====*=====*=====*=====*=====*=====*=====*=====*=====*=====>",
  };
  for (int hour = 0; hour < 24; ++hour) {
    // An hour without an entry falls back to kZeros, so a test lists only the hours in which it
    // expects a count.
    auto row = counts.find(hour);
    lines.push_back(std::string("|") + kLabels[hour] + (row == counts.end() ? kZeros : row->second));
  }
  // Seven lines stand before the hours and four after them, so a display has 7 + 24 + 4 = 35
  // lines. The tests index by this: hour h is at 7 + h and the totals are at 32.
  lines.insert(lines.end(), {
                                "<=====*=====*=====*=====*=====*=====*=====*=====*=====*=====*=====>",
                                "|Total" + totals,
                                "{=====_=====_=====_=====_=====_=====_=====_=====_=====_=====_=====}",
                                "",
                            });
  return lines;
}

// Fixture with a configuration and five empty database files. A test overwrites the files it needs
// and then calls build(); records written after that call would not be in the returned display.
class TimeOfDayDisplay : public ScratchDirTest {
 protected:
  // The day every period of these tests counts back from.
  static constexpr const char* kToday = "01/20/93";

  void SetUp() override {
    ScratchDirTest::SetUp();
    // Entry 29 is set to the file that build() reads back, so the two names must stay the same.
    writeBytes(file("tallix.cfg"), ConfigLines().set(29, "tod.txt").bytes());
    // All five files must exist even when a test uses one of them, because the build ends with an
    // error as soon as one cannot be found.
    for (const char* name : {"calls.tlx", "doors.tlx", "messages.tlx", "upload.tlx", "download.tlx"})
      writeBytes(file(name), "");
  }

  // Builds the display for a period as a user would type it and returns the raw bytes of the file.
  // "7" counts back from kToday: records of 01/15/93 are counted and those of 01/12/93 are not. A
  // date such as "01/20/93" is itself the start.
  std::string build(const std::string& periodText = "") {
    // The capture has to exist before the build starts, or the progress messages would not end up
    // in console.output().
    ConsoleCapture console;
    buildTimeOfDayDisplay("tallix.cfg", resolvePeriod(periodText, kToday));
    progress = console.output();
    return readBytes(file("tod.txt"));
  }

  // The row of one hour (0 to 23) in a display written without colours.
  static std::string hourRow(const std::string& display, int hour) {
    return displayLines(display).at(static_cast<std::size_t>(7 + hour));
  }

  // The progress messages of the latest build(), kept for a test that checks them too.
  std::string progress;
};

// A week of activity: a call at 23:50 whose door started at 00:10, a call
// with every flag and two downloads, calls at 9 AM and 9 PM, and records
// from before the period that must not count.
TEST_F(TimeOfDayDisplay, CountsEachFileUnderItsHourWithColours) {
  // The other tests leave display.clr out and expect plain text; with it in place the display
  // carries the colour codes spelled out below.
  writeBytes(file("display.clr"), namedColourFile());
  // The call of 01/12 lies before the period, which leaves five. The first and last of those date
  // the title, 01/15 to 01/19. The 23:50 call counts at 11 PM and the 00:05 call at 12 AM.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/12", "10:00", "11111"),
                                      callLine("93/01/15", "23:50", "00000"),
                                      callLine("93/01/16", "13:55", "11111"),
                                      callLine("93/01/17", "00:05", "10001"),
                                      callLine("93/01/18", "09:30", "01000"),
                                      callLine("93/01/19", "21:10", "00110")}));
  // A door counts under its own time and not under that of its call: 00:10 goes to 12 AM although
  // the call began at 23:50, and 14:20 goes to 2 PM although the call began at 13:55.
  writeBytes(file("doors.tlx"), crlf({doorLine("93/01/12", "10:20"), doorLine("93/01/15", "00:10"),
                                      doorLine("93/01/16", "14:20")}));
  // The message of 01/20 is newer than the last call. It is counted at 8 AM, but the title still
  // ends at 01/19.
  writeBytes(file("messages.tlx"), crlf({messageLine("93/01/12", "10:00"), messageLine("93/01/16", "13:55"),
                                         messageLine("93/01/20", "08:00")}));
  writeBytes(file("upload.tlx"), crlf({uploadLine("93/01/19", "21:10")}));
  // Made at 14:30, stamped with the 13:55 connect time of their call.
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/16", "13:55"), downloadLine("93/01/16", "13:55"),
                                         downloadLine("93/01/12", "10:00")}));

  // One cell holding zero, with its colour codes, as the rows below repeat it up to ten times.
  const std::string z = "(F)|(D1)    0";
  // The coloured display has the same lines as the plain one: (OPEN), (P) and (CLOSE) stand where
  // the plain one has blank lines. Hour labels use H2 and H3 in the morning and H4 and H5 after
  // noon, while 12 AM and Noon are in H1 alone. Totals are in D2. The two pages, for instance,
  // come from the calls at 13:55 and 00:05, whose fifth flag is 1.
  EXPECT_EQ(build("7"), boxFile({
      "(OPEN)",
      "(T)Time of Day statistics for the period from 01/15/93 to 01/19/93",
      "(P)",
      "(F)[=====^=====^=====^=====^=====^=====^=====^=====^=====^=====^=====]",
      "(F)|(H1)  HR (F)|(H2)calls(F)|(H3)doors(F)|(H4) msgs(F)|(H5)  up (F)|(H6) down"
      "(F)|(H1)pages(F)|(H2) fast(F)|(H3) new (F)|(H4)TC up(F)|(H5)TC dn(F)|",
      "(F)|     |     |     |     |(H5)loads(F)|(H6)loads"
      "(F)|(H1)     (F)|(H2)login(F)|(H3)files(F)|(H4)loads(F)|(H5)loads(F)|",
      "(F)<=====*=====*=====*=====*=====*=====*=====*=====*=====*=====*=====>",
      "(F)|(H1)12 AM(F)|(D1)    1(F)|(D1)    1" + z + z + z + "(F)|(D1)    1(F)|(D1)    1" + z + z + z + "(F)|",
      "(F)|(H2) 1(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 2(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 3(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 4(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 5(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 6(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 7(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 8(H3) AM" + z + z + "(F)|(D1)    1" + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2) 9(H3) AM(F)|(D1)    1" + z + z + z + z + z + z + "(F)|(D1)    1" + z + z + "(F)|",
      "(F)|(H2)10(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H2)11(H3) AM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H1) Noon" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 1(H5) PM(F)|(D1)    1" + z + "(F)|(D1)    1" + z + "(F)|(D1)    2(F)|(D1)    1(F)|(D1)    1"
      "(F)|(D1)    1(F)|(D1)    1(F)|(D1)    1(F)|",
      "(F)|(H4) 2(H5) PM" + z + "(F)|(D1)    1" + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 3(H5) PM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 4(H5) PM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 5(H5) PM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 6(H5) PM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 7(H5) PM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 8(H5) PM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4) 9(H5) PM(F)|(D1)    1" + z + z + "(F)|(D1)    1" + z + z + z + z + "(F)|(D1)    1(F)|(D1)    1(F)|",
      "(F)|(H4)10(H5) PM" + z + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)|(H4)11(H5) PM(F)|(D1)    1" + z + z + z + z + z + z + z + z + z + "(F)|",
      "(F)<=====*=====*=====*=====*=====*=====*=====*=====*=====*=====*=====>",
      "(F)|(H3)Total(F)|(D2)    5(F)|(D2)    2(F)|(D2)    2(F)|(D2)    1(F)|(D2)    2"
      "(F)|(D2)    2(F)|(D2)    2(F)|(D2)    2(F)|(D2)    2(F)|(D2)    2(F)|",
      "(F){=====_=====_=====_=====_=====_=====_=====_=====_=====_=====_=====}",
      "(CLOSE)",
  }));
  // The reading message comes once for all five files, not once for each.
  EXPECT_EQ(progress, "preparing time of day statistics...\nreading statistics...\nwriting output file...\n");
}

TEST_F(TimeOfDayDisplay, NoRecordInThePeriodGivesZerosAndAnEmptyStartDate) {
  // Both records are one day older than the start date, so nothing is counted. The title still
  // ends at 01/19/93, because the end date is taken from the last line of calls.tlx whether or not
  // that line is in the period.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/19", "10:00", "11111")}));
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/19", "10:00")}));

  // The dates begin with a space because the start date before " to " is empty, which leaves two
  // spaces after "from".
  EXPECT_EQ(build("01/20/93"), boxFile(plainDisplay(" to 01/19/93", {}, kZeros)));
}

TEST_F(TimeOfDayDisplay, OnlyCallsDateTheTitle) {
  // Downloads and messages in the period but no call: the start date stays
  // empty, and with calls.tlx empty the end date is that of the last line
  // of messages.tlx, the file read before it.
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/15", "13:55")}));
  // The lines are out of order on purpose. The end date must come out as 01/10, the date of the
  // last line, although that line is before the period and older than the one above it.
  writeBytes(file("messages.tlx"), crlf({messageLine("93/01/16", "08:00"), messageLine("93/01/10", "08:00")}));

  const std::vector<std::string> lines = displayLines(build("7"));
  EXPECT_EQ(lines.at(1), "Time of Day statistics for the period from  to 01/10/93");
  // Only the message of 01/16 is counted; the one of 01/10 has the same hour, so counting it by
  // mistake would show 2 here.
  EXPECT_EQ(lines.at(7 + 8), boxBytes("| 8 AM|    0|    0|    1|    0|    0|    0|    0|    0|    0|    0|"));
  EXPECT_EQ(lines.at(7 + 13), boxBytes("| 1 PM|    0|    0|    0|    0|    1|    0|    0|    0|    0|    0|"));
}

TEST_F(TimeOfDayDisplay, AFlagCountsOnlyWhenItIsOne) {
  // In "0Y2 1" the second, third and fourth flags are a letter, another digit and a space, none of
  // which may count. Only its last flag does.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/16", "06:00", "11111"), callLine("93/01/16", "06:30", "0Y2 1"),
                                      callLine("93/01/16", "06:45", "00000")}));
  const std::string display = build();
  // All three calls count, whatever their flags. Pages reach 2 from the fifth flag of the first
  // two calls, and the other four columns get their 1 from "11111" alone.
  EXPECT_EQ(hourRow(display, 6), boxBytes("| 6 AM|    3|    0|    0|    0|    0|    2|    1|    1|    1|    1|"));
  EXPECT_EQ(displayLines(display).at(1), "Time of Day statistics for the period from 01/16/93 to 01/16/93");
}

TEST_F(TimeOfDayDisplay, ARecordWithoutAValidHourIsSkipped) {
  // Hours 24 and "ab" have no row; " 7" is the whole number 7 and "7 " is no
  // whole number at all. The first call has no row, so it does not date the
  // title either.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/14", "24:00", "11111"), callLine("93/01/15", "ab:10", "11111"),
                                      callLine("93/01/16", " 7:10", "00000"), callLine("93/01/17", "7 :10", "11111"),
                                      callLine("93/01/18", "-1:00", "11111"), "93/01/19"}));
  // The last line of calls.tlx is nothing but a date. It adds no count, yet it supplies the end
  // date 01/19/93 in the title.
  const std::string display = build();
  const std::vector<std::string> lines = displayLines(display);
  // Stops the test here when the line count is wrong, since the fixed positions used below would
  // then point at other lines.
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines.at(1), "Time of Day statistics for the period from 01/16/93 to 01/19/93");
  EXPECT_EQ(hourRow(display, 7), boxBytes("| 7 AM|    1|    0|    0|    0|    0|    0|    0|    0|    0|    0|"));
  // A total of one call and no flags shows that a skipped record is left out of the totals as well
  // as out of the rows, even with all its flags set.
  EXPECT_EQ(lines.at(32), boxBytes("|Total|    1|    0|    0|    0|    0|    0|    0|    0|    0|    0|"));
}

TEST_F(TimeOfDayDisplay, AMissingDatabaseFileLeavesTheEarlierDisplayAlone) {
  // Each pass takes away one file and puts it back at the end, so exactly one is absent at a time.
  // The order of the names does not matter.
  for (const char* missing : {"download.tlx", "upload.tlx", "doors.tlx", "calls.tlx", "messages.tlx"}) {
    SCOPED_TRACE(missing);
    // Written anew in each pass, so that a display damaged in one pass cannot affect the result of
    // the next.
    writeBytes(file("tod.txt"), "yesterday's display\r\n");
    std::filesystem::remove(file(missing));
    ConsoleCapture console;
    try {
      buildTimeOfDayDisplay("tallix.cfg", ReportPeriod{});
      // Reached only when nothing was thrown. ADD_FAILURE() records the failure and goes on, so
      // the remaining files are still tried.
      ADD_FAILURE() << "no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kFileNotFound);
    }
    EXPECT_EQ(readBytes(file("tod.txt")), "yesterday's display\r\n");
    writeBytes(file(missing), "");
  }
}

// The shell's "-t" option and menu choice T build the same display.
class TimeOfDayProgram : public TimeOfDayDisplay {
 protected:
  // The base SetUp() must run first: it empties all five files and would wipe out the two records
  // written here. The call and its door are in different hours, 21 and 22, so that each has a row
  // of its own.
  void SetUp() override {
    TimeOfDayDisplay::SetUp();
    writeBytes(file("calls.tlx"), crlf({callLine("93/01/15", "21:05", "00001")}));
    writeBytes(file("doors.tlx"), crlf({doorLine("93/01/15", "22:40")}));
  }

  // What both ways of starting the program must write. The call's only set flag is the fifth, so
  // hour 21 shows one call and one page. With a single call, both title dates are 01/15/93.
  static std::vector<std::string> expected() {
    return plainDisplay("01/15/93 to 01/15/93",
                        {{21, "|    1|    0|    0|    0|    0|    1|    0|    0|    0|    0|"},
                         {22, "|    0|    1|    0|    0|    0|    0|    0|    0|    0|    0|"}},
                        "|    1|    1|    0|    0|    0|    1|    0|    0|    0|    0|");
  }
};

TEST_F(TimeOfDayProgram, CommandLineOption) {
  // No date follows the option, so the program has to build the display without asking for a
  // period.
  ProgramResult result = runProgram(TALLIX_PROGRAM, {"-t"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("tod.txt")), boxFile(expected()));
}

TEST_F(TimeOfDayProgram, MenuChoice) {
  // The input is the menu choice in lower case, an empty line as the answer to the question for
  // the period, and X to leave the program.
  ProgramResult result = runProgram(TALLIX_PROGRAM, {}, dir(), "t\n\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("tod.txt")), boxFile(expected()));
}

TEST_F(TimeOfDayProgram, MissingDatabaseFileEndsTheProgram) {
  std::filesystem::remove(file("messages.tlx"));
  ProgramResult result = runProgram(TALLIX_PROGRAM, {"-t"}, dir());
  EXPECT_EQ(result.exitStatus, 2);
  // No display existed before this run, so a failed run must not leave a new or half-written one
  // behind.
  EXPECT_FALSE(std::filesystem::exists(file("tod.txt")));
}

}  // namespace
}  // namespace tallix::test
