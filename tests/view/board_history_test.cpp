// The board's history: a small board whose figures were worked out by hand
// and written down as the JSON they give, the board without records, the
// top tables' cut at ten places, a database file that cannot be read, and
// random boards held against a plain twin of every rule (std::map and
// std::set, std::chrono for the calendar) and against their own files'
// line counts.
#include "view/board_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "platform/run_error.h"
#include "shared/numbers.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"
#include "view/board_json.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

// The board's database in the folder data/ of the scratch directory.
class BoardHistoryTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    // The base comes first: it creates the directory that dir() and file() name and makes it the
    // working directory, which is why json() can ask for a bare "tallix.cfg".
    ScratchDirTest::SetUp();
    fs::create_directories(dir() / "data");
    ConfigLines().set(1, "data\\").write(file("tallix.cfg"));
  }
  void write(const DatabaseFiles& files) { writeDatabase(dir() / "data", files); }
  std::string json(const FullDate& today) { return boardJson(readBoardFigures(readConfiguration("tallix.cfg"), today)); }
};

// A whole record cut short.
std::string cut(const std::string& line, std::size_t size) { return line.substr(0, size); }

// Today is 15 March 2000. The months run from November 1999 to March 2000:
// December has no record at all, and March a door run alone. John's first
// call stands last in calls.tlx; Amy is first seen in February; Jürgen
// fetches a file but never called. Jane and John tie at three calls, Amy
// and Börge at one (Amy's longer name has fewer aligning blanks, so the
// bytes as stored would put Börge first); three files tie at two
// downloads, ARCADE.ZIP with the longest name first. The door run of
// March is dated today, which counts. Passed over: in
// calls.tlx a short line, 29 February 1999, a day after today and the hour
// 24; in download.tlx month 13; in upload.tlx a short line; in
// messages.tlx the minute 61.
TEST_F(BoardHistoryTest, TheFiguresOfAHandMadeBoard) {
  // The database holds one byte for the letter, and the JSON is expected to give it as the two
  // UTF-8 bytes C3 96.
  const std::string borge = "B\x99RGE";
  // With a download and no call he is missing from the four callers and from topCallers, yet
  // README.TXT counts him as its one caller.
  const std::string jurgen = "J\x9ARGEN";
  // Twelve call lines less four passed over leave 8 calls, with 15 + 5 + 45 + 10 + 20 + 25 + 0 +
  // 30 = 150 minutes. John has 5 + 45 + 30 = 80 of them, Jane 15 + 20 + 0 = 35. The week begins on
  // Monday: 2 November 1999 and 29 February 2000 are Tuesdays and fill the second row, at the
  // hours 10 and 18. The last twelve months begin in April 1999, eleven months before March 2000.
  write({.calls = {callLine("99/11/20", "22:40", "15", "N00000", "JANE ROE"),
                   callLine("99/11/20", "23:05", "5", "N00000", "JOHN DOE"),
                   "00/01/05",
                   callLine("00/01/01", "00:30", "45", "N00000", "JOHN DOE"),
                   callLine("00/01/08", "14:00", "10", "N00000", borge),
                   callLine("99/02/29", "12:00", "10", "N00000", "JOHN DOE"),
                   callLine("00/01/09", "24:10", "10", "N00000", borge),
                   callLine("00/02/10", "09:20", "20", "N00000", "JANE ROE"),
                   callLine("00/02/10", "21:10", "25", "N00000", "AMY LATE"),
                   callLine("00/02/29", "18:45", "0", "N00000", "JANE ROE"),
                   callLine("00/03/16", "10:00", "10", "N00000", "JOHN DOE"),
                   callLine("99/11/02", "10:15", "30", "N00000", "JOHN DOE")},
         .messages = {messageLine({.date = "99/11/02", .time = "10:15", .name = "JOHN DOE"}),
                      messageLine({.date = "00/01/01", .time = "00:30", .name = "JOHN DOE"}),
                      messageLine({.date = "00/02/10", .time = "09:20", .name = "JANE ROE"}),
                      messageLine({.date = "00/02/10", .time = "12:61", .name = "JANE ROE"})},
         .doors = {doorLine({.date = "99/11/20", .time = "22:50", .name = "JANE ROE"}),
                   doorLine({.date = "00/02/10", .time = "21:30", .name = "AMY LATE"}),
                   doorLine({.date = "00/03/15", .time = "08:00", .name = "AMY LATE"})},
         .uploads = {uploadLine({.date = "99/11/20", .time = "22:40", .name = "JANE ROE"}),
                     uploadLine({.date = "00/02/10", .time = "21:10", .name = "AMY LATE"}),
                     cut(uploadLine({.date = "00/02/10", .time = "21:10", .name = "AMY LATE"}), 40)},
         .downloads = {downloadLine({.date = "99/11/02", .time = "10:15", .file = "GAME.ZIP", .name = "JOHN DOE"}),
                       downloadLine({.date = "99/11/20", .time = "22:40", .file = "GAME.ZIP", .name = "JANE ROE"}),
                       downloadLine({.date = "99/11/20", .time = "22:40", .file = "DOOM.ZIP", .name = "JANE ROE"}),
                       downloadLine({.date = "00/13/01", .time = "10:00", .file = "GAME.ZIP", .name = "JOHN DOE"}),
                       downloadLine({.date = "00/01/01", .time = "00:30", .file = "DOOM.ZIP", .name = "JOHN DOE"}),
                       downloadLine({.date = "00/02/10", .time = "21:10", .file = "ARCADE.ZIP", .name = "AMY LATE"}),
                       downloadLine({.date = "00/02/10", .time = "21:10", .file = "ARCADE.ZIP", .name = "AMY LATE"}),
                       downloadLine({.date = "00/02/11", .time = "08:00", .file = "README.TXT", .name = jurgen})}});
  // This month holds a door run alone, so each of February's counts fell
  // by 100%; March 1999 has no record to hold it against. Every record
  // lies in the last twelve months.
  EXPECT_EQ(json({2000, 3, 15}),
            "{\n"
            "  \"version\": 1,\n"
            "  \"board\": {\"first\": \"1999-11-02\", \"last\": \"2000-02-29\", \"calls\": 8, \"callers\": 4, "
            "\"minutes\": 150, \"downloads\": 7, \"uploads\": 2, \"messages\": 3, \"doorRuns\": 3},\n"
            "  \"thisMonth\": {\"month\": \"2000-03\", \"calls\": 0, \"callers\": 0, \"newCallers\": 0, "
            "\"downloads\": 0, \"messages\": 0},\n"
            "  \"monthBefore\": {\"month\": \"2000-02\", \"calls\": 3, \"callers\": 2, \"newCallers\": 1, "
            "\"downloads\": 3, \"messages\": 1, \"change\": {\"calls\": -100, \"callers\": -100, "
            "\"newCallers\": -100, \"downloads\": -100, \"messages\": -100}},\n"
            "  \"yearBefore\": {\"month\": \"1999-03\", \"calls\": 0, \"callers\": 0, \"newCallers\": 0, "
            "\"downloads\": 0, \"messages\": 0, \"change\": {\"calls\": null, \"callers\": null, "
            "\"newCallers\": null, \"downloads\": null, \"messages\": null}},\n"
            "  \"months\": [\n"
            "    {\"month\": \"1999-11\", \"calls\": 3, \"callers\": 2, \"newCallers\": 2, \"minutes\": 50, "
            "\"downloads\": 3, \"uploads\": 1, \"messages\": 1, \"doorRuns\": 1},\n"
            "    {\"month\": \"1999-12\", \"calls\": 0, \"callers\": 0, \"newCallers\": 0, \"minutes\": 0, "
            "\"downloads\": 0, \"uploads\": 0, \"messages\": 0, \"doorRuns\": 0},\n"
            "    {\"month\": \"2000-01\", \"calls\": 2, \"callers\": 2, \"newCallers\": 1, \"minutes\": 55, "
            "\"downloads\": 1, \"uploads\": 0, \"messages\": 1, \"doorRuns\": 0},\n"
            "    {\"month\": \"2000-02\", \"calls\": 3, \"callers\": 2, \"newCallers\": 1, \"minutes\": 45, "
            "\"downloads\": 3, \"uploads\": 1, \"messages\": 1, \"doorRuns\": 1},\n"
            "    {\"month\": \"2000-03\", \"calls\": 0, \"callers\": 0, \"newCallers\": 0, \"minutes\": 0, "
            "\"downloads\": 0, \"uploads\": 0, \"messages\": 0, \"doorRuns\": 1}\n"
            "  ],\n"
            "  \"hours\": [1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1],\n"
            "  \"week\": [\n"
            "    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],\n"
            "    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0],\n"
            "    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],\n"
            "    [0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0],\n"
            "    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],\n"
            "    [1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1],\n"
            "    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n"
            "  ],\n"
            "  \"topCallers\": [\n"
            "    {\"name\": \"JANE ROE\", \"calls\": 3, \"minutes\": 35, \"downloads\": 2},\n"
            "    {\"name\": \"JOHN DOE\", \"calls\": 3, \"minutes\": 80, \"downloads\": 2},\n"
            "    {\"name\": \"AMY LATE\", \"calls\": 1, \"minutes\": 25, \"downloads\": 2},\n"
            "    {\"name\": \"B\xC3\x96RGE\", \"calls\": 1, \"minutes\": 10, \"downloads\": 0}\n"
            "  ],\n"
            "  \"topFiles\": [\n"
            "    {\"name\": \"ARCADE.ZIP\", \"downloads\": 2, \"callers\": 1},\n"
            "    {\"name\": \"DOOM.ZIP\", \"downloads\": 2, \"callers\": 2},\n"
            "    {\"name\": \"GAME.ZIP\", \"downloads\": 2, \"callers\": 2},\n"
            "    {\"name\": \"README.TXT\", \"downloads\": 1, \"callers\": 1}\n"
            "  ],\n"
            "  \"last12Months\": {\n"
            "    \"from\": \"1999-04\",\n"
            "    \"to\": \"2000-03\",\n"
            "    \"topCallers\": [\n"
            "      {\"name\": \"JANE ROE\", \"calls\": 3, \"minutes\": 35, \"downloads\": 2},\n"
            "      {\"name\": \"JOHN DOE\", \"calls\": 3, \"minutes\": 80, \"downloads\": 2},\n"
            "      {\"name\": \"AMY LATE\", \"calls\": 1, \"minutes\": 25, \"downloads\": 2},\n"
            "      {\"name\": \"B\xC3\x96RGE\", \"calls\": 1, \"minutes\": 10, \"downloads\": 0}\n"
            "    ],\n"
            "    \"topFiles\": [\n"
            "      {\"name\": \"ARCADE.ZIP\", \"downloads\": 2, \"callers\": 1},\n"
            "      {\"name\": \"DOOM.ZIP\", \"downloads\": 2, \"callers\": 2},\n"
            "      {\"name\": \"GAME.ZIP\", \"downloads\": 2, \"callers\": 2},\n"
            "      {\"name\": \"README.TXT\", \"downloads\": 1, \"callers\": 1}\n"
            "    ]\n"
            "  },\n"
            "  \"skipped\": {\"calls\": 4, \"downloads\": 1, \"uploads\": 1, \"messages\": 1, \"doorRuns\": 0}\n"
            "}\n");
}

// Today is 1 January 2000, so the month before and the start of the twelve months both lie across
// the turn of the year: 1999-12 and 1999-02. The board is read twice, first with an empty data
// folder and then with files that hold nothing to count.
TEST_F(BoardHistoryTest, ABoardWithoutADatabaseFileHasNoDaysAndEveryCountZero) {
  // Used eight times, for the hours of the day and for the seven weekdays.
  const std::string zeros = "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]";
  // A change is null, not 0, when the earlier month has a count of zero, because there is nothing
  // to take a percentage of.
  const std::string noChange =
      "{\"calls\": null, \"callers\": null, \"newCallers\": null, \"downloads\": null, \"messages\": null}";
  const std::string expected =
      "{\n"
      "  \"version\": 1,\n"
      "  \"board\": {\"first\": null, \"last\": null, \"calls\": 0, \"callers\": 0, \"minutes\": 0, "
      "\"downloads\": 0, \"uploads\": 0, \"messages\": 0, \"doorRuns\": 0},\n"
      "  \"thisMonth\": {\"month\": \"2000-01\", \"calls\": 0, \"callers\": 0, \"newCallers\": 0, "
      "\"downloads\": 0, \"messages\": 0},\n"
      "  \"monthBefore\": {\"month\": \"1999-12\", \"calls\": 0, \"callers\": 0, \"newCallers\": 0, "
      "\"downloads\": 0, \"messages\": 0, \"change\": " + noChange + "},\n"
      "  \"yearBefore\": {\"month\": \"1999-01\", \"calls\": 0, \"callers\": 0, \"newCallers\": 0, "
      "\"downloads\": 0, \"messages\": 0, \"change\": " + noChange + "},\n"
      "  \"months\": [],\n"
      "  \"hours\": " + zeros + ",\n"
      "  \"week\": [\n" +
      "    " + zeros + ",\n" + "    " + zeros + ",\n" + "    " + zeros + ",\n" + "    " + zeros + ",\n" +
      "    " + zeros + ",\n" + "    " + zeros + ",\n" + "    " + zeros + "\n" +
      "  ],\n"
      "  \"topCallers\": [],\n"
      "  \"topFiles\": [],\n"
      "  \"last12Months\": {\n"
      "    \"from\": \"1999-02\",\n"
      "    \"to\": \"2000-01\",\n"
      "    \"topCallers\": [],\n"
      "    \"topFiles\": []\n"
      "  },\n"
      "  \"skipped\": {\"calls\": 0, \"downloads\": 0, \"uploads\": 0, \"messages\": 0, \"doorRuns\": 0}\n"
      "}\n";
  EXPECT_EQ(json({2000, 1, 1}), expected);
  // Files that are there but empty, or hold only lines passed over, are the same board.
  write({.calls = {"00/01/01"}, .messages = {}, .doors = {}, .uploads = {}, .downloads = {}});
  // The one line is too short for a call and shows up as skipped. The pattern begins with the key
  // "skipped" because the board and the months compared with this one hold a "calls": 0 of their
  // own, which must stay.
  EXPECT_EQ(json({2000, 1, 1}), std::regex_replace(expected, std::regex("\"skipped\": \\{\"calls\": 0"),
                                                   "\"skipped\": {\"calls\": 1"));
}

// K leads with two calls and nine of the other eleven callers follow by name, so J and L fall off.
// Among the files all twelve tie at one download, so K.ZIP and L.ZIP fall off instead.
TEST_F(BoardHistoryTest, TheTopTablesKeepTenPlacesOrderedByName) {
  // Twelve callers with one call and one download each, of twelve files;
  // "K" alone calls twice and leads.
  DatabaseFiles files;
  // Neither sorted nor all of one length. The names are stored with blanks in front, so in order
  // of the stored bytes BB and CCC would come after all the single letters; the expected order has
  // them right after A.
  const std::vector<std::string> names = {"L", "BB", "A", "CCC", "H", "I", "D", "J", "E", "F", "G", "K"};
  for (const std::string& name : names) {
    files.calls.push_back(callLine("99/01/02", name));
    files.downloads.push_back(downloadLine("99/01/02", name + ".ZIP", "1", name));
  }
  files.calls.push_back(callLine("99/01/03", "K"));
  write(files);
  // The figures are looked at directly, as the order of the names is all that matters here.
  const BoardFigures figures = readBoardFigures(readConfiguration("tallix.cfg"), {1999, 12, 31});
  std::vector<std::string> callers, topFiles;
  for (const TopCaller& c : figures.topCallers) callers.push_back(c.name);
  for (const TopFile& f : figures.topFiles) topFiles.push_back(f.name);
  EXPECT_EQ(callers, (std::vector<std::string>{"K", "A", "BB", "CCC", "D", "E", "F", "G", "H", "I"}));
  EXPECT_EQ(topFiles, (std::vector<std::string>{"A.ZIP", "BB.ZIP", "CCC.ZIP", "D.ZIP", "E.ZIP", "F.ZIP", "G.ZIP",
                                                "H.ZIP", "I.ZIP", "J.ZIP"}));
}

TEST_F(BoardHistoryTest, ADatabaseFileThatCannotBeReadIsTheRunTimeError) {
  // A folder takes the place of the calls file, so the path exists and yet cannot be read as a
  // file.
  fs::create_directories(dir() / "data" / "calls.tlx");
  // Stays 0 when no RunError is thrown, so a read that passes quietly is told apart from the
  // expected error.
  int code = 0;
  try {
    readBoardFigures(readConfiguration("tallix.cfg"), {2000, 1, 1});
  } catch (const RunError& error) {
    code = error.code;
  }
  EXPECT_EQ(code, kAccessDenied);
}

TEST_F(BoardHistoryTest, NamesAreUtf8WithTheirControlCharactersEscaped) {
  DatabaseFiles files;
  files.calls = {callLine("99/01/02", "<b>&\""), callLine("99/01/02", "TAB\tBACK\\SLASH")};
  write(files);
  const std::string text = json({1999, 12, 31});
  EXPECT_NE(text.find("{\"name\": \"<b>&\\\"\", \"calls\": 1"), std::string::npos) << text;
  EXPECT_NE(text.find("{\"name\": \"TAB\\u0009BACK\\\\SLASH\", \"calls\": 1"), std::string::npos) << text;
}

// ---- Random boards ----

// The five files of a random board, its lines each ended by CR LF: some two
// thousand calls over three years across 1999 and 2000 by callers of whom a
// few call most, transfers of popular files and of a tail of files fetched
// once, stretches of the calls in the wrong order (as when an old log is
// imported late), and now and then a line to pass over.
struct RandomBoard {
  DatabaseFiles files;
  // The generated days run on to 18 April 2001, so the last 40 of the 2000 calls are dated after
  // today and have to be passed over.
  FullDate today{2001, 3, 31};
};

// For 0 to 99, as the date and time columns need: 5 gives "05".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

RandomBoard randomBoard(unsigned seed) {
  // This generator gives the same sequence for a seed in every standard library, and `below` takes
  // a plain remainder of it. A seed named in a failure message therefore builds the same board
  // again.
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> callers;
  // The letters repeat after 26, and the number keeps those names apart: i = 1 gives "B CALLER 1"
  // and i = 27 gives "B CALLER 9". The name at 7 has a byte outside ASCII, so the conversion to
  // UTF-8 is covered too.
  for (int i = 0; i < 60; ++i)
    callers.push_back(i == 7 ? "C\x81RT" : std::string(1, static_cast<char>('A' + i % 26)) + " CALLER " +
                                              std::to_string(i / 26 * 7 + i % 5));
  // The smaller of two draws favours the front of the list: the first caller comes up 119 times in
  // 3600, the last one once.
  auto caller = [&] { return callers[static_cast<std::size_t>(std::min(below(60), below(60)))]; };
  auto file = [&] {
    // Half of the draws fall on twelve popular names and the rest on a hundred thousand. The top
    // table thus gets real leaders, and many files have a single download.
    return below(2) ? "POP" + std::to_string(below(12)) + ".ZIP" : "T" + std::to_string(random() % 100000) + ".ZIP";
  };
  // A date, now and then one that is no real date, or after today.
  auto date = [&](int day) {
    // Day 0 is 1 November 1998. Going through sys_days lets the calendar carry over months and the
    // leap day of 2000.
    const auto ymd = std::chrono::year_month_day(std::chrono::sys_days(std::chrono::year(1998) / 11 / 1) +
                                                 std::chrono::days(day));
    std::string text = twoDigits(static_cast<int>(ymd.year()) % 100) + "/" +
                       twoDigits(static_cast<int>(static_cast<unsigned>(ymd.month()))) + "/" +
                       twoDigits(static_cast<int>(static_cast<unsigned>(ymd.day())));
    // Four values in 80, so about one date in twenty is replaced: by a day that 1999 did not have,
    // a thirteenth month, a letter among the digits, or the day after today.
    switch (below(80)) {
      case 0: return std::string("99/02/29");
      case 1: return std::string("00/13/01");
      case 2: return std::string("9a/01/01");
      case 3: return std::string("01/04/01");  // after today
      default: return text;
    }
  };
  auto time = [&] {
    switch (below(90)) {
      case 0: return std::string("24:00");
      case 1: return std::string("12:7x");
      default: return twoDigits(below(24)) + ":" + twoDigits(below(60));
    }
  };
  auto minutes = [&] {
    // Odd minutes do not make a line one to pass over. plainFigures checks width, date and time
    // only and adds whatever readWholeNumber gives for these.
    switch (below(40)) {
      case 0: return std::string("-1");
      case 1: return std::string("ab");
      case 2: return std::string("");
      default: return std::to_string(below(120));
    }
  };
  // At most 29 characters are left, fewer than the 47 of the shortest record, so a cut line is
  // passed over in any of the files.
  auto maybeCut = [&](std::string line) { return below(60) == 0 ? line.substr(0, static_cast<std::size_t>(below(30))) : line; };

  RandomBoard board;
  DatabaseFiles& f = board.files;
  std::vector<int> days;
  // Spreads 2000 calls evenly over 900 days in rising order: the calls 0, 1 and 2 fall on day 0,
  // the call 3 on day 1, the last on day 899.
  for (int i = 0; i < 2000; ++i) days.push_back(i * 900 / 2000);
  // Stretches in the wrong order: a later stretch before an earlier one.
  if (seed % 2 == 1)
    for (int k = 0; k < 3; ++k) {
      // `at` is at most 1799, so the stretch of 200 ends within the 2000 entries. Its second
      // hundred, some 45 days of calls, is moved before its first.
      const int at = below(1800);
      std::rotate(days.begin() + at, days.begin() + at + 100, days.begin() + at + 200);
    }
  for (const int day : days) {
    // Drawn once for the round, so a call and its transfers and messages share date, time and
    // caller. A door run draws a time of its own.
    const std::string d = date(day), t = time(), name = caller();
    f.calls.push_back(maybeCut(callLine({.date = d, .time = t, .minutes = minutes(), .name = name})));
    for (int n = below(3); n > 0; --n)
      f.downloads.push_back(maybeCut(downloadLine({.date = d, .time = t, .file = file(), .name = name})));
    if (below(3) == 0) f.uploads.push_back(maybeCut(uploadLine({.date = d, .time = t, .name = name})));
    if (below(2) == 0) f.messages.push_back(maybeCut(messageLine({.date = d, .time = t, .name = name})));
    if (below(3) == 0) f.doors.push_back(maybeCut(doorLine({.date = d, .time = time(), .name = name})));
  }
  // A downloader who never called.
  f.downloads.push_back(downloadLine({.date = "00/06/01", .file = "POP1.ZIP", .name = "NEVER CALLED"}));
  return board;
}

// Every rule once more, plainly: the record widths, the calendar of
// std::chrono, maps and sets for everything distinct.
// With `recentOnly`, the records of the last twelve months alone.
BoardFigures plainFigures(const DatabaseFiles& files, const FullDate& today, bool recentOnly = false) {
  using namespace std::chrono;
  // The time of a line that counts. Minutes are checked in stampOf but not kept, because no figure
  // needs them.
  struct Stamp {
    year_month_day day;
    int month;  // since January 1980
    int hour;
  };
  // Reads the date from the columns 0 to 7 and the time from 8 to 12 with nothing between, as in
  // "99/11/0210:15". It looks at column 12 without asking for the length, so `each` calls it only
  // for lines of full width.
  auto stampOf = [&](const std::string& line) -> std::optional<Stamp> {
    auto digits = [&](std::size_t at) {
      // The casts are needed because isdigit is not defined for negative values, which bytes from
      // 0x80 up can be as plain char. -1 stands for anything but two digits.
      return std::isdigit(static_cast<unsigned char>(line[at])) && std::isdigit(static_cast<unsigned char>(line[at + 1]))
                 ? (line[at] - '0') * 10 + (line[at + 1] - '0')
                 : -1;
    };
    if (line[2] != '/' || line[5] != '/' || line[10] != ':') return std::nullopt;
    const int yy = digits(0), mm = digits(3), dd = digits(6), hh = digits(8), mi = digits(11);
    if (yy < 0 || mm < 0 || dd < 0 || hh < 0 || hh > 23 || mi < 0 || mi > 59) return std::nullopt;
    // Years from 80 to 99 belong to the 1900s and those from 00 to 79 to the 2000s.
    const year_month_day day{year(yy >= 80 ? 1900 + yy : 2000 + yy), month(static_cast<unsigned>(mm)),
                             std::chrono::day(static_cast<unsigned>(dd))};
    // ok() knows the leap years, so 29 February passes for 2000 and not for 1999. Today itself
    // still counts; the day after does not.
    if (!day.ok() || day > year_month_day{year(today.year), month(static_cast<unsigned>(today.month)),
                                          std::chrono::day(static_cast<unsigned>(today.day))})
      return std::nullopt;
    // January 1980 is 0 and March 2000 is 20 * 12 + 2 = 242. With one running number, going back
    // twelve months is a plain subtraction across years.
    return Stamp{day, (static_cast<int>(day.year()) - 1980) * 12 + static_cast<int>(static_cast<unsigned>(day.month())) - 1, hh};
  };
  // The names stand at the right of their columns with blanks in front. In a field of blanks
  // nothing is found, and the smaller value then gives an empty name where substr would otherwise
  // throw.
  auto trimmed = [](const std::string& field) { return field.substr(std::min(field.find_first_not_of(' '), field.size())); };

  BoardFigures figures;
  figures.today = today;
  const int thisMonth = (today.year - 1980) * 12 + today.month - 1;
  std::map<int, MonthFigures> months;
  struct Caller {
    std::int64_t calls = 0, minutes = 0, downloads = 0;
    // Larger than any month number, so the first call sets it. A caller with downloads alone keeps
    // this value and must not be used as a month; the test for zero calls below sees to that.
    int firstMonth = 1 << 30;
  };
  std::map<std::string, Caller> callers;
  // One entry for a caller in a month, so that several calls in a month count as one caller there.
  std::set<std::pair<std::string, int>> callerMonths;
  std::map<std::string, std::int64_t> fileDownloads;
  std::map<std::string, std::set<std::string>> fileCallers;
  // The lines of one file that count, with their stamps; the others are counted as skipped.
  auto each = [&](const std::vector<std::string>& lines, std::size_t width, DatabaseFileKind kind, auto count) {
    for (const std::string& line : lines) {
      const std::optional<Stamp> stamp = line.size() < width ? std::nullopt : stampOf(line);
      // For March 2001, number 254, the months from 243 on remain, which is April 2000 to March
      // 2001. An older line is left out without being counted as skipped, since nothing is wrong
      // with it.
      if (stamp && recentOnly && stamp->month <= thisMonth - 12) continue;
      if (!stamp) {
        ++figures.skipped[indexOf(kind)];
        continue;
      }
      // Looking the month up creates it with zeros, so a month with nothing but a door run is
      // listed as well.
      count(line, *stamp, months[stamp->month]);
    }
  };
  each(files.calls, 52, DatabaseFileKind::calls, [&](const std::string& line, const Stamp& s, MonthFigures& m) {
    // The field is kept with its blanks as the key; they come off only when the top tables are
    // made.
    const std::string name = line.substr(22, 20);
    const std::int64_t minutes = readWholeNumber(line.substr(13, 3), INT32_MIN, INT32_MAX);
    ++m.calls;
    ++figures.calls;
    m.minutes += minutes;
    figures.minutes += minutes;
    ++figures.hours[static_cast<std::size_t>(s.hour)];
    // The ISO number runs from 1 for Monday to 7 for Sunday; less one it is the row, so a Tuesday
    // goes to row 1.
    const unsigned weekday = std::chrono::weekday(sys_days(s.day)).iso_encoding() - 1;
    ++figures.week[weekday][static_cast<std::size_t>(s.hour)];
    const FullDate date{static_cast<int>(s.day.year()), static_cast<int>(static_cast<unsigned>(s.day.month())),
                        static_cast<int>(static_cast<unsigned>(s.day.day()))};
    // Compared on every line, because neither the first nor the last line of the file need hold
    // the earliest or latest day.
    if (!figures.firstCall || date < *figures.firstCall) figures.firstCall = date;
    if (!figures.lastCall || date > *figures.lastCall) figures.lastCall = date;
    Caller& c = callers[name];
    ++c.calls;
    c.minutes += minutes;
    c.firstMonth = std::min(c.firstMonth, s.month);
    // insert reports true only for a pair not seen before, so the month gains a caller at the
    // first call alone.
    if (callerMonths.insert({name, s.month}).second) ++m.callers;
  });
  each(files.downloads, 78, DatabaseFileKind::downloads, [&](const std::string& line, const Stamp&, MonthFigures& m) {
    ++m.downloads;
    ++figures.downloads;
    const std::string name = line.substr(48, 20), fileName = line.substr(23, 12);
    // This also makes an entry for someone who never called. It keeps zero calls and is left out
    // wherever callers are counted or ranked.
    ++callers[name].downloads;
    ++fileDownloads[fileName];
    fileCallers[fileName].insert(name);
  });
  each(files.uploads, 74, DatabaseFileKind::uploads, [&](const std::string&, const Stamp&, MonthFigures& m) {
    ++m.uploads;
    ++figures.uploads;
  });
  each(files.messages, 47, DatabaseFileKind::messages, [&](const std::string&, const Stamp&, MonthFigures& m) {
    ++m.messages;
    ++figures.messages;
  });
  each(files.doors, 48, DatabaseFileKind::doors, [&](const std::string&, const Stamp&, MonthFigures& m) {
    ++m.doorRuns;
    ++figures.doorRuns;
  });

  for (const auto& [name, c] : callers) {
    if (c.calls == 0) continue;
    ++figures.callers;
    // A caller is new in one month only, that of the earliest call by date and not by place in the
    // file. The month exists already, as that call created it.
    ++months[c.firstMonth].newCallers;
  }
  if (!months.empty())
    for (int m = months.begin()->first; m <= months.rbegin()->first; ++m) {
      figures.months.push_back(months[m]);
      figures.months.back().year = 1980 + m / 12;
      figures.months.back().month = m % 12 + 1;
    }
  std::vector<TopCaller> topCallers;
  for (const auto& [name, c] : callers)
    if (c.calls > 0) topCallers.push_back({trimmed(name), c.calls, c.minutes, c.downloads});
  // Ties go by the name without its blanks, which is why trimming comes before sorting.
  std::sort(topCallers.begin(), topCallers.end(),
            [](const TopCaller& a, const TopCaller& b) { return a.calls != b.calls ? a.calls > b.calls : a.name < b.name; });
  // The smaller of the two sizes, because resize would otherwise fill a short table with empty
  // entries.
  topCallers.resize(std::min<std::size_t>(topCallers.size(), 10));
  figures.topCallers = topCallers;
  std::vector<TopFile> topFiles;
  for (const auto& [name, n] : fileDownloads)
    topFiles.push_back({trimmed(name), n, static_cast<std::int64_t>(fileCallers[name].size())});
  std::sort(topFiles.begin(), topFiles.end(), [](const TopFile& a, const TopFile& b) {
    return a.downloads != b.downloads ? a.downloads > b.downloads : a.name < b.name;
  });
  topFiles.resize(std::min<std::size_t>(topFiles.size(), 10));
  figures.topFiles = topFiles;
  // Goes one level deep: the inner run has recentOnly set and does not come here again. Its counts
  // hold the twelve months alone, so the order may differ from that of the whole board.
  if (!recentOnly) {
    const BoardFigures recent = plainFigures(files, today, true);
    figures.recentTopCallers = recent.topCallers;
    figures.recentTopFiles = recent.topFiles;
  }
  return figures;
}

TEST_F(BoardHistoryTest, RandomBoardsGiveThePlainTwinsFigures) {
  // The odd seeds have stretches of calls out of order, the even ones have them in order. Both
  // sides go through boardJson, so a mismatch shows as a difference in the text.
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const RandomBoard board = randomBoard(seed);
    write(board.files);
    EXPECT_EQ(json(board.today), boardJson(plainFigures(board.files, board.today))) << "seed " << seed;
  }
}

// The numbers of `key` in the lines of the JSON that begin with `start`.
std::vector<std::int64_t> numbersOf(const std::string& json, const std::string& start, const std::string& key) {
  std::vector<std::int64_t> numbers;
  // The quote before the key keeps "callers" from matching inside "newCallers". A line gives one
  // number at most, its first match.
  const std::regex pattern("\"" + key + "\": (-?[0-9]+)");
  std::istringstream lines(json);
  for (std::string line; std::getline(lines, line);) {
    // Takes a line only when it begins with `start`, leading blanks included.
    if (line.rfind(start, 0) != 0) continue;
    std::smatch match;
    if (std::regex_search(line, match, pattern)) numbers.push_back(std::stoll(match[1]));
  }
  return numbers;
}

std::int64_t sum(const std::vector<std::int64_t>& numbers) {
  std::int64_t total = 0;
  for (const std::int64_t n : numbers) total += n;
  return total;
}

TEST_F(BoardHistoryTest, TheJsonsSumsAgreeWithTheFiles) {
  // An odd seed, so this board has its out of order stretches too.
  const RandomBoard board = randomBoard(11);
  write(board.files);
  const std::string text = json(board.today);
  // The four blanks matter: the lines of "months" begin so, while those of this month and the
  // months compared with it have two blanks and another key, and would be added twice.
  const std::string month = "    {\"month\"", boardLine = "  \"board\"", skipped = "  \"skipped\"";
  // What each file holds, less what was passed over, is in the months and
  // in the board's total.
  struct FileSum {
    // A reference into `board`, which lives to the end of the test; the lines are not copied.
    const std::vector<std::string>& lines;
    const char* monthKey;
    const char* skippedKey;
  };
  for (const FileSum& f : {FileSum{board.files.calls, "calls", "calls"},
                           FileSum{board.files.downloads, "downloads", "downloads"},
                           FileSum{board.files.uploads, "uploads", "uploads"},
                           FileSum{board.files.messages, "messages", "messages"},
                           FileSum{board.files.doors, "doorRuns", "doorRuns"}}) {
    // at(0) throws when the line or the key is missing, so a change in the layout of the JSON
    // fails the test and is not read as zero.
    const std::int64_t read = static_cast<std::int64_t>(f.lines.size()) - numbersOf(text, skipped, f.skippedKey).at(0);
    // Without this the two equalities below would also hold for a board from which nothing was
    // read.
    EXPECT_GT(read, 0) << f.monthKey;
    EXPECT_EQ(sum(numbersOf(text, month, f.monthKey)), read) << f.monthKey;
    EXPECT_EQ(numbersOf(text, boardLine, f.monthKey).at(0), read) << f.monthKey;
  }
  // Every caller is new in one month; the hours and the week hold every call.
  EXPECT_EQ(sum(numbersOf(text, month, "newCallers")), numbersOf(text, boardLine, "callers").at(0));
  EXPECT_EQ(sum(numbersOf(text, month, "minutes")), numbersOf(text, boardLine, "minutes").at(0));
  // The hours and the week are bare arrays without keys, out of reach of numbersOf, so they are
  // added up from the figures themselves.
  const BoardFigures figures = readBoardFigures(readConfiguration("tallix.cfg"), board.today);
  std::int64_t hours = 0, week = 0;
  for (const std::int64_t n : figures.hours) hours += n;
  for (const auto& day : figures.week)
    for (const std::int64_t n : day) week += n;
  EXPECT_EQ(hours, figures.calls);
  EXPECT_EQ(week, figures.calls);
}

}  // namespace
}  // namespace tallix::test
