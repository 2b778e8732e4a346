/*
 * Checks the table of counts per security level that is built from the five database files. The
 * fixture fills a scratch directory with a configuration and empty databases, a test overwrites
 * the files it needs, and build runs the job and hands back the display as raw bytes. Those bytes
 * are compared whole against a frame written in box notation, or cut down to the order of the
 * levels when only sorting or exclusion matters. One test calls the counting and row steps
 * directly, and the last ones run the whole program through its command line and its menu. Record
 * dates are year first, while the title and today's date are month first.
 */
#include "reports/security_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "reports/box_notation.h"
#include "reports/common/colour_file.h"
#include "shared/dates.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

// Database lines of one caller; `level` is the stored ten-column field.
std::string callLine(const std::string& date, const std::string& minutes, const std::string& flags,
                     const std::string& level) {
  // The qualified name is needed: a bare callLine would find this function itself. The five flag
  // characters after the fixed N stand, in order, for fast login, new files scan, packet upload,
  // packet download and sysop page, as writeLevels sets them one at a time.
  return test::callLine(
      {.date = date, .time = "12:00", .minutes = minutes, .flags = "N" + flags, .name = "John Doe", .level = level});
}
// Adds one to the download count of its level; the area is fixed because this display does not
// break its counts down by area.
std::string downloadLine(const std::string& date, const std::string& level) {
  return test::downloadLine({.date = date, .time = "12:00", .area = "3", .name = "John Doe", .level = level});
}
std::string uploadLine(const std::string& date, const std::string& level) {
  return test::uploadLine({.date = date, .time = "12:00", .file = "GAME.ZIP", .name = "John Doe", .level = level});
}
// The ten door minutes are fixed and go into no column: a level that only ran doors still shows
// 0:00, since the time column sums calls alone.
std::string doorLine(const std::string& date, const std::string& level) {
  return test::doorLine(
      {.date = date, .time = "12:00", .minutes = "10", .door = "7", .name = "John Doe", .level = level});
}
std::string messageLine(const std::string& date, const std::string& level) {
  return test::messageLine({.date = date, .time = "12:00", .name = "John Doe", .level = level});
}

// The stored form of a level: left-aligned in ten columns.
std::string level(const std::string& text) { return text + std::string(10 - text.size(), ' '); }

// Listed in the order in which the job reads them, which is also the order in which levels get
// their rows.
const std::vector<std::string> kDatabaseFiles{"download.tlx", "upload.tlx", "doors.tlx", "calls.tlx",
                                              "messages.tlx"};

// The job is given the bare name tallix.cfg, and writeLevels writes bare names too, so these tests
// count on the scratch directory being the current one.
class SecurityLevelDisplay : public ScratchDirTest {
 protected:
  // The day every period of these tests counts back from.
  static constexpr const char* kToday = "01/20/93";

  // The base class goes first because file() needs the scratch directory. Setting 24 holds the
  // name of the display file, the same name that build reads back.
  void SetUp() override {
    ScratchDirTest::SetUp();
    writeBytes(file("tallix.cfg"), ConfigLines().set(24, "security.txt").bytes());
    // An empty database is valid input but a missing one ends the job with a run-time error, so
    // all five must exist before any test calls build.
    for (const std::string& name : kDatabaseFiles) writeBytes(file(name), "");
  }

  // Runs the job once with the period counted back from kToday. A period of "7" leaves out records
  // of 93/01/12 and keeps those of 93/01/14; an unknown sort code leaves the rows in order of
  // first appearance.
  std::string build(const std::string& periodText, const std::string& sortCode) {
    ConsoleCapture console;
    buildSecurityLevelDisplay("tallix.cfg", resolvePeriod(periodText, kToday), sortCode);
    // Taken while the capture is still alive; the member outlives it, so a test can look at the
    // progress lines after build has returned.
    progress = console.output();
    return readBytes(file("security.txt"));
  }

  // The levels of the value rows, top to bottom, without their blanks.
  static std::vector<std::string> levelOrder(const std::string& display) {
    std::vector<std::string> lines = displayLines(display);
    std::vector<std::string> levels;
    // Seven lines stand before the rows (blank, title, blank, top edge, two headings, rule) and
    // four after them (rule, totals, bottom edge, blank). Adding 4 on the left keeps the unsigned
    // arithmetic from wrapping on a display of fewer than four lines.
    for (std::size_t i = 7; i + 4 < lines.size(); ++i) {
      // Column 0 is the frame and the next ten are the level. This holds for displays without
      // colours only, as colour codes would shift the columns.
      std::string cell = lines[i].substr(1, 10);
      // A level that fills all ten columns has no blank; find then gives npos and the whole cell
      // is kept. The level of ten blanks becomes an empty string.
      levels.push_back(cell.substr(0, cell.find(' ')));
    }
    return levels;
  }

  // Console text of the latest build; each further build replaces it.
  std::string progress;
};

// The call of level 100 on 93/01/12 lies before the period, so its 30 minutes and its flags are
// left out and 0:07 remains. Averages are truncated: 25 minutes in 2 calls show 12. The totals row
// divides its own sums, 32 minutes by 3 calls, and shows 10 instead of adding up the averages
// above it.
TEST_F(SecurityLevelDisplay, CountsEveryFileByLevelWithColours) {
  // With a colour file present the display carries codes, which show up as names in brackets
  // below. The heading and value colours run from 1 to 6 and start again at the seventh column.
  writeBytes(file("display.clr"), namedColourFile());
  // The first of these is before the period, so level 20 ends with 2 downloads out of its 3
  // records.
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/12", level("20")), downloadLine("93/01/14", level("20")),
                                         downloadLine("93/01/14", level("100")), downloadLine("93/01/15", level("20"))}));
  writeBytes(file("upload.tlx"), crlf({uploadLine("93/01/15", level("100"))}));
  // Level 5 only runs doors: it has no call, so no average and no time.
  writeBytes(file("doors.tlx"), crlf({doorLine("93/01/14", level("20")), doorLine("93/01/16", level("5"))}));
  // The last call, on 93/01/16, gives the end date; the first one inside the period, on 93/01/14,
  // gives the start date.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/12", " 30", "11111", level("100")),
                                      callLine("93/01/14", " 10", "11111", level("20")),
                                      callLine("93/01/15", "  7", "10101", level("100")),
                                      callLine("93/01/16", " 15", "00000", level("20"))}));
  // Newer than every call: the end date is still that of the last call.
  writeBytes(file("messages.tlx"), crlf({messageLine("93/01/15", level("100")), messageLine("93/01/15", level("20")),
                                         messageLine("93/01/19", level("100"))}));

  EXPECT_EQ(build("7", ""), boxFile({
      "(OPEN)",
      "(T)Security Level statistics for the period from 01/14/93 to 01/16/93",
      "(P)",
      "(F)[==========^=====^=====^====^====^====^====^====^====^====^=====^====^========]",
      "(F)|(H1) Security (F)|(H2) down(F)|(H3)  up (F)|(H4)fast(F)|(H5) new(F)|(H6) TC (F)|(H1) TC "
      "(F)|(H2)page(F)|(H3)msgs(F)|(H4)door(F)|(H5)total(F)|(H6) avg(F)|(H1)  total (F)|",
      "(F)|(H1)  Level   (F)|(H2) load(F)|(H3) load(F)|(H4) log(F)|(H5)file(F)|(H6) up (F)|(H1)down"
      "(F)|(H2)    (F)|(H3)    (F)|(H4) use(F)|(H5)calls(F)|(H6)mins(F)|(H1)  time  (F)|",
      "(F)<==========*=====*=====*====*====*====*====*====*====*====*=====*====*========>",
      // Text order of the stored levels: 100 comes before 20, and 5 last.
      "(F)|(D1)100       (F)|(D2)    1(F)|(D3)    1(F)|(D4)   1(F)|(D5)   0(F)|(D6)   1(F)|(D1)   0"
      "(F)|(D2)   1(F)|(D3)   2(F)|(D4)   0(F)|(D5)    1(F)|(D6)   7(F)|(D1)    0:07(F)|",
      "(F)|(D1)20        (F)|(D2)    2(F)|(D3)    0(F)|(D4)   1(F)|(D5)   1(F)|(D6)   1(F)|(D1)   1"
      "(F)|(D2)   1(F)|(D3)   1(F)|(D4)   1(F)|(D5)    2(F)|(D6)  12(F)|(D1)    0:25(F)|",
      "(F)|(D1)5         (F)|(D2)    0(F)|(D3)    0(F)|(D4)   0(F)|(D5)   0(F)|(D6)   0(F)|(D1)   0"
      "(F)|(D2)   0(F)|(D3)   0(F)|(D4)   1(F)|(D5)    0(F)|(D6)   0(F)|(D1)    0:00(F)|",
      "(F)<==========*=====*=====*====*====*====*====*====*====*====*=====*====*========>",
      "(F)|(D1)  Totals  (F)|(D2)    3(F)|(D3)    1(F)|(D4)   2(F)|(D5)   1(F)|(D6)   2(F)|(D1)   1"
      "(F)|(D2)   2(F)|(D3)   3(F)|(D4)   2(F)|(D5)    3(F)|(D6)  10(F)|(D1)    0:32(F)|",
      "(F){==========_=====_=====_====_====_====_====_====_====_====_=====_====_========}",
      "(CLOSE)",
  }));
  // Compared after build, which fills progress. The lines also pin the order of the passes, and
  // sorting comes after the last of them.
  EXPECT_EQ(progress,
            "building security stats...\nreading data files...\nreading downloads...\nreading uploads...\n"
            "reading doors...\nreading calls...\nreading messages...\nsorting...\nwriting output file...\n");
}

// A display without colours, in the box notation: the title, then the
// value rows and the totals row in the frame.
std::string plainDisplay(const std::string& title, const std::vector<std::string>& rows, const std::string& totals) {
  // The blank lines stand where the coloured display has nothing but codes. A change in the number
  // of lines before or after the rows must be carried over to levelOrder and to the tests that use
  // index 7.
  std::vector<std::string> lines{
      "",
      title,
      "",
      "[==========^=====^=====^====^====^====^====^====^====^====^=====^====^========]",
      "| Security | down|  up |fast| new| TC | TC |page|msgs|door|total| avg|  total |",
      "|  Level   | load| load| log|file| up |down|    |    | use|calls|mins|  time  |",
      "<==========*=====*=====*====*====*====*====*====*====*====*=====*====*========>",
  };
  // The rows go in before the closing rule and totals are appended; an empty list leaves the two
  // rules next to each other.
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.insert(lines.end(), {"<==========*=====*=====*====*====*====*====*====*====*====*=====*====*========>", totals,
                             "{==========_=====_=====_====_====_====_====_====_====_====_=====_====_========}", ""});
  return boxFile(lines);
}

// With no call in the period the start date stays empty, which leaves two blanks between "from"
// and "to". The message of 93/01/12 is later than the last call and yet does not move the end
// date. The average of no calls is shown as 0.
TEST_F(SecurityLevelDisplay, ANoCallPeriodShowsAnEmptyTable) {
  // The end date is that of the last call record, before the period or not.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/11", " 10", "11111", level("20"))}));
  writeBytes(file("messages.tlx"), crlf({messageLine("93/01/12", level("20"))}));
  EXPECT_EQ(build("7", "TC"),
            plainDisplay("Security Level statistics for the period from  to 01/11/93", {},
                         "|  Totals  |    0|    0|   0|   0|   0|   0|   0|   0|   0|    0|   0|    0:00|"));
}

// Only calls date the title: records of the other four files inside the
// period, before and after the calls pass, are counted but leave the start
// date empty when no call falls in the period.
TEST_F(SecurityLevelDisplay, OnlyCallsDateTheTitle) {
  // Four records inside the period, each from a different file, share level 20 and must land in
  // one row; the call of 93/01/11 is outside and adds neither a call nor minutes.
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", level("20"))}));
  writeBytes(file("upload.tlx"), crlf({uploadLine("93/01/15", level("20"))}));
  writeBytes(file("doors.tlx"), crlf({doorLine("93/01/16", level("20"))}));
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/11", " 10", "11111", level("20"))}));
  writeBytes(file("messages.tlx"), crlf({messageLine("93/01/17", level("20"))}));
  EXPECT_EQ(build("7", ""),
            plainDisplay("Security Level statistics for the period from  to 01/11/93",
                         {"|20        |    1|    1|   0|   0|   0|   0|   0|   1|   1|    0|   0|    0:00|"},
                         "|  Totals  |    1|    1|   0|   0|   0|   0|   0|   1|   1|    0|   0|    0:00|"));
}

// A call whose minutes cannot be read still counts as a call, so the average is 7 minutes over 2
// calls, shown as 3.
TEST_F(SecurityLevelDisplay, CallMinutesMustBeAWholeNumber) {
  // "  7" is seven minutes; "7  " has blanks after its digit and adds 0.
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/14", "  7", "00000", level("20")),
                                      callLine("93/01/14", "7  ", "00000", level("20"))}));
  EXPECT_EQ(displayLines(build("", "")).at(7),
            boxBytes("|20        |    0|    0|   0|   0|   0|   0|   0|   0|   0|    2|   3|    0:07|"));
}

// Each case replaces EXCLUDE.SEC and builds again from the same four calls. Lines are compared
// with the stored level as text over ten columns, so 020 does not match 20 and an empty line
// matches the blank level.
TEST_F(SecurityLevelDisplay, ExcludeSec) {
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/14", " 10", "00000", level("20")),
                                      callLine("93/01/14", " 10", "00000", level("100")),
                                      callLine("93/01/14", " 10", "00000", level("")),
                                      callLine("93/01/14", " 10", "00000", level("SYSOP"))}));
  // 35 lines: the 30th excludes 100; the 31st to 35th are never read.
  std::vector<std::string> thirtyFive;
  // These 29 names match no stored level; they only push the line with 100 to the last place that
  // is read.
  for (int i = 1; i <= 29; ++i) thirtyFive.push_back("x" + std::to_string(i));
  thirtyFive.insert(thirtyFive.end(), {"100", "20", "SYSOP", "", "5", "x35"});
  struct Case {
    std::string name;
    std::string excludeFile;
    std::vector<std::string> shown;
  };
  // The expected levels stand in the order of the calls because "X" is no sort code. The last case
  // has eleven characters: cut to ten it is SYSOP and five blanks, which is exactly the stored
  // form.
  for (const Case& c : std::vector<Case>{
           {"20 alone", crlf({"20"}), {"100", "", "SYSOP"}},
           {"20 with trailing blanks", crlf({"20      "}), {"100", "", "SYSOP"}},
           {"020 is another level", crlf({"020"}), {"20", "100", "", "SYSOP"}},
           {"an empty line excludes ten blanks", crlf({"100", ""}), {"20", "SYSOP"}},
           {"case counts", crlf({"sysop"}), {"20", "100", "", "SYSOP"}},
           {"only the first 30 lines", crlf(thirtyFive), {"20", "", "SYSOP"}},
           {"a level cut to ten characters", crlf({"SYSOP     X"}), {"20", "100", ""}},
       }) {
    SCOPED_TRACE(c.name);
    writeBytes(file("EXCLUDE.SEC"), c.excludeFile);
    EXPECT_EQ(levelOrder(build("", "X")), c.shown);
  }
}

// The title takes its start date from the call of level 20 before exclusion drops that call from
// the counts, so the title starts on 01/14/93 though the only row left has its first call a day
// later.
TEST_F(SecurityLevelDisplay, AnExcludedFirstCallStillDatesTheTitle) {
  writeBytes(file("EXCLUDE.SEC"), crlf({"20"}));
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/14", " 10", "00000", level("20")),
                                      callLine("93/01/15", " 10", "00000", level("30"))}));
  const std::vector<std::string> lines = displayLines(build("", ""));
  EXPECT_EQ(lines.at(1), "Security Level statistics for the period from 01/14/93 to 01/15/93");
  EXPECT_EQ(lines.at(7), boxBytes("|30        |    0|    0|   0|   0|   0|   0|   0|   0|   0|    1|  10|    0:10|"));
}

// Two levels, 20 met first. Each case gives level 10 one more of the count
// its code sorts by and nothing else more, so 10 comes first only when the
// code picks that count.
enum class Extra { kNone, kDownload, kUpload, kFast, kNew, kPacketUp, kPacketDown, kPage, kMessage, kDoor,
                   kCall, kAverage, kMinutes };

// Writes all five files anew, so nothing is left over from an earlier case. Before the extra, each
// level has one download, upload, door and message and two calls of 10 minutes, which makes 20
// minutes and an average of 10. Level 20 leads in every file, so a tie leaves it on top.
void writeLevels(Extra extra) {
  const std::string ten = level("10"), twenty = level("20");
  std::vector<std::string> downloads{downloadLine("93/01/14", twenty), downloadLine("93/01/14", ten)};
  std::vector<std::string> uploads{uploadLine("93/01/14", twenty), uploadLine("93/01/14", ten)};
  std::vector<std::string> doors{doorLine("93/01/14", twenty), doorLine("93/01/14", ten)};
  std::vector<std::string> messages{messageLine("93/01/14", twenty), messageLine("93/01/14", ten)};
  std::vector<std::string> calls{callLine("93/01/14", " 10", "00000", twenty),
                                 callLine("93/01/14", " 10", "00000", twenty)};
  std::string flags = "00000";
  // One entry for each call of level 10; its length is therefore the number of calls.
  std::vector<std::string> tenMinutes{" 10", " 10"};
  // The last three cases keep the call columns apart. Three calls in 20 minutes average 6, one
  // call of 20 minutes averages 20, and 21 minutes in two calls still average 10, so each of them
  // raises just one of the count, the average and the total.
  switch (extra) {
    case Extra::kNone: break;
    case Extra::kDownload: downloads.push_back(downloadLine("93/01/14", ten)); break;
    case Extra::kUpload: uploads.push_back(uploadLine("93/01/14", ten)); break;
    case Extra::kFast: flags = "10000"; break;
    case Extra::kNew: flags = "01000"; break;
    case Extra::kPacketUp: flags = "00100"; break;
    case Extra::kPacketDown: flags = "00010"; break;
    case Extra::kPage: flags = "00001"; break;
    case Extra::kMessage: messages.push_back(messageLine("93/01/14", ten)); break;
    case Extra::kDoor: doors.push_back(doorLine("93/01/14", ten)); break;
    // Three calls, the same 20 minutes: a lower average.
    case Extra::kCall: tenMinutes = {" 10", "  5", "  5"}; break;
    // One call of 20 minutes: the same time, fewer calls.
    case Extra::kAverage: tenMinutes = {" 20"}; break;
    // 21 minutes in two calls: the same truncated average of 10.
    case Extra::kMinutes: tenMinutes = {" 10", " 11"}; break;
  }
  // Only the first call carries the flag, so level 10 has a count of 1 against 0 for level 20 and
  // not one for each call.
  for (std::size_t i = 0; i < tenMinutes.size(); ++i)
    calls.push_back(callLine("93/01/14", tenMinutes[i], i == 0 ? flags : "00000", ten));
  writeBytes("download.tlx", crlf(downloads));
  writeBytes("upload.tlx", crlf(uploads));
  writeBytes("doors.tlx", crlf(doors));
  writeBytes("messages.tlx", crlf(messages));
  writeBytes("calls.tlx", crlf(calls));
}

// A code is accepted in all upper or all lower case. Mixed case, a trailing blank or an unknown
// text is no error: the rows stay as they were first met, 20 before 10. The empty code sorts by
// the text of the level, which puts 10 first without any larger count.
TEST_F(SecurityLevelDisplay, SortCodes) {
  const std::vector<std::string> tenFirst{"10", "20"}, firstMet{"20", "10"};
  struct Case {
    std::string code;
    Extra extra;
    std::vector<std::string> order;
  };
  for (const Case& c : std::vector<Case>{
           {"DL", Extra::kDownload, tenFirst}, {"dl", Extra::kDownload, tenFirst},
           {"Dl", Extra::kDownload, firstMet}, {"dL", Extra::kDownload, firstMet},
           {"UL", Extra::kUpload, tenFirst},   {"ul", Extra::kUpload, tenFirst},
           {"FL", Extra::kFast, tenFirst},     {"fl", Extra::kFast, tenFirst},
           {"NF", Extra::kNew, tenFirst},      {"nf", Extra::kNew, tenFirst},
           {"TU", Extra::kPacketUp, tenFirst}, {"tu", Extra::kPacketUp, tenFirst},
           {"TD", Extra::kPacketDown, tenFirst}, {"td", Extra::kPacketDown, tenFirst},
           {"P", Extra::kPage, tenFirst},      {"p", Extra::kPage, tenFirst},
           {"M", Extra::kMessage, tenFirst},   {"m", Extra::kMessage, tenFirst},
           {"G", Extra::kDoor, tenFirst},      {"g", Extra::kDoor, tenFirst},
           {"TC", Extra::kCall, tenFirst},     {"tc", Extra::kCall, tenFirst},
           {"Tc", Extra::kCall, firstMet},
           {"AV", Extra::kAverage, tenFirst},  {"av", Extra::kAverage, tenFirst},
           {"TM", Extra::kMinutes, tenFirst},  {"tm", Extra::kMinutes, tenFirst},
           // Equal counts keep their order of first appearance.
           {"TC", Extra::kNone, firstMet},
           {"", Extra::kNone, tenFirst},
           {"X", Extra::kDownload, firstMet},
           {"10", Extra::kDownload, firstMet},
           {"DL ", Extra::kDownload, firstMet},
       }) {
    SCOPED_TRACE("sort code \"" + c.code + "\"");
    // Must come before build, which reads the files just written.
    writeLevels(c.extra);
    EXPECT_EQ(levelOrder(build("", c.code)), c.order);
  }
}

// The files are written in the reverse of the order they are read in, so the result cannot come
// from the order of writing. Level 5 gets its row from the downloads; its upload later finds that
// row, and 4 comes second.
TEST_F(SecurityLevelDisplay, FirstAppearanceFollowsTheOrderOfTheFiles) {
  writeBytes(file("messages.tlx"), crlf({messageLine("93/01/14", level("1"))}));
  writeBytes(file("calls.tlx"), crlf({callLine("93/01/14", " 10", "00000", level("2"))}));
  writeBytes(file("doors.tlx"), crlf({doorLine("93/01/14", level("3"))}));
  writeBytes(file("upload.tlx"), crlf({uploadLine("93/01/14", level("4")), uploadLine("93/01/14", level("5"))}));
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", level("5"))}));
  EXPECT_EQ(levelOrder(build("", "x")), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
}

// The table holds 31 rows. A record whose level finds no room is left out of the totals as well:
// 32 calls and 2 messages go in, 31 calls and 1 message are shown.
TEST_F(SecurityLevelDisplay, ThirtyOneLevelsAtMost) {
  std::vector<std::string> calls;
  // One minute and all five flags for each call, so the flag columns, the calls and the minutes of
  // the totals row must all read 31.
  for (int i = 1; i <= 32; ++i) calls.push_back(callLine("93/01/14", "  1", "11111", level("L" + std::to_string(i))));
  writeBytes(file("calls.tlx"), crlf(calls));
  // The 32nd level finds no row in any later pass either.
  writeBytes(file("messages.tlx"), crlf({messageLine("93/01/14", level("L32")), messageLine("93/01/14", level("L31"))}));

  std::vector<std::string> expected;
  for (int i = 1; i <= 31; ++i) expected.push_back("L" + std::to_string(i));
  const std::string display = build("", "");
  std::vector<std::string> order = levelOrder(display);
  // The order is that of text, so L10 comes before L2. Sorting the names without padding gives the
  // same result because a blank sorts before a digit.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(order, expected);
  // Skips the 7 heading lines, the 31 rows and the rule below them.
  EXPECT_EQ(displayLines(display).at(7 + 31 + 1),
            boxBytes("|  Totals  |    0|    0|  31|  31|  31|  31|  31|   1|   0|   31|   1|    0:31|"));
}

// 2,200,000 calls of 999 minutes make 2,197,800,000 minutes, past what 32
// bits hold, whether in one level's row or only in the totals row. The
// calls are counted through the job's step for one call record, so that no
// file of 120 MB is needed.
TEST_F(SecurityLevelDisplay, MinutesPastThirtyTwoBitsAreShownWhole) {
  // The rows are compared in plain box notation, so the colours must be empty here.
  const ColourSet bars = readColourFile("");  // no colour file: the bars alone
  struct Case {
    std::string name;
    std::vector<std::string> levels;
    int callsPerLevel;
    std::vector<std::string> rows;
  };
  // 2,197,800,000 minutes are 36,630,000 hours exactly. Numbers wider than their column are
  // written in full and push the frame to the right instead of being cut.
  const std::string totals = "|  Totals  |    0|    0|   0|   0|   0|   0|   0|   0|   0|2200000| 999|36630000:00|";
  // In the second case each row holds 1,098,900,000 minutes, which a signed 32-bit number can
  // still hold; only their sum goes past its limit of 2,147,483,647.
  for (const Case& c : std::vector<Case>{
           {"one level", {"20"}, 2200000,
            {"|20        |    0|    0|   0|   0|   0|   0|   0|   0|   0|2200000| 999|36630000:00|"}},
           {"two levels", {"20", "30"}, 1100000,
            {"|20        |    0|    0|   0|   0|   0|   0|   0|   0|   0|1100000| 999|18315000:00|",
             "|30        |    0|    0|   0|   0|   0|   0|   0|   0|   0|1100000| 999|18315000:00|"}},
       }) {
    SCOPED_TRACE(c.name);
    std::vector<ActivityCounts> rows;
    ActivityCounts sum;
    for (const std::string& text : c.levels) {
      // The reference is used only until the next round, since growing the vector may move its
      // elements.
      ActivityCounts& row = rows.emplace_back();
      // Built once for each level, outside the counting loop, because the same record is counted
      // over and over.
      const std::string call = callLine("93/01/14", "999", "00000", level(text));
      for (int i = 0; i < c.callsPerLevel; ++i) countCall(row, call);
      // The totals come from the finished row, so this must follow the counting loop.
      addCounts(sum, row);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(levelValueRow(bars, level(c.levels[i]), rows[i]), boxBytes(c.rows[i]));
    // The label is ten columns wide, like a stored level, because it goes through the same row
    // function.
    EXPECT_EQ(levelValueRow(bars, "  Totals  ", sum), boxBytes(totals));
  }
}

// Takes away one database at a time. Whichever pass fails, the display of the previous run must
// still be there byte for byte, with no temporary file left beside it.
TEST_F(SecurityLevelDisplay, AMissingDatabaseFileKeepsThePreviousDisplay) {
  for (const std::string& missing : kDatabaseFiles) {
    SCOPED_TRACE(missing);
    writeBytes(file("security.txt"), "yesterday's display\r\n");
    std::filesystem::remove(file(missing));
    ConsoleCapture console;
    try {
      buildSecurityLevelDisplay("tallix.cfg", ReportPeriod{}, "");
      // Reached only when the job returns normally, so a missing file that goes unnoticed fails
      // the test.
      ADD_FAILURE() << "no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kFileNotFound);
    }
    EXPECT_EQ(readBytes(file("security.txt")), "yesterday's display\r\n");
    EXPECT_EQ(test::temporariesIn(dir()), std::vector<std::string>{});
    // Puts the file back empty, so that the next round lacks a single file again.
    writeBytes(file(missing), "");
  }
}

// The shell's "-s" option and menu choice S.
class SecurityLevelProgram : public SecurityLevelDisplay {
 protected:
  // The parent must run first: it writes the databases empty and would wipe the records added
  // here. Text order puts 100 before 20, while the one download puts 20 before 100, so the two
  // sort orders can be told apart.
  void SetUp() override {
    SecurityLevelDisplay::SetUp();
    writeBytes(file("calls.tlx"), crlf({callLine("93/01/14", " 10", "00000", level("20")),
                                        callLine("93/01/15", " 20", "01000", level("100"))}));
    writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", level("20"))}));
  }
  // The rows are taken in the order given; the totals do not depend on it: 2 calls and 30 minutes,
  // an average of 15.
  static std::vector<std::string> expected(const std::string& firstRow, const std::string& secondRow) {
    return {
        "",
        "Security Level statistics for the period from 01/14/93 to 01/15/93",
        "",
        "[==========^=====^=====^====^====^====^====^====^====^====^=====^====^========]",
        "| Security | down|  up |fast| new| TC | TC |page|msgs|door|total| avg|  total |",
        "|  Level   | load| load| log|file| up |down|    |    | use|calls|mins|  time  |",
        "<==========*=====*=====*====*====*====*====*====*====*====*=====*====*========>",
        firstRow,
        secondRow,
        "<==========*=====*=====*====*====*====*====*====*====*====*=====*====*========>",
        "|  Totals  |    1|    0|   0|   1|   0|   0|   0|   0|   0|    2|  15|    0:30|",
        "{==========_=====_=====_====_====_====_====_====_====_====_=====_====_========}",
        "",
    };
  }
  // The expected rows for the records written in SetUp, kept apart so that a test can pass them in
  // either order.
  const std::string level20 = "|20        |    1|    0|   0|   0|   0|   0|   0|   0|   0|    1|  10|    0:10|";
  const std::string level100 = "|100       |    0|    0|   0|   1|   0|   0|   0|   0|   0|    1|  20|    0:20|";
};

// Without a code the rows follow the text of the level, so 100 stands above 20.
TEST_F(SecurityLevelProgram, CommandLineOptionWithoutSortCodeSortsByLevel) {
  ProgramResult result = runProgram(TALLIX_PROGRAM, {"-s"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("security.txt")), boxFile(expected(level100, level20)));
}

// The code after the dashes selects the downloads, and level 20 has the only one, so the order is
// the reverse of that in the test before.
TEST_F(SecurityLevelProgram, CommandLineCodeIsUpperCased) {
  // "dl" becomes "DL" on the command line; a mixed-case code would not.
  ProgramResult result = runProgram(TALLIX_PROGRAM, {"-s--dl"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("security.txt")), boxFile(expected(level20, level100)));
}

// The answers are read in order from the input text: the menu choice, the number of the sort
// order, an empty line and the closing X. The second run takes a small s and overwrites the first
// display; as the expected order is reversed, a display left from the first run would not pass.
TEST_F(SecurityLevelProgram, MenuChoice) {
  // 13 sorts by level; 1 by downloads.
  ProgramResult result = runProgram(TALLIX_PROGRAM, {}, dir(), "S\n13\n\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("security.txt")), boxFile(expected(level100, level20)));
  result = runProgram(TALLIX_PROGRAM, {}, dir(), "s\n1\n\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("security.txt")), boxFile(expected(level20, level100)));
}

}  // namespace
}  // namespace tallix::test
