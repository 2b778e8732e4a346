/*
 * Drives editConfiguration through a scripted console in a scratch directory, then checks the
 * bytes of the file it leaves, its dialogue, and the settings readConfiguration gets back. With
 * nothing refused and no list entry removed, the dialogue takes 33 answers in a fixed order: the
 * file name, three paths, 8 baud rates, 10 protocols, two percentages and nine display paths. The
 * file holds the same values without the name, so it has 32 lines and the answer to question n
 * lands on line n - 1. The Enter counts in the tests come from this order, so a question added or
 * moved changes them together with kEmptyDialogue, kEmptyFile and fileWith.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "shared/configuration.h"
#include "shell/config_editor.h"
#include "support/case_names.h"
#include "support/failing_host.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

// One newline stands for one question answered with Enter, so enters(33) gets through a dialogue
// in which no question is repeated.
std::string enters(int count) { return std::string(static_cast<std::size_t>(count), '\n'); }

// Ends each answer with a bare newline, so {"x", "100"} becomes "x\n100\n" and an empty string
// counts as one Enter. The configuration files themselves are built with crlf instead.
std::string lines(const std::vector<std::string>& answers) {
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  return input;
}

// The editor's whole dialogue when every question is answered with Enter
// and no file exists.
const std::string kEmptyDialogue =
    "current configuration filename is tallix.cfg\n"
    "new name for configuration file ="
    "current file path = \n"
    "new path for data files = "
    "current pathname to activity log file = \n"
    "new pathname for activity log file = "
    "current pathname for the download CPS display file = \n"
    "new download CPS display pathname = "
    "Enter up to 8 baud rates for the download display file\n"
    "baud rate #1 =  : new baud rate = "
    "baud rate #2 =  : new baud rate = "
    "baud rate #3 =  : new baud rate = "
    "baud rate #4 =  : new baud rate = "
    "baud rate #5 =  : new baud rate = "
    "baud rate #6 =  : new baud rate = "
    "baud rate #7 =  : new baud rate = "
    "baud rate #8 =  : new baud rate = "
    "Enter up to 10 protocols for the download display file\n"
    "protocol #1 =  : new protocol = "
    "protocol #2 =  : new protocol = "
    "protocol #3 =  : new protocol = "
    "protocol #4 =  : new protocol = "
    "protocol #5 =  : new protocol = "
    "protocol #6 =  : new protocol = "
    "protocol #7 =  : new protocol = "
    "protocol #8 =  : new protocol = "
    "protocol #9 =  : new protocol = "
    "protocol #10 =  : new protocol = "
    "current minimum percentage = 0\n"
    "new minimum percent = "
    "current maximum percentage = 0\n"
    "new maximum percentage = "
    "current security display pathname = \n"
    "new security display pathname = "
    "current filename display pathname = \n"
    "new filename display pathname = "
    "current caller display pathname = \n"
    "new caller display pathname = "
    "current doors display pathname = \n"
    "new doors display pathname = "
    "current topfiles display pathname = \n"
    "new topfiles display pathname = "
    "current time of day display pathname = \n"
    "new time of day display pathname = "
    "current areastats display pathname = \n"
    "new areastats display pathname = "
    "current top callers display pathname = \n"
    "new top callers display pathname = "
    "current top downloaders display pathname = \n"
    "new top downloaders display pathname = ";

// The file written from no file with Enter everywhere.
const std::string kEmptyFile = crlf({"\\", "", "",                      // paths
                                     "", "", "", "", "", "", "", "",    // baud rates
                                     "", "", "", "", "", "", "", "", "", "",  // protocols
                                     "0", "0",                          // percentages
                                     "", "", "", "", "", "", "", "", ""});

// A configuration as a sysop might have written it by hand: no final "\",
// padded entries, a percentage with a blank in front.
const std::string kSysopFile = crlf({"C:\\BBS\\STATS", "C:\\BBS\\ACTIVITY.LOG", "C:\\BBS\\CPS.BBS",
                                     "2400", " 9600", "14400", "", "", "", "", "",
                                     "Zmodem", "  Ymodem", "", "", "", "", "", "", "", "",
                                     " 10", "90",
                                     "C:\\BBS\\SEC.BBS", "C:\\BBS\\FILE.BBS", "C:\\BBS\\CALLER.BBS",
                                     "C:\\BBS\\DOORS.BBS", "C:\\BBS\\TOPFILES.BBS", "C:\\BBS\\TIME.BBS",
                                     "C:\\BBS\\AREAS.BBS", "C:\\BBS\\TOPCALL.BBS", "C:\\BBS\\TOPDL.BBS"});

// The editor and readConfiguration get relative names such as "tallix.cfg", while file() gives the
// path the test checks. Both have to mean the same scratch directory.
class ConfigEditorTest : public ScratchDirTest {
 protected:
  // Runs the editor on `name` with `input`; returns what it wrote on the
  // console.
  std::string edit(const std::string& name, const std::string& input) {
    // Has to exist before the editor starts, as it holds the answers and collects the dialogue. It
    // goes out of scope on return, so a second edit in the same test starts with its own input.
    ConsoleCapture console(input);
    editConfiguration(name);
    return console.output();
  }

  // directory_iterator promises no order and the names are not sorted, so the result suits
  // comparison with a list of one name or none. A test that expects two files would have to sort
  // first.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir()))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

// Without a file the settings start out empty, yet three lines of the result are not blank: the
// data path becomes a lone "\" and both percentages are written as 0.
TEST_F(ConfigEditorTest, EnterEverywhereWithoutFile) {
  const std::string out = edit("tallix.cfg", enters(33));
  EXPECT_EQ(out, kEmptyDialogue);
  EXPECT_EQ(readBytes(file("tallix.cfg")), kEmptyFile);
  EXPECT_EQ(entries(), std::vector<std::string>{"tallix.cfg"}) << "no temporary file is left";
}

TEST_F(ConfigEditorTest, EnterEverywhereWritesBackTheSameSettings) {
  writeBytes(file("tallix.cfg"), kSysopFile);
  const std::string out = edit("tallix.cfg", enters(33));
  // Enter keeps the setting as it was read, not the text of its line. So " 9600" and "  Ymodem"
  // lose their blanks, " 10" comes back as the number 10, and the data path gains its final "\".
  // The " All Other" that the reader puts after the last protocol must not reach the file.
  EXPECT_EQ(readBytes(file("tallix.cfg")),
            crlf({"C:\\BBS\\STATS\\", "C:\\BBS\\ACTIVITY.LOG", "C:\\BBS\\CPS.BBS",
                  "2400", "9600", "14400", "", "", "", "", "",
                  "Zmodem", "Ymodem", "", "", "", "", "", "", "", "",
                  "10", "90",
                  "C:\\BBS\\SEC.BBS", "C:\\BBS\\FILE.BBS", "C:\\BBS\\CALLER.BBS",
                  "C:\\BBS\\DOORS.BBS", "C:\\BBS\\TOPFILES.BBS", "C:\\BBS\\TIME.BBS",
                  "C:\\BBS\\AREAS.BBS", "C:\\BBS\\TOPCALL.BBS", "C:\\BBS\\TOPDL.BBS"}));
  // Current values as the sysop sees them: padding gone, no "All Other".
  for (const char* shown :
       {"current file path = C:\\BBS\\STATS\n", "baud rate #2 = 9600 : new baud rate = ",
        "protocol #2 = Ymodem : new protocol = protocol #3 =  : new protocol = ",
        "current minimum percentage = 10\n", "current top downloaders display pathname = C:\\BBS\\TOPDL.BBS\n"})
    EXPECT_NE(out.find(shown), std::string::npos) << shown;
}

TEST_F(ConfigEditorTest, RoundTripGivesTheSameSettings) {
  writeBytes(file("tallix.cfg"), kSysopFile);
  // Has to be read ahead of the edit, which replaces the file these settings come from.
  Configuration before = readConfiguration("tallix.cfg");
  edit("tallix.cfg", enters(33));
  const Configuration after = readConfiguration("tallix.cfg");
  EXPECT_EQ(after.dataPath, "C:\\BBS\\STATS\\");
  before.dataPath = after.dataPath;
  EXPECT_EQ(after.logPath, before.logPath);
  EXPECT_EQ(after.cpsDisplayPath, before.cpsDisplayPath);
  // In the settings, rates are filled with blanks on the left to five characters and protocols to
  // ten. " 9600" in the first file and "9600" in the rewritten one therefore give equal entries.
  EXPECT_EQ(after.baudRates, before.baudRates);
  EXPECT_EQ(after.protocols, before.protocols);
  EXPECT_EQ(after.baudCount, 3);
  // Zmodem and Ymodem are counted; " All Other" takes the next position, index 2, without being
  // counted.
  EXPECT_EQ(after.protocolCount, 2);
  EXPECT_EQ(after.protocols[2], " All Other");
  EXPECT_EQ(after.minPercent, 10);
  EXPECT_EQ(after.maxPercent, 90);
  EXPECT_EQ(after.securityDisplayPath, before.securityDisplayPath);
  EXPECT_EQ(after.fileNameDisplayPath, before.fileNameDisplayPath);
  EXPECT_EQ(after.callerDisplayPath, before.callerDisplayPath);
  EXPECT_EQ(after.doorsDisplayPath, before.doorsDisplayPath);
  EXPECT_EQ(after.topFilesDisplayPath, before.topFilesDisplayPath);
  EXPECT_EQ(after.timeOfDayDisplayPath, before.timeOfDayDisplayPath);
  EXPECT_EQ(after.areaStatsDisplayPath, before.areaStatsDisplayPath);
  EXPECT_EQ(after.topCallersDisplayPath, before.topCallersDisplayPath);
  EXPECT_EQ(after.topDownloadersDisplayPath, before.topDownloadersDisplayPath);
  // The names of the data files are the data path with the file name put straight after it, which
  // is why the path needs its final "\": without it this would be "C:\BBS\STATScalls.tlx".
  EXPECT_EQ(after.callsPath, "C:\\BBS\\STATS\\calls.tlx");
}

TEST_F(ConfigEditorTest, RoundTripOfNewAnswers) {
  // 33 answers again: the first, empty one keeps the file name, and the empty ones in the two
  // lists leave those positions unused.
  std::string input = lines({"", "D:\\TALLIX", "D:\\BBS\\LOG.TXT", "D:\\CPS.BBS",
                             "1200", "2400", "9600", "", "", "", "", "",
                             "Zmodem", "Ymodem-G", "Xmodem", "", "", "", "", "", "", "",
                             "5", "95",
                             "s.bbs", "f.bbs", "c.bbs", "d.bbs", "tf.bbs", "t.bbs", "a.bbs", "tc.bbs", "td.bbs"});
  edit("tallix.cfg", input);
  const Configuration c = readConfiguration("tallix.cfg");
  EXPECT_EQ(c.dataPath, "D:\\TALLIX\\");
  EXPECT_EQ(c.logPath, "D:\\BBS\\LOG.TXT");
  EXPECT_EQ(c.cpsDisplayPath, "D:\\CPS.BBS");
  EXPECT_EQ(c.baudCount, 3);
  // Right-aligned in the width of the setting: "1200" gets one blank to make five characters,
  // "Ymodem-G" two to make ten, and an unused rate is five blanks.
  EXPECT_EQ(c.baudRates[0], " 1200");
  EXPECT_EQ(c.baudRates[2], " 9600");
  EXPECT_EQ(c.baudRates[3], "     ");
  EXPECT_EQ(c.protocolCount, 3);
  EXPECT_EQ(c.protocols[1], "  Ymodem-G");
  EXPECT_EQ(c.protocols[3], " All Other");
  EXPECT_EQ(c.minPercent, 5);
  EXPECT_EQ(c.maxPercent, 95);
  EXPECT_EQ(c.securityDisplayPath, "s.bbs");
  EXPECT_EQ(c.fileNameDisplayPath, "f.bbs");
  EXPECT_EQ(c.callerDisplayPath, "c.bbs");
  EXPECT_EQ(c.doorsDisplayPath, "d.bbs");
  EXPECT_EQ(c.topFilesDisplayPath, "tf.bbs");
  EXPECT_EQ(c.timeOfDayDisplayPath, "t.bbs");
  EXPECT_EQ(c.areaStatsDisplayPath, "a.bbs");
  EXPECT_EQ(c.topCallersDisplayPath, "tc.bbs");
  EXPECT_EQ(c.topDownloadersDisplayPath, "td.bbs");
  EXPECT_EQ(c.downloadPath, "D:\\TALLIX\\download.tlx");
  // Editing again with Enter everywhere changes nothing.
  const std::string first = readBytes(file("tallix.cfg"));
  // This pass starts from padded entries and a " All Other" at position 4, so blanks or that extra
  // entry leaking into the file would show as a difference.
  edit("tallix.cfg", enters(33));
  EXPECT_EQ(readBytes(file("tallix.cfg")), first);
}

// --- the data path always ends with "\" ----------------------------------

struct DataPathCase {
  std::string fileLine;  // line 1 of an existing file
  std::string answer;
  std::string written;
};

class DataPathTest : public ConfigEditorTest, public ::testing::WithParamInterface<DataPathCase> {};

TEST_P(DataPathTest, EndsWithBackslash) {
  const DataPathCase& c = GetParam();
  // The file has a single line. The 31 lines after it are absent and count as empty, or 0 for the
  // percentages, so the rest of the result matches kEmptyFile.
  writeBytes(file("tallix.cfg"), crlf({c.fileLine}));
  // Enter keeps the file name, the second answer is the data path, and 31 Enters go through the
  // remaining questions.
  edit("tallix.cfg", "\n" + c.answer + "\n" + enters(31));
  std::string expected = kEmptyFile;
  expected.replace(0, 1, c.written);
  EXPECT_EQ(readBytes(file("tallix.cfg")), expected);
}

// An answer wins over the line in the file, and an empty answer keeps that line. The "\" is added
// where it is missing and not doubled where it is there; with neither a line nor an answer it
// stands alone.
INSTANTIATE_TEST_SUITE_P(Answers, DataPathTest,
                         ::testing::Values(DataPathCase{"", "C:\\BBS", "C:\\BBS\\"},
                                           DataPathCase{"", "C:\\BBS\\", "C:\\BBS\\"},
                                           DataPathCase{"D:\\OLD", "", "D:\\OLD\\"},
                                           DataPathCase{"D:\\OLD\\", "", "D:\\OLD\\"},
                                           DataPathCase{"D:\\OLD", "C:\\BBS", "C:\\BBS\\"},
                                           DataPathCase{"", "", "\\"}),
    [](const ::testing::TestParamInfo<DataPathCase>& test) {
      // googletest wants names that are unique and made of letters, digits and underscores.
      // "C:\BBS" and "C:\BBS\" differ just in punctuation, so the index of the case goes in along
      // with the text.
      return caseName(test.index, test.param.fileLine + " " + test.param.answer);
    });

// --- baud rate and protocol lists -----------------------------------------

struct ListCase {
  std::string name;
  std::vector<std::string> fileLines;  // lines 4 to 21 of the file
  // 18 answers, plus one for each "none" that removes an entry, because the editor then asks about
  // the same position again.
  std::vector<std::string> answers;    // to the list questions, in order
  std::vector<std::string> written;    // lines 4 to 21 written
  std::string shown;                   // a piece of the dialogue
};

// googletest finds this through the namespace of ListCase and shows the name of the case in its
// messages instead of a dump of the struct.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ListTest : public ConfigEditorTest, public ::testing::WithParamInterface<ListCase> {};

std::vector<std::string> fileWith(const std::vector<std::string>& listLines) {
  std::vector<std::string> all{"\\", "", ""};
  all.insert(all.end(), listLines.begin(), listLines.end());
  all.insert(all.end(), {"0", "0", "", "", "", "", "", "", "", "", ""});
  return all;
}

TEST_P(ListTest, EditsPositionByPosition) {
  const ListCase& c = GetParam();
  // A table entry with a line too few or too many would shift the percentages and display paths,
  // and the comparison would then fail for a reason that has nothing to do with the editor.
  ASSERT_EQ(c.fileLines.size(), 18u);
  ASSERT_EQ(c.written.size(), 18u);
  writeBytes(file("tallix.cfg"), crlf(fileWith(c.fileLines)));
  // Four Enters for the name and the three paths, then the list answers, then eleven for the
  // percentages and display paths. An answer missing from the case would end the dialogue with a
  // RunError before anything is written.
  const std::string out = edit("tallix.cfg", enters(4) + lines(c.answers) + enters(11));
  EXPECT_EQ(readBytes(file("tallix.cfg")), crlf(fileWith(c.written)));
  // The file alone does not show that a position was asked about again after "none"; this piece of
  // the dialogue does.
  EXPECT_NE(out.find(c.shown), std::string::npos) << out;
}

// Holds the same ten empty strings as kTenEnters. This one stands for protocol lines of a file,
// the other for Enters at the protocol questions.
const std::vector<std::string> kTenEmpty(10, "");
const std::vector<std::string> kTenEnters(10, "");

// Puts the rate part and the protocol part of a case one after the other, in the order of the file
// and of the questions.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// "none" or "NONE" removes the entry, moves the later ones up and asks about the same position
// again. With 2400, 9600, 14400 and "none" at #2, the editor shows #2 as 14400 and then #3 as
// empty. At the last position nothing moves up, so it is shown empty. "None" is stored as an entry
// like other text. Entries are cut to their width, 115200 to 11520. An "All Other" typed in the
// file is dropped where it stands: Kermit stays at #3 and #2 becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Entries, ListTest,
    ::testing::Values(
        ListCase{"NoneAtPositionTwoMovesTheRestUp",
                 join({{"2400", "9600", "14400", "", "", "", "", ""}, kTenEmpty}),
                 join({{"", "none", "", "", "", "", "", "", ""}, kTenEnters}),
                 join({{"2400", "14400", "", "", "", "", "", ""}, kTenEmpty}),
                 "baud rate #2 = 9600 : new baud rate = baud rate #2 = 14400 : new baud rate = "
                 "baud rate #3 =  : new baud rate = "},
        ListCase{"NoneAtPositionEightEmptiesIt",
                 join({{"300", "1200", "2400", "9600", "14400", "16800", "19200", "28800"}, kTenEmpty}),
                 join({{"", "", "", "", "", "", "", "none", ""}, kTenEnters}),
                 join({{"300", "1200", "2400", "9600", "14400", "16800", "19200", ""}, kTenEmpty}),
                 "baud rate #8 = 28800 : new baud rate = baud rate #8 =  : new baud rate = "
                 "Enter up to 10 protocols for the download display file\n"},
        ListCase{"UpperNoneAtPositionOneWithAllEight",
                 join({{"300", "1200", "2400", "9600", "14400", "16800", "19200", "28800"}, kTenEmpty}),
                 join({{"NONE", "", "", "", "", "", "", "", ""}, kTenEnters}),
                 join({{"1200", "2400", "9600", "14400", "16800", "19200", "28800", ""}, kTenEmpty}),
                 "baud rate #1 = 300 : new baud rate = baud rate #1 = 1200 : new baud rate = "},
        ListCase{"NoneTwiceInARow",
                 join({{"2400", "9600", "14400", "", "", "", "", ""}, kTenEmpty}),
                 join({{"none", "none", "", "", "", "", "", "", "", ""}, kTenEnters}),
                 join({{"14400", "", "", "", "", "", "", ""}, kTenEmpty}),
                 "baud rate #1 = 9600 : new baud rate = baud rate #1 = 14400 : new baud rate = "},
        ListCase{"MixedCaseNoneIsAnEntry",
                 join({{"2400", "9600", "", "", "", "", "", ""}, kTenEmpty}),
                 join({{"", "None", "", "", "", "", "", ""}, kTenEnters}),
                 join({{"2400", "None", "", "", "", "", "", ""}, kTenEmpty}),
                 "baud rate #3 =  : new baud rate = "},
        ListCase{"BaudRateCutToFive",
                 join({std::vector<std::string>(8, ""), kTenEmpty}),
                 join({{"115200", "", "", "", "", "", "", ""}, kTenEnters}),
                 join({{"11520", "", "", "", "", "", "", ""}, kTenEmpty}),
                 "baud rate #2 =  : new baud rate = "},
        ListCase{"ProtocolCutToTen",
                 join({std::vector<std::string>(8, ""), kTenEmpty}),
                 join({std::vector<std::string>(8, ""), {"ABCDEFGHIJKL"}, std::vector<std::string>(9, "")}),
                 join({std::vector<std::string>(8, ""), {"ABCDEFGHIJ"}, std::vector<std::string>(9, "")}),
                 "protocol #1 =  : new protocol = protocol #2 =  : new protocol = "},
        // The reader's " All Other" after Ymodem moves up and is emptied.
        ListCase{"ProtocolNoneEmptiesAllOther",
                 join({std::vector<std::string>(8, ""), {"Zmodem", "Ymodem"}, std::vector<std::string>(8, "")}),
                 join({std::vector<std::string>(8, ""), {"none"}, kTenEnters}),
                 join({std::vector<std::string>(8, ""), {"Ymodem"}, std::vector<std::string>(9, "")}),
                 "protocol #1 = Zmodem : new protocol = protocol #1 = Ymodem : new protocol = "
                 "protocol #2 =  : new protocol = "},
        ListCase{"AllOtherTypedInTheFileIsDropped",
                 join({std::vector<std::string>(8, ""), {"Zmodem", "All Other", "Kermit"},
                       std::vector<std::string>(7, "")}),
                 join({std::vector<std::string>(8, ""), kTenEnters}),
                 join({std::vector<std::string>(8, ""), {"Zmodem", "", "Kermit"}, std::vector<std::string>(7, "")}),
                 "protocol #2 =  : new protocol = protocol #3 = Kermit : new protocol = "},
        ListCase{"TenProtocolsNoneAtTen",
                 join({std::vector<std::string>(8, ""),
                       {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"}}),
                 join({std::vector<std::string>(8, ""), std::vector<std::string>(9, ""), {"none", ""}}),
                 join({std::vector<std::string>(8, ""), {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", ""}}),
                 "protocol #10 = P10 : new protocol = protocol #10 =  : new protocol = "
                 "current minimum percentage = 0\n"}),
    [](const ::testing::TestParamInfo<ListCase>& test) { return test.param.name; });

// --- percentages ---------------------------------------------------------

struct PercentCase {
  std::string name;
  std::vector<std::string> answers;  // to the minimum question
  std::string written;               // line 22
  // Equals the number of answers in the case, as a refused answer brings the question back and an
  // accepted one ends it.
  int asked;                         // times the question was asked
};

void PrintTo(const PercentCase& c, std::ostream* out) { *out << c.name; }

class PercentTest : public ConfigEditorTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PercentTest, TakesOnlyWholeNumbers) {
  const PercentCase& c = GetParam();
  std::vector<std::string> old = fileWith(std::vector<std::string>(18, ""));
  old[21] = "7";
  writeBytes(file("tallix.cfg"), crlf(old));
  // Makes sure the 7 sits on the line the reader takes the minimum from; otherwise the cases that
  // keep the current number would prove nothing.
  ASSERT_EQ(readConfiguration("tallix.cfg").minPercent, 7);
  // 22 Enters lead up to the minimum: the name, three paths and 18 list positions. Ten follow it,
  // for the maximum and the nine display paths.
  const std::string out = edit("tallix.cfg", enters(22) + lines(c.answers) + enters(10));
  std::vector<std::string> expected = fileWith(std::vector<std::string>(18, ""));
  expected[21] = c.written;
  EXPECT_EQ(readBytes(file("tallix.cfg")), crlf(expected));
  // The text is closed at both ends, by the line with the current minimum and the line with the
  // current maximum. One question too many or too few in between makes the search fail.
  std::string questions = "current minimum percentage = 7\n";
  for (int i = 0; i < c.asked; ++i) questions += "new minimum percent = ";
  questions += "current maximum percentage = 0\n";
  EXPECT_NE(out.find(questions), std::string::npos) << out;
  // An accepted answer is written as typed, such as " 50" with its blank, so the reader has to be
  // able to take it back as a number.
  EXPECT_NO_THROW(readConfiguration("tallix.cfg"));
}

// A whole number is enough: -5 is taken although it is no sensible percentage. Refused are a
// letter after the digits, a blank between them, a sign alone, and 40000 and 123456, though both
// are nothing but digits. Three blanks are refused too and do not count as Enter. After a refusal
// Enter still keeps the 7, not the refused text.
INSTANTIATE_TEST_SUITE_P(
    Answers, PercentTest,
    ::testing::Values(PercentCase{"EnterKeepsCurrentNumber", {""}, "7", 1},
                      PercentCase{"NumberAsTyped", {"25"}, "25", 1},
                      PercentCase{"NegativeNumber", {"-5"}, "-5", 1},
                      PercentCase{"BlankInFront", {" 50"}, " 50", 1},
                      PercentCase{"LettersRefused", {"abc", "25"}, "25", 2},
                      PercentCase{"RefusedThenEnterKeepsCurrent", {"abc", ""}, "7", 2},
                      PercentCase{"EveryNonNumberRefused", {"12x", "1 2", "   ", "40000", "123456", "+", "30"},
                                  "30", 7}),
    [](const ::testing::TestParamInfo<PercentCase>& test) { return test.param.name; });

TEST_F(ConfigEditorTest, RefusedMaximumAsksAgain) {
  // 23 Enters reach the maximum, one more than the minimum needs. "x" is refused and "100" taken,
  // which leaves nine display paths.
  const std::string out = edit("tallix.cfg", enters(23) + lines({"x", "100"}) + enters(9));
  // The question comes twice in a row with no message between, and the line with the current value
  // is not repeated.
  EXPECT_NE(out.find("current maximum percentage = 0\nnew maximum percentage = new maximum percentage = "
                     "current security display pathname = \n"),
            std::string::npos);
  EXPECT_EQ(readConfiguration("tallix.cfg").maxPercent, 100);
}

// A display path that names a file tallix reads as data (by the data path
// and the log just answered, or the configuration being written) is
// refused as it is typed, and asked for again; none of them exists yet.
TEST_F(ConfigEditorTest, ADisplayPathOverTheDataIsAskedForAgain) {
  const std::string out =
      edit("bbs.cfg", lines({"", "data", "ACTIVITY.LOG"}) + enters(28) +
                          lines({"DATA\\Calls.tlx", "data\\tallix.jnl", "activity.log", "lastline.LOG", "BBS.CFG",
                                 "display\\topcall.txt"}) +
                          enters(1));
  // The comparison ignores case, so DATA\Calls.tlx is caught although the answers gave the
  // directory as "data"; the message shows the path as typed and then the file it stands for. The
  // first three answers are the name, data path and log, and 28 Enters lead to the top callers
  // question. Five paths are refused there, the sixth is accepted, and the last Enter answers the
  // top downloaders.
  EXPECT_NE(out.find("current top callers display pathname = \n"
                     "new top callers display pathname = "
                     "DATA\\Calls.tlx names data\\calls.tlx, which tallix reads as data: give another path\n"
                     "new top callers display pathname = "
                     "data\\tallix.jnl names data\\tallix.jnl, which tallix reads as data: give another path\n"
                     "new top callers display pathname = "
                     "activity.log names ACTIVITY.LOG, which tallix reads as data: give another path\n"
                     "new top callers display pathname = "
                     "lastline.LOG names lastline.LOG, which tallix reads as data: give another path\n"
                     "new top callers display pathname = "
                     "BBS.CFG names bbs.cfg, which tallix reads as data: give another path\n"
                     "new top callers display pathname = "
                     "current top downloaders display pathname = \n"),
            std::string::npos)
      << out;
  EXPECT_EQ(readConfiguration("bbs.cfg").topCallersDisplayPath, "display\\topcall.txt");
}

// --- the file name --------------------------------------------------------

TEST_F(ConfigEditorTest, NewNameThatDoesNotExistStartsFromDefaults) {
  writeBytes(file("tallix.cfg"), kSysopFile);
  const std::string out = edit("tallix.cfg", "new.cfg\n" + enters(32));
  // The dialogue still opens with tallix.cfg, the name passed in, since typed answers are not part
  // of the output. The empty current values after it show that nothing of tallix.cfg was carried
  // over to the new name.
  EXPECT_EQ(out, kEmptyDialogue);
  EXPECT_EQ(readBytes(file("new.cfg")), kEmptyFile);
  EXPECT_EQ(readBytes(file("tallix.cfg")), kSysopFile);
}

TEST_F(ConfigEditorTest, NewNameOfAnExistingFileEditsThatFile) {
  writeBytes(file("other.cfg"), kSysopFile);
  // The settings shown have to come from the file named in the first answer, so the editor can
  // read them no sooner than that answer is in.
  const std::string out = edit("tallix.cfg", "other.cfg\n" + enters(32));
  EXPECT_NE(out.find("current file path = C:\\BBS\\STATS\n"), std::string::npos);
  EXPECT_EQ(readConfiguration("other.cfg").dataPath, "C:\\BBS\\STATS\\");
  EXPECT_FALSE(std::filesystem::exists(file("tallix.cfg")));
}

TEST_F(ConfigEditorTest, ReplacesTheFileFoundInAnyCase) {
  writeBytes(file("TALLIX.CFG"), kSysopFile);
  edit("tallix.cfg", enters(33));
  // The new contents go under the name found on disk. A file written as "tallix.cfg" would stand
  // beside the old one, and later reads would have two to choose from.
  EXPECT_EQ(entries(), std::vector<std::string>{"TALLIX.CFG"});
  EXPECT_EQ(readConfiguration("tallix.cfg").dataPath, "C:\\BBS\\STATS\\");
}

// The data path and the security display path hold 100 characters, the log and CPS display paths
// 80, and longer answers are cut without being asked for again. The 20 Enters in the middle are
// the 18 list positions and the two percentages.
TEST_F(ConfigEditorTest, LongAnswersKeepTheirSettingsWidth) {
  const std::string long150(150, 'p');
  // The log another name: a display path that names the log is refused.
  edit("tallix.cfg",
       lines({"", long150, std::string(150, 'q'), long150}) + enters(18 + 2) + lines({long150}) + enters(8));
  std::vector<std::string> expected = fileWith(std::vector<std::string>(18, ""));
  expected[0] = std::string(100, 'p');  // no room left for the "\"
  expected[1] = std::string(80, 'q');
  expected[2] = std::string(80, 'p');
  expected[23] = std::string(100, 'p');
  EXPECT_EQ(readBytes(file("tallix.cfg")), crlf(expected));
}

#ifndef _WIN32
// POSIX only: a file mode, seen through a symbolic link.
TEST_F(ConfigEditorTest, ALinkedConfigurationStaysALinkAndKeepsItsMode) {
  std::filesystem::create_directory(file("bbs"));
  writeBytes(file("bbs/real.cfg"), kSysopFile);
  ASSERT_EQ(::chmod(file("bbs/real.cfg").c_str(), 0600), 0);
  // The target is relative to the directory of the link, so it leads to real.cfg in bbs below the
  // scratch directory.
  std::filesystem::create_symlink("bbs/real.cfg", file("tallix.cfg"));
  edit("tallix.cfg", "\nD:\\NEW\n" + enters(31));
  // Renaming a new file over tallix.cfg itself would put a plain file in place of the link and
  // leave real.cfg with the old settings. The replacement has to happen where the link points.
  EXPECT_TRUE(std::filesystem::is_symlink(file("tallix.cfg")));
  EXPECT_EQ(readBytes(file("bbs/real.cfg")).substr(0, 9), "D:\\NEW\\\r\n");
  struct stat info;
  ASSERT_EQ(::stat(file("bbs/real.cfg").c_str(), &info), 0);
  // The mask drops the file type from st_mode and keeps the permission bits. A new file created
  // with default permissions in place of the old one would show here.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}
#endif

// --- failures ---------------------------------------------------------------

TEST_F(ConfigEditorTest, FailureToWriteLeavesTheOldFile) {
  writeBytes(file("tallix.cfg"), kSysopFile);
  // The disk fills up while the new file is written beside the old one.
  FailingHost fullDisk("write", std::errc::no_space_on_device);
  // Put in place after the old file is written, so the failing write meets the editor and not the
  // preparation of the test.
  ScopedHost substitute(fullDisk);
  ConsoleCapture console(enters(33));
  try {
    editConfiguration("tallix.cfg");
    // FAIL records the failure and returns from the test; it does not throw, so the handler below
    // sees nothing but the editor's own error.
    FAIL() << "the editor reported success";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kDiskWriteError);
    EXPECT_NE(error.message.find("tallix.cfg"), std::string::npos) << error.message;
  }
  // The old file may be replaced no sooner than the new one is completely written; these two
  // checks cover both the old contents and the removal of the partial file.
  EXPECT_EQ(readBytes(file("tallix.cfg")), kSysopFile);
  EXPECT_EQ(entries(), std::vector<std::string>{"tallix.cfg"}) << "the temporary is left";
}

TEST_F(ConfigEditorTest, MissingDirectoryIsTheRunTimeError) {
  // A name that does not exist is no error while reading, so the dialogue runs to its end and the
  // missing directory shows when the file is written. All 33 answers are there, so the error
  // cannot come from input running out.
  ConsoleCapture console("nodir\\x.cfg\n" + enters(32));
  try {
    editConfiguration("tallix.cfg");
    FAIL() << "the editor reported success";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kPathNotFound);
  }
  // Neither the directory nor a temporary file has been created on the way.
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(ConfigEditorTest, EndOfInputWritesNothing) {
  writeBytes(file("tallix.cfg"), kSysopFile);
  // 20 Enters cover the name, three paths, 8 rates and 8 protocols, so the input ends at protocol
  // #9, in the middle of a list.
  ConsoleCapture console(enters(20));
  try {
    editConfiguration("tallix.cfg");
    FAIL() << "the editor went on without answers";
  } catch (const RunError& error) {
    // Code 0 sets this apart from the run-time errors above, which carry a number such as
    // kPathNotFound.
    EXPECT_EQ(error.code, 0);
  }
  // Nothing goes to disk until the last question is answered, so a dialogue broken off halfway
  // leaves no half-edited configuration.
  EXPECT_EQ(readBytes(file("tallix.cfg")), kSysopFile);
  EXPECT_EQ(entries(), std::vector<std::string>{"tallix.cfg"});
}

}  // namespace
}  // namespace tallix::test
