/*
 * Types whole sessions into the menu and checks which jobs it starts, with which texts, and every
 * character it prints. The table cases go through runShell, which hands back the recorded job
 * calls, the captured output, whether the input ran out, and an error code. Expected screens are
 * put together from the prompt constants in the order the questions are asked. One table covers
 * sessions that end with the choice x, a second one covers input that stops in the middle of a
 * question. The last test lets the real configuration editor run inside a session and checks the
 * files it leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_jobs.h"
#include "shell/config_editor.h"
#include "shell/start_up.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

// The menu screen for the default configuration name. It appears in an expected output once for
// each time the menu is shown: "tc\n7\nx\n" gives M + kPeriod + M, because the menu comes back
// after the job and x then ends it.
const std::string M = menuScreen("tallix.cfg");
// The answer is cut to eight characters, the length of a date: "01/15/93 and more" becomes
// "01/15/93". An empty answer is passed on as an empty text to the display jobs, but it keeps the
// reorganize job from running.
const std::string kPeriod = "Enter beginning date, number of days, or M for this month...";
// The answer is cut to twelve characters, so "abcdefghijklmnop" reaches the job as "abcdefghijkl".
// An empty name starts no job, yet the period is still asked, so the input needs a line for it.
const std::string kCaller = "Enter the name of the caller to check...";
const std::string kFile = "Enter the name of the file to check...";
// N or n gives the job the text "no", and "yes" gives it an empty text. An empty answer or another
// letter such as q starts no job, but only after the period has been asked.
const std::string kMnp = "Do you wish to display MNP rates separate (Y/N)...";
// Asked before the period, while the job takes the two the other way round: typing "mine.fil" and
// then "30" gives {kCfg, "30", "mine.fil"}. An empty answer is passed on as an empty text.
const std::string kExclude = "enter name of Exclude file or hit return for default...";
// Only the first letter of the answer is used, in the case it was typed: "Total" gives "T" and "u"
// stays "u". An x typed here is a refused sort, not the end of the menu.
const std::string kDoorSorts =
    "      A...sorted by average time in door\n"
    "      T...sorted by total time in door\n"
    "      U...sorted by number of times door is used\n"
    "How do you wish to sort the display...";
// The answer is read as a number, unlike the other questions: blank lines before it are skipped
// and the rest of its line is dropped, so " 10 and more" is 10. "3x" is refused as a whole. 65537
// is refused too; kept in sixteen bits it would wrap to 1 and pass for the first sort.
const std::string kSecuritySorts =
    "   1...sort by number of downloads\n"
    "   2...sort by number of uploads\n"
    "   3...sort by number of Fast Logins\n"
    "   4...sort by number of New file scans\n"
    "   5...sort by number of Tomcat Uploads\n"
    "   6...sort by number of Tomcat Downloads\n"
    "   7...sort by number of sysop Pages\n"
    "   8...sort by number of Messages\n"
    "   9...sort by number of door Games entered\n"
    "   10...sort by number of total calls\n"
    "   11...sort by Average time per call\n"
    "   12...sort by Total Minutes\n"
    "   13...sort by Security Level\n"
    "How do you wish to sort the display...";
// Only the exact answer "2" selects "255". Anything else, even "2 " with a blank behind it or an
// empty line, runs the import with an empty version text.
const std::string kVersions =
    "  1...version 3.55\n"
    "  2...version 2.55\n"
    "\n"
    "  Enter your choice....";
const std::string kCfg = "tallix.cfg";

struct MenuCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, or GoogleTest refuses it.
  std::string name;
  std::string input;  // ends with the choice "x" unless the input runs out
  // Compared as a whole, so order and number of the calls count. An empty list means that no job
  // may run.
  std::vector<JobCall> calls;
  std::string output;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in its
// messages instead of a dump of the object.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class MenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTest, AsksItsQuestionsAndRunsTheJob) {
  const MenuCase& c = GetParam();
  const ShellRun run = runShell({}, c.input);
  EXPECT_EQ(run.calls, c.calls);
  EXPECT_EQ(run.output, c.output);
  // Shows that the choice x ended the session. Were a question added or dropped, the lines would
  // shift, and the final x could be taken as an answer to something else.
  EXPECT_FALSE(run.inputEnded);
  EXPECT_EQ(run.errorCode, 0);
}

// Refused answers still use up their follow-up lines. In "g\nx\n30\nx\n" the first x answers the
// sort question, 30 answers the period, no job runs, and only the second x, read at the menu, ends
// the session.
INSTANTIATE_TEST_SUITE_P(
    Choices, MenuTest,
    ::testing::Values(
        MenuCase{"XEnds", "x\n", {}, M},
        MenuCase{"XyzEnds", "xyz\nX\n", {}, M},
        MenuCase{"EmptyAnswerShowsMenuAgain", "\nx\n", {}, M + M},
        MenuCase{"UnknownChoiceShowsMenuAgain", "b\nZZZ\nx\n", {}, M + M + M},
        MenuCase{"AreaRunsWithoutQuestions", "a\nx\n", {{"buildAreaStatisticsDisplay", {kCfg, "", ""}}}, M + M},
        MenuCase{"AreaAnyRestOfAnswer", "Abc\nx\n", {{"buildAreaStatisticsDisplay", {kCfg, "", ""}}}, M + M},
        MenuCase{"CfgOpensEditor", "cfg\nx\n", {{"editConfiguration", {kCfg}}}, M + M},
        MenuCase{"CFGOpensEditor", "CFG\nx\n", {{"editConfiguration", {kCfg}}}, M + M},
        MenuCase{"MixedCaseCfgAsksForCaller", "Cfg\njohn smith\n30\nx\n",
                 {{"buildCallerDisplay", {kCfg, "john smith", "30"}}}, M + kCaller + kPeriod + M},
        MenuCase{"CallerNameCutToTwelve", "c\nabcdefghijklmnop\n\nx\n",
                 {{"buildCallerDisplay", {kCfg, "abcdefghijkl", ""}}}, M + kCaller + kPeriod + M},
        MenuCase{"EmptyCallerNameRunsNothing", "c\n\n7\nx\n", {}, M + kCaller + kPeriod + M},
        MenuCase{"TransferRatesTogether", "d\nn\n7\nx\n",
                 {{"buildTransferRateDisplay", {kCfg, "7", "no"}}}, M + kMnp + kPeriod + M},
        MenuCase{"TransferRatesSeparate", "D\nyes\nM\nx\n",
                 {{"buildTransferRateDisplay", {kCfg, "M", ""}}}, M + kMnp + kPeriod + M},
        MenuCase{"TransferRatesNUpper", "d\nN\n\nx\n",
                 {{"buildTransferRateDisplay", {kCfg, "", "no"}}}, M + kMnp + kPeriod + M},
        MenuCase{"TransferRatesEmptyAnswer", "d\n\n30\nx\n", {}, M + kMnp + kPeriod + M},
        MenuCase{"TransferRatesOtherLetter", "d\nq\n30\nx\n", {}, M + kMnp + kPeriod + M},
        MenuCase{"FileDownloads", "f\ngame.zip\n30\nx\n",
                 {{"buildFileDownloadsDisplay", {kCfg, "game.zip", "30"}}}, M + kFile + kPeriod + M},
        MenuCase{"EmptyFileNameRunsNothing", "f\n\n30\nx\n", {}, M + kFile + kPeriod + M},
        MenuCase{"DoorsByUses", "g\nu\n30\nx\n", {{"buildDoorUsageDisplay", {kCfg, "30", "u"}}},
                 M + kDoorSorts + kPeriod + M},
        MenuCase{"DoorsSortAsTyped", "G\nTotal\n\nx\n", {{"buildDoorUsageDisplay", {kCfg, "", "T"}}},
                 M + kDoorSorts + kPeriod + M},
        MenuCase{"DoorsAverage", "g\nA\n7\nx\n", {{"buildDoorUsageDisplay", {kCfg, "7", "A"}}},
                 M + kDoorSorts + kPeriod + M},
        MenuCase{"DoorsOtherLetter", "g\nx\n30\nx\n", {}, M + kDoorSorts + kPeriod + M},
        MenuCase{"DoorsEmptyAnswer", "g\n\n30\nx\n", {}, M + kDoorSorts + kPeriod + M},
        MenuCase{"Reorganize", "o\n01/01/93\nx\n", {{"reorganizeDatabase", {kCfg, "01/01/93"}}}, M + kPeriod + M},
        MenuCase{"ReorganizeEmptyPeriodRunsNothing", "o\n\nx\n", {}, M + kPeriod + M},
        MenuCase{"Import355", "r\n1\nx\n", {{"runLogImport", {kCfg, ""}}}, M + kVersions + M},
        MenuCase{"Import255", "r\n2\nx\n", {{"runLogImport", {kCfg, "255"}}}, M + kVersions + M},
        MenuCase{"ImportOnlyExactTwo", "R\n2 \nx\n", {{"runLogImport", {kCfg, ""}}}, M + kVersions + M},
        MenuCase{"ImportEmptyAnswer", "r\n\nx\n", {{"runLogImport", {kCfg, ""}}}, M + kVersions + M},
        MenuCase{"ImportAnswerCutToThree", "r\n2xxxx\nx\n", {{"runLogImport", {kCfg, ""}}}, M + kVersions + M},
        MenuCase{"SecurityFirst", "s\n1\n30\nx\n", {{"buildSecurityLevelDisplay", {kCfg, "30", "DL"}}},
                 M + kSecuritySorts + kPeriod + M},
        MenuCase{"SecurityTenSkipsBlankLines", "s\n\n  \n 10 and more\nM\nx\n",
                 {{"buildSecurityLevelDisplay", {kCfg, "M", "TC"}}}, M + kSecuritySorts + kPeriod + M},
        MenuCase{"SecurityThirteenEmptyCode", "S\n13\n\nx\n", {{"buildSecurityLevelDisplay", {kCfg, "", ""}}},
                 M + kSecuritySorts + kPeriod + M},
        MenuCase{"SecurityFourteenAsksPeriodRunsNothing", "s\n14\n30\nx\n", {}, M + kSecuritySorts + kPeriod + M},
        MenuCase{"SecurityZeroRunsNothing", "s\n0\n30\nx\n", {}, M + kSecuritySorts + kPeriod + M},
        MenuCase{"SecurityNegativeRunsNothing", "s\n-3\n30\nx\n", {}, M + kSecuritySorts + kPeriod + M},
        // Not a number: refused like a number out of range.
        MenuCase{"SecurityAbcAsksPeriodRunsNothing", "s\nabc\n30\nx\n", {}, M + kSecuritySorts + kPeriod + M},
        MenuCase{"SecurityDigitsThenLetters", "s\n3x\n30\nx\n", {}, M + kSecuritySorts + kPeriod + M},
        MenuCase{"SecurityBeyondSixteenBits", "s\n65537\n30\nx\n", {}, M + kSecuritySorts + kPeriod + M},
        MenuCase{"TopCallersLower", "tc\n7\nx\n", {{"buildTopCallersDisplay", {kCfg, "7"}}}, M + kPeriod + M},
        MenuCase{"TopCallersMixed", "Tc\nM\nx\n", {{"buildTopCallersDisplay", {kCfg, "M"}}}, M + kPeriod + M},
        MenuCase{"TopCallersUpper", "TC\n\nx\n", {{"buildTopCallersDisplay", {kCfg, ""}}}, M + kPeriod + M},
        MenuCase{"PeriodCutToEight", "tc\n01/15/93 and more\nx\n",
                 {{"buildTopCallersDisplay", {kCfg, "01/15/93"}}}, M + kPeriod + M},
        MenuCase{"TopDownloaders", "td\n30\nx\n", {{"buildTopDownloadersDisplay", {kCfg, "30"}}}, M + kPeriod + M},
        MenuCase{"TopFiles", "tF\nmine.fil\n30\nx\n", {{"buildTopFilesDisplay", {kCfg, "30", "mine.fil"}}},
                 M + kExclude + kPeriod + M},
        MenuCase{"TopFilesDefaultList", "TF\n\n\nx\n", {{"buildTopFilesDisplay", {kCfg, "", ""}}},
                 M + kExclude + kPeriod + M},
        MenuCase{"TimeOfDay", "t\n7\nx\n", {{"buildTimeOfDayDisplay", {kCfg, "7"}}}, M + kPeriod + M},
        MenuCase{"TcxIsTimeOfDay", "tcx\n30\nx\n", {{"buildTimeOfDayDisplay", {kCfg, "30"}}}, M + kPeriod + M},
        MenuCase{"TxIsTimeOfDay", "TX\n\nx\n", {{"buildTimeOfDayDisplay", {kCfg, ""}}}, M + kPeriod + M},
        // Only the first three characters are the choice.
        MenuCase{"ChoiceCutToThree", "tcabc\n7\nx\n", {{"buildTimeOfDayDisplay", {kCfg, "7"}}}, M + kPeriod + M},
        MenuCase{"CfgCutFromLongerAnswer", "cfgxyz\nx\n", {{"editConfiguration", {kCfg}}}, M + M},
        MenuCase{"CrLfInput", "tc\r\n7\r\nx\r\n", {{"buildTopCallersDisplay", {kCfg, "7"}}}, M + kPeriod + M},
        MenuCase{"SeveralJobsInTurn", "a\ntc\nM\ntd\nM\nx\n",
                 {{"buildAreaStatisticsDisplay", {kCfg, "", ""}},
                  {"buildTopCallersDisplay", {kCfg, "M"}},
                  {"buildTopDownloadersDisplay", {kCfg, "M"}}},
                 M + M + kPeriod + M + kPeriod + M}),
    [](const ::testing::TestParamInfo<MenuCase>& test) { return test.param.name; });

// A plain TEST may share the name MenuTest because the table's tests are registered as
// Choices/MenuTest. The menu is shown three times here: at the start, after the tc job and after
// the editor.
TEST(MenuTest, NamesTheConfigurationOfTheArgument) {
  const ShellRun run = runShell({"other.cfg"}, "tc\n7\ncfg\nx\n");
  EXPECT_EQ(run.output, menuScreen("other.cfg") + kPeriod + menuScreen("other.cfg") + menuScreen("other.cfg"));
  // The parentheses around the vector are needed: the preprocessor would otherwise split the
  // macro's arguments at the commas between the braces.
  EXPECT_EQ(run.calls, (std::vector<JobCall>{{"buildTopCallersDisplay", {"other.cfg", "7"}},
                                             {"editConfiguration", {"other.cfg"}}}));
}

// Has no list of calls, since no job may run when the input stops before its last question is
// answered.
struct EndCase {
  std::string name;
  std::string input;
  std::string output;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class EndOfInputTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfInputTest, EndsQuietlyAndRunsNothingMore) {
  const EndCase& c = GetParam();
  const ShellRun run = runShell({}, c.input);
  EXPECT_TRUE(run.inputEnded);
  // Running out of input counts as a normal end, not as an error.
  EXPECT_EQ(run.errorCode, 0);
  EXPECT_TRUE(run.calls.empty());
  EXPECT_EQ(run.output, c.output);
}

// The last text in each expected output is the question left without an answer. Two empty lines at
// the menu show it three times, while blank lines at the security question are skipped without
// asking again, so kSecuritySorts stands there once.
INSTANTIATE_TEST_SUITE_P(
    Prompts, EndOfInputTest,
    ::testing::Values(EndCase{"NoInputAtAll", "", M},
                      EndCase{"AtTheMenuAfterEmptyAnswers", "\n\n", M + M + M},
                      EndCase{"AtThePeriod", "tc\n", M + kPeriod},
                      EndCase{"AtTheCallerName", "c\n", M + kCaller},
                      EndCase{"AtTheMnpQuestion", "d\n", M + kMnp},
                      EndCase{"AtTheDoorSort", "g\n", M + kDoorSorts},
                      EndCase{"AtTheVersion", "r\n", M + kVersions},
                      EndCase{"AtTheSecurityNumber", "s\n", M + kSecuritySorts},
                      EndCase{"WhileSkippingBlankLines", "s\n\n\n", M + kSecuritySorts},
                      EndCase{"AtTheExcludeFile", "tf\n", M + kExclude}),
    [](const ::testing::TestParamInfo<EndCase>& test) { return test.param.name; });

// The 7 has no line end and still starts the job. The input then runs out at the next menu, which
// is why inputEnded is true although a job ran.
TEST(EndOfInputTest, LastLineWithoutLineEndIsStillAnAnswer) {
  const ShellRun run = runShell({}, "tc\n7");
  EXPECT_EQ(run.calls, (std::vector<JobCall>{{"buildTopCallersDisplay", {kCfg, "7"}}}));
  EXPECT_TRUE(run.inputEnded);
}

class MenuEditorTest : public ScratchDirTest {};

// The editor writes a new file under another name; the menu keeps its own.
TEST_F(MenuEditorTest, EditorWithNewNameLeavesTheMenuName) {
  RecordingJobs recording;
  const JobRunner others = recording.runner();
  // Only the CFG row runs for real. Other rows go to the recorder, so the editor alone can change
  // files in this session.
  const JobRunner jobs = [&](const JobRow& row, const JobTexts& texts) {
    if (row.option == "CFG")
      runJobEntry(row, texts);
    else
      others(row, texts);
  };
  std::string input = "cfg\nnew.cfg\n";
  // One empty answer for each setting the editor asks after the file name. With too few of them
  // the x below would be stored as a setting instead of ending the menu.
  for (int i = 0; i < 32; ++i) input += "\n";
  input += "x\n";
  ConsoleCapture console(input);
  runTallix({}, jobs);
  const std::string out = console.output();
  // A search backwards from position 0 can only match at the very start, so this checks that the
  // output begins with the menu.
  EXPECT_EQ(out.rfind(M, 0), 0u);
  EXPECT_NE(out.find("current configuration filename is tallix.cfg\n"), std::string::npos);
  // The menu shown after the editor must still name tallix.cfg, although new.cfg was written.
  EXPECT_EQ(out.substr(out.size() - M.size()), M);
  EXPECT_TRUE(std::filesystem::exists(file("new.cfg")));
  EXPECT_FALSE(std::filesystem::exists(file("tallix.cfg")));
}

}  // namespace
}  // namespace tallix::test
