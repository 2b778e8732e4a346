#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recording_jobs.h"
#include "shared/dates.h"
#include "shell/arguments.h"
#include "shell/jobs.h"
#include "support/case_names.h"
#include "support/configuration_file.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

const std::string kUsage =
    "usage is as follows\n"
    "TALLIX [config name] -r -d[-days-no] -t[-days] -s[-days-sortoption]\n"
    "  -f-filename[-days] -c-callername[-days] -o[-days] -tf[-days-exclude.fil]\n"
    "  -a[-days-exclude.fil] -g[-days-sortoption] -tc[-days] -td[-days] -cfg \n";

const std::string kMenuHead = "\nUsing configuration file ";

// The option words of a text: each "-" that begins a word, and the small
// letters after it ("-tf[-days-exclude.fil]" gives "TF").
std::vector<std::string> optionWordsIn(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos; ++at) {
    if (at > 0 && text[at - 1] != ' ' && text[at - 1] != ',') continue;
    std::string word;
    for (std::size_t k = at + 1; k < text.size() && text[k] >= 'a' && text[k] <= 'z'; ++k)
      word += static_cast<char>(text[k] - 'a' + 'A');
    if (!word.empty()) words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  return words;
}

std::vector<std::string> tableWords() {
  std::vector<std::string> words;
  for (const JobRow& row : jobRows()) words.emplace_back(row.option);
  std::sort(words.begin(), words.end());
  return words;
}

// The short usage text is the program's own, written as it stands; --help
// is made from the job table. Each names every job of the table once, and
// no other.
TEST(UsageAndHelp, NameEveryJobOfTheTableAndNoOther) {
  EXPECT_EQ(optionWordsIn(kUsage), tableWords());
  ConsoleCapture console;
  writeUsage();
  EXPECT_EQ(console.output(), kUsage);

  const std::string help = helpText();
  const std::size_t options = help.find("\n  -");
  const std::size_t end = help.find("\n  -h, -?");
  ASSERT_NE(options, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Each option line's first word.
  std::string synopses;
  for (std::size_t at = options; at < end; at = help.find('\n', at + 1))
    synopses += help.substr(at + 1, help.find(' ', at + 3) - at - 1);
  EXPECT_EQ(optionWordsIn(synopses), tableWords());
  for (const JobRow& row : jobRows()) {
    std::string line = "  " + std::string(row.help.synopsis);
    line.resize(std::max<std::size_t>(27, line.size() + 1), ' ');
    line += std::string(row.help.text) + "\n";
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

// --- splitArgument -------------------------------------------------------

struct SplitCase {
  std::string argument;
  std::string option, value1, value2;
  std::string configFileName;  // after the split, starting from "tallix.cfg"
};

class SplitArgumentTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentTest, GivesPiecesOrConfigurationName) {
  const SplitCase& c = GetParam();
  std::string configFileName = "tallix.cfg";
  const ArgumentPieces pieces = splitArgument(c.argument, configFileName);
  EXPECT_EQ(pieces.option, c.option);
  EXPECT_EQ(pieces.value1, c.value1);
  EXPECT_EQ(pieces.value2, c.value2);
  EXPECT_EQ(configFileName, c.configFileName);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SplitArgumentTest,
    ::testing::Values(
        SplitCase{"-tc-7", "TC", "7", "", "tallix.cfg"},
        SplitCase{"-f-game.zip-30", "F", "GAME.ZIP", "30", "tallix.cfg"},
        SplitCase{"-tf--mine.fil", "TF", "", "MINE.FIL", "tallix.cfg"},
        SplitCase{"-", "", "", "", "tallix.cfg"},
        SplitCase{"--7", "", "7", "", "tallix.cfg"},
        SplitCase{"-c-john_smith", "C", "JOHN_SMITH", "", "tallix.cfg"},
        // Only a to z are upper-cased; CP437 letters stay as they are.
        SplitCase{"-c-j\x84rg", "C", "J\x84RG", "", "tallix.cfg"},
        // Pieces after the third are ignored.
        SplitCase{"-s-30-dl-x-y", "S", "30", "DL", "tallix.cfg"},
        SplitCase{"-d-30-no-", "D", "30", "NO", "tallix.cfg"},
        // Without "-" the argument is the configuration name, case kept.
        SplitCase{"Other.CFG", "", "", "", "Other.CFG"},
        SplitCase{"x-tc", "", "", "", "x-tc"},
        SplitCase{std::string(150, 'n'), "", "", "", std::string(100, 'n')}),
    [](const ::testing::TestParamInfo<SplitCase>& test) { return caseName(test.index, test.param.argument); });

TEST(SplitArgumentTest, PieceKeepsAtMostOneHundredCharacters) {
  std::string configFileName = "tallix.cfg";
  const ArgumentPieces pieces = splitArgument("-c-" + std::string(120, 'a') + "-7", configFileName);
  EXPECT_EQ(pieces.value1, std::string(100, 'A'));
  EXPECT_EQ(pieces.value2, "7");
}

// --- the options table -------------------------------------------------

struct OptionCase {
  std::vector<std::string> arguments;
  std::vector<JobCall> calls;
};

class OptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, RunsTheJobWithItsTexts) {
  const OptionCase& c = GetParam();
  const ShellRun run = runShell(c.arguments);
  EXPECT_EQ(run.calls, c.calls);
  EXPECT_EQ(run.output, "");
  EXPECT_FALSE(run.inputEnded) << "command-line mode reads no input";
  EXPECT_EQ(run.errorCode, 0);
}

const std::string kCfg = "tallix.cfg";

INSTANTIATE_TEST_SUITE_P(
    Table, OptionsTest,
    ::testing::Values(
        OptionCase{{"-r"}, {{"runLogImport", {kCfg, ""}}}},
        OptionCase{{"-r-255"}, {{"runLogImport", {kCfg, "255"}}}},
        OptionCase{{"-r-355"}, {{"runLogImport", {kCfg, "355"}}}},
        OptionCase{{"-t-7"}, {{"buildTimeOfDayDisplay", {kCfg, "7"}}}},
        OptionCase{{"-T"}, {{"buildTimeOfDayDisplay", {kCfg, ""}}}},
        OptionCase{{"-d-30"}, {{"buildTransferRateDisplay", {kCfg, "30", ""}}}},
        OptionCase{{"-d-30-no"}, {{"buildTransferRateDisplay", {kCfg, "30", "NO"}}}},
        OptionCase{{"-d-30-x"}, {{"buildTransferRateDisplay", {kCfg, "30", "X"}}}},
        OptionCase{{"-o-01/01/93"}, {{"reorganizeDatabase", {kCfg, "01/01/93"}}}},
        OptionCase{{"-s-30-dl"}, {{"buildSecurityLevelDisplay", {kCfg, "30", "DL"}}}},
        OptionCase{{"-g-m-u"}, {{"buildDoorUsageDisplay", {kCfg, "M", "U"}}}},
        OptionCase{{"-f-game.zip-30"}, {{"buildFileDownloadsDisplay", {kCfg, "GAME.ZIP", "30"}}}},
        OptionCase{{"-tf-7-mine.fil"}, {{"buildTopFilesDisplay", {kCfg, "7", "MINE.FIL"}}}},
        OptionCase{{"-tf--mine.fil"}, {{"buildTopFilesDisplay", {kCfg, "", "MINE.FIL"}}}},
        OptionCase{{"-tc-m"}, {{"buildTopCallersDisplay", {kCfg, "M"}}}},
        OptionCase{{"-TC-7"}, {{"buildTopCallersDisplay", {kCfg, "7"}}}},
        OptionCase{{"-td-7"}, {{"buildTopDownloadersDisplay", {kCfg, "7"}}}},
        OptionCase{{"-a-30-exclude.fil"}, {{"buildAreaStatisticsDisplay", {kCfg, "30", "EXCLUDE.FIL"}}}},
        OptionCase{{"-cfg"}, {{"editConfiguration", {kCfg}}}},
        OptionCase{{"-CFG-7"}, {{"editConfiguration", {kCfg}}}},
        OptionCase{{"-c-john_smith"}, {{"buildCallerDisplay", {kCfg, "JOHN_SMITH", ""}}}},
        OptionCase{{"-c-john_smith-30"}, {{"buildCallerDisplay", {kCfg, "JOHN_SMITH", "30"}}}},
        // Words not in the table, and an empty option, do nothing.
        OptionCase{{"-tcx"}, {}}, OptionCase{{"-x"}, {}}, OptionCase{{"-cf"}, {}},
        OptionCase{{"-", "-"}, {}},
        // Chains run in their order, each job to its end.
        OptionCase{{"-r", "-tc-M", "-td-M"},
                   {{"runLogImport", {kCfg, ""}},
                    {"buildTopCallersDisplay", {kCfg, "M"}},
                    {"buildTopDownloadersDisplay", {kCfg, "M"}}}},
        // The configuration name holds for the arguments after it only.
        OptionCase{{"-tc-7", "other.cfg", "-td-7"},
                   {{"buildTopCallersDisplay", {kCfg, "7"}}, {"buildTopDownloadersDisplay", {"other.cfg", "7"}}}},
        OptionCase{{"my.cfg", "-tc", "b.cfg", "-cfg"},
                   {{"buildTopCallersDisplay", {"my.cfg", ""}}, {"editConfiguration", {"b.cfg"}}}},
        // The list ends at the first empty argument.
        OptionCase{{"-tc", "", "-td"}, {{"buildTopCallersDisplay", {kCfg, ""}}}}),
    [](const ::testing::TestParamInfo<OptionCase>& test) {
      return caseName(test.index, joinedWords(test.param.arguments));
    });

TEST(UsageTest, HelpOptionsWriteTheFourLines) {
  for (const char* option : {"-h", "-H", "-?"}) {
    const ShellRun run = runShell({option});
    EXPECT_EQ(run.output, kUsage) << option;
    EXPECT_TRUE(run.calls.empty()) << option;
  }
}

TEST(UsageTest, TheRunGoesOnAfterTheUsage) {
  const ShellRun run = runShell({"-?", "-tc", "-h"});
  EXPECT_EQ(run.output, kUsage + kUsage);
  EXPECT_EQ(run.calls, (std::vector<JobCall>{{"buildTopCallersDisplay", {kCfg, ""}}}));
}

// --- the mode rule -------------------------------------------------------

struct ModeCase {
  std::vector<std::string> arguments;
  bool menu;
  std::string menuConfigFileName;   // when the menu is shown
  std::vector<JobCall> calls;       // when the command line runs
};

class ModeRuleTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeRuleTest, ChoosesMenuOrCommandLine) {
  const ModeCase& c = GetParam();
  const ShellRun run = runShell(c.arguments, "x\n");
  if (c.menu) {
    EXPECT_EQ(run.output.rfind(kMenuHead + c.menuConfigFileName + "\n\n", 0), 0u) << run.output;
    EXPECT_TRUE(run.calls.empty());
  } else {
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.calls, c.calls);
  }
  EXPECT_FALSE(run.inputEnded);
  EXPECT_EQ(run.errorCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ModeRuleTest,
    ::testing::Values(ModeCase{{}, true, "tallix.cfg", {}},
                      ModeCase{{"my.cfg"}, true, "my.cfg", {}},
                      ModeCase{{"my.cfg", "-tc"}, false, "", {{"buildTopCallersDisplay", {"my.cfg", ""}}}},
                      ModeCase{{"-tc"}, false, "", {{"buildTopCallersDisplay", {"tallix.cfg", ""}}}},
                      ModeCase{{"-"}, true, "tallix.cfg", {}},
                      ModeCase{{"-x"}, false, "", {}},
                      // A second argument makes even "-" command-line mode.
                      ModeCase{{"-", "-td"}, false, "", {{"buildTopDownloadersDisplay", {"tallix.cfg", ""}}}},
                      ModeCase{{"a.cfg", "b.cfg"}, false, "", {}},
                      ModeCase{{"", "-tc"}, true, "tallix.cfg", {}},
                      ModeCase{{"-", ""}, true, "tallix.cfg", {}}),
    [](const ::testing::TestParamInfo<ModeCase>& test) {
      return caseName(test.index, joinedWords(test.param.arguments));
    });

// --- what the command line says on standard error ----------------------

// Every configuration named below but "absent.cfg" and "gone.cfg" exists, so
// only those two draw the missing file notice.
class CommandLineNoticesTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    for (const char* name : {"tallix.cfg", "my.cfg"}) ConfigLines{}.write(file(name));
  }
};

struct NoticeCase {
  std::vector<std::string> arguments;
  std::string localScreen;
  std::vector<JobCall> calls;
};

const std::string kAbsentNotice =
    "tallix: configuration file absent.cfg not found: every setting is empty (tallix -cfg creates it)\n";

TEST_F(CommandLineNoticesTest, UnknownOptionsAndMissingConfigurationsAreNamedOnce) {
  const NoticeCase cases[] = {
      // A mistyped option runs nothing, is named as typed, and the rest run.
      {{"-tcc", "-tc"}, "tallix: unknown option -tcc (ignored)\n", {{"buildTopCallersDisplay", {kCfg, ""}}}},
      {{"-tc7"}, "tallix: unknown option -tc7 (ignored)\n", {}},
      {{"-TCC-7", "-x"},
       "tallix: unknown option -TCC-7 (ignored)\ntallix: unknown option -x (ignored)\n",
       {}},
      // An empty option, and an argument that only names the configuration,
      // say nothing; neither do the usage and the editor.
      {{"-", "-", "my.cfg"}, "", {}},
      {{"-h", "-cfg"}, "", {{"editConfiguration", {kCfg}}}},
      // A missing configuration is named once, before its first job, and
      // never for the editor, which creates it.
      {{"absent.cfg", "-tc", "-td"},
       kAbsentNotice,
       {{"buildTopCallersDisplay", {"absent.cfg", ""}}, {"buildTopDownloadersDisplay", {"absent.cfg", ""}}}},
      {{"absent.cfg", "-cfg", "-h"}, "", {{"editConfiguration", {"absent.cfg"}}}},
      {{"absent.cfg", "-x", "-r"},
       "tallix: unknown option -x (ignored)\n" + kAbsentNotice,
       {{"runLogImport", {"absent.cfg", ""}}}},
      // Each missing file once, an existing one never.
      {{"my.cfg", "-tc", "absent.cfg", "-tc", "gone.cfg", "-td", "absent.cfg", "-t"},
       kAbsentNotice +
           "tallix: configuration file gone.cfg not found: every setting is empty (tallix -cfg creates it)\n",
       {{"buildTopCallersDisplay", {"my.cfg", ""}},
        {"buildTopCallersDisplay", {"absent.cfg", ""}},
        {"buildTopDownloadersDisplay", {"gone.cfg", ""}},
        {"buildTimeOfDayDisplay", {"absent.cfg", ""}}}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ShellRun run = runShell(c.arguments);
    EXPECT_EQ(run.localScreen, c.localScreen);
    EXPECT_EQ(run.calls, c.calls);
    EXPECT_EQ(run.errorCode, 0);
    // Standard output holds what the usage option wrote, and nothing else.
    const bool usage = std::find(c.arguments.begin(), c.arguments.end(), "-h") != c.arguments.end();
    EXPECT_EQ(run.output, usage ? kUsage : "");
  }
}

// The words that draw no warning are exactly those that run something.
TEST_F(CommandLineNoticesTest, EveryWordOfTheTableRunsSilently) {
  for (const char* word : {"r", "t", "d", "o", "s", "g", "f", "tf", "tc", "td", "a", "c", "cfg"}) {
    const ShellRun run = runShell({std::string("-") + word});
    EXPECT_EQ(run.localScreen, "") << word;
    EXPECT_EQ(run.calls.size(), 1u) << word;
  }
}

// --- mistakes of a batch file: exit status, standard output and error ---

struct BatchCase {
  std::vector<std::string> arguments;
  std::string input;  // the console, for the menu
  int exitStatus;
  std::string output;
  std::string standardError;
  std::vector<JobCall> calls;
};

const std::string kTryHelp = "Try 'tallix --help'.\n";
const std::string kPeriodQuestion = "Enter beginning date, number of days, or M for this month...";
const std::string kNotReorganized = "; nothing is reorganized (give a date MM/DD/YY, a number of days or M)\n";

class BatchMistakesTest : public CommandLineNoticesTest {};

TEST_F(BatchMistakesTest, EachIsNamedAndTheUsageErrorsRunNothing) {
  const std::string menu = menuScreen(kCfg);
  const BatchCase cases[] = {
      // A word of two dashes is no option: the run stops before any job,
      // and before the mode is chosen, so no menu waits for a key.
      {{"--bogus"}, "x\n", 64, "", "tallix: unknown option --bogus\n" + kTryHelp, {}},
      {{"--tc"}, "x\n", 64, "", "tallix: unknown option --tc\n" + kTryHelp, {}},
      {{"--hel"}, "x\n", 64, "", "tallix: unknown option --hel\n" + kTryHelp, {}},
      {{"--7", "-"}, "", 64, "", "tallix: unknown option --7\n" + kTryHelp, {}},
      {{"my.cfg", "--"}, "", 64, "", "tallix: unknown option --\n" + kTryHelp, {}},
      // The whole line is looked at first: the jobs before it do not run,
      // and the first mistake is named.
      {{"-r", "-tc", "--bogus", "-r-2.55"}, "", 64, "", "tallix: unknown option --bogus\n" + kTryHelp, {}},
      // A single dash that names nothing stays a warning.
      {{"-tcc", "-tc"}, "", 0, "", "tallix: unknown option -tcc (ignored)\n", {{"buildTopCallersDisplay", {kCfg, ""}}}},
      // The import's version is one of three.
      {{"-r-2.55"}, "", 64, "",
       "tallix: -r-2.55: \"2.55\" is not a log version; give -r, -r-355 or -r-255\n" + kTryHelp, {}},
      {{"-tc", "-r-abc"}, "", 64, "",
       "tallix: -r-abc: \"ABC\" is not a log version; give -r, -r-355 or -r-255\n" + kTryHelp, {}},
      {{"-r-255", "-r-355", "-r", "-r--255"}, "", 0, "", "",
       {{"runLogImport", {kCfg, "255"}}, {"runLogImport", {kCfg, "355"}}, {"runLogImport", {kCfg, ""}},
        {"runLogImport", {kCfg, ""}}}},
      // A display job takes a period that is not what it seems as before,
      // and says how it took it; the argument is named as it was typed.
      {{"-tc-abc"}, "", 0, "", "tallix: -tc-abc: \"ABC\" is not a number of days; taken as today only\n",
       {{"buildTopCallersDisplay", {kCfg, "ABC"}}}},
      {{"-t-MM", "-d-7x-no"}, "", 0, "",
       "tallix: -t-MM: \"MM\" is not a number of days; taken as today only\n"
       "tallix: -d-7x-no: \"7X\" is not a number of days; taken as today only\n",
       {{"buildTimeOfDayDisplay", {kCfg, "MM"}}, {"buildTransferRateDisplay", {kCfg, "7X", "NO"}}}},
      {{"-s-01/45/93-tc"}, "", 0, "",
       "tallix: -s-01/45/93-tc: \"01/45/93\" is not a date MM/DD/YY; taken as the start date 93/01/45\n",
       {{"buildSecurityLevelDisplay", {kCfg, "01/45/93", "TC"}}}},
      {{"-c-john-1/5/93", "-f-a.zip-02/00/93"}, "", 0, "",
       "tallix: -c-john-1/5/93: \"1/5/93\" is not a date MM/DD/YY; the whole database is reported\n"
       "tallix: -f-a.zip-02/00/93: \"02/00/93\" is not a date MM/DD/YY; taken as the start date 93/02/00\n",
       {{"buildCallerDisplay", {kCfg, "JOHN", "1/5/93"}}, {"buildFileDownloadsDisplay", {kCfg, "A.ZIP", "02/00/93"}}}},
      // A date outside the limits draws the job's own console line alone,
      // and real periods draw nothing.
      {{"-tf-13/01/93", "-td-12/45/93", "-a-01/15/93", "-g-m-u", "-tc-7"}, "", 0, "", "",
       {{"buildTopFilesDisplay", {kCfg, "13/01/93", ""}},
        {"buildTopDownloadersDisplay", {kCfg, "12/45/93"}},
        {"buildAreaStatisticsDisplay", {kCfg, "01/15/93", ""}},
        {"buildDoorUsageDisplay", {kCfg, "M", "U"}},
        {"buildTopCallersDisplay", {kCfg, "7"}}}},
      // The reorganize job refuses such a period: the jobs before it have
      // run, the jobs after it do not.
      {{"-tc", "-o-abc", "-td"}, "", 64, "", "tallix: -o-abc: \"ABC\" is not a number of days" + kNotReorganized,
       {{"buildTopCallersDisplay", {kCfg, ""}}}},
      {{"-o-02/00/93"}, "", 64, "", "tallix: -o-02/00/93: \"02/00/93\" is not a date MM/DD/YY" + kNotReorganized, {}},
      {{"-o-1/5/93"}, "", 64, "", "tallix: -o-1/5/93: \"1/5/93\" is not a date MM/DD/YY" + kNotReorganized, {}},
      // A date outside the limits only drops repeats, as before.
      {{"-o-13/01/93", "-o", "-o-7", "-o-m"}, "", 0, "", "",
       {{"reorganizeDatabase", {kCfg, "13/01/93"}},
        {"reorganizeDatabase", {kCfg, ""}},
        {"reorganizeDatabase", {kCfg, "7"}},
        {"reorganizeDatabase", {kCfg, "M"}}}},
      // At the menu the period is "the menu's period", as typed.
      {{}, "tc\nabc\nx\n", 0, menu + kPeriodQuestion + menu,
       "tallix: the menu's period: \"abc\" is not a number of days; taken as today only\n",
       {{"buildTopCallersDisplay", {kCfg, "abc"}}}},
      {{}, "f\ngame.zip\n1/5/93\nx\n", 0,
       menu + "Enter the name of the file to check..." + kPeriodQuestion + menu,
       "tallix: the menu's period: \"1/5/93\" is not a date MM/DD/YY; the whole database is reported\n",
       {{"buildFileDownloadsDisplay", {kCfg, "game.zip", "1/5/93"}}}},
      // The menu's reorganize refuses it, names it and shows the menu again.
      {{}, "o\nabc\no\n7\nx\n", 0, menu + kPeriodQuestion + menu + kPeriodQuestion + menu,
       "tallix: the menu's period: \"abc\" is not a number of days" + kNotReorganized,
       {{"reorganizeDatabase", {kCfg, "7"}}}},
      {{}, "O\n02/00/93\nx\n", 0, menu + kPeriodQuestion + menu,
       "tallix: the menu's period: \"02/00/93\" is not a date MM/DD/YY" + kNotReorganized, {}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(joinedWords(c.arguments) + " / " + ::testing::PrintToString(c.input));
    const ShellRun run = runShellOn("01/15/93", c.arguments, c.input);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.standardError, c.standardError);
    EXPECT_EQ(run.calls, c.calls);
    EXPECT_FALSE(run.inputEnded);
  }
}

// What a completion script is held against: every word the command line
// takes (each job's runs silently, above; the usage words write the usage),
// and the sort codes of the two jobs that have them, in the order the menu
// numbers them.
TEST(OptionWordsTest, AreTheWordsTheCommandLineTakes) {
  EXPECT_EQ(optionWords(), (std::vector<std::string_view>{"R", "T", "D", "O", "S", "G", "F", "TF", "TC", "TD", "A",
                                                           "CFG", "C", "H", "?"}));
  const auto codes = [](std::string_view word) {
    const std::span<const std::string_view> found = sortCodes(word);
    return std::vector<std::string_view>(found.begin(), found.end());
  };
  EXPECT_EQ(codes("S"), (std::vector<std::string_view>{"DL", "UL", "FL", "NF", "TU", "TD", "P", "M", "G", "TC", "AV",
                                                        "TM", ""}));
  EXPECT_EQ(codes("G"), (std::vector<std::string_view>{"A", "T", "U"}));
  for (const char* without : {"TC", "R", "CFG", "H", "X", ""}) EXPECT_TRUE(codes(without).empty()) << without;
}

// The periods of a run count from the host's date, read when it starts.
TEST(StartUpTest, ReadsTodayFirst) {
  const std::string before = readToday();
  const ShellRun run = runShell({"-tc-0"});
  const std::string after = readToday();
  ASSERT_EQ(run.periods.size(), 1u);
  const std::string& today = run.periods[0].today;
  EXPECT_TRUE(today == before || today == after) << today;
  EXPECT_EQ(run.periods[0].startDate, toStoredDate(today));
}

// The month form on the first of a month moves today back for every later
// job of the run, on the command line and at the menu alike; a job without
// a period leaves the run's today alone.
TEST(RunStateTest, TheMonthFormOnTheFirstMovesTodayForTheLaterJobs) {
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::vector<std::pair<std::string, std::string>> periods;  // today and start date, job by job
  };
  const Case cases[] = {
      {{"-tc-m", "-r", "-td-7", "-t"}, "", {{"02/28/93", "93/02/01"}, {"", ""}, {"02/28/93", "93/02/21"},
                                            {"02/28/93", ""}}},
      {{"-td-7", "-tc-M", "-s-0"}, "", {{"03/01/93", "93/02/22"}, {"02/28/93", "93/02/01"},
                                        {"02/28/93", "93/02/28"}}},
      {{}, "tc\nM\nr\n1\ntd\n7\nx\n", {{"02/28/93", "93/02/01"}, {"", ""}, {"02/28/93", "93/02/21"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joinedWords(c.arguments) + c.input);
    const ShellRun run = runShellOn("03/01/93", c.arguments, c.input);
    ASSERT_EQ(run.periods.size(), c.periods.size());
    for (std::size_t i = 0; i < c.periods.size(); ++i) {
      EXPECT_EQ(run.periods[i].today, c.periods[i].first) << i;
      EXPECT_EQ(run.periods[i].startDate, c.periods[i].second) << i;
    }
  }
}

TEST(ArgumentListTest, EndsAtTheFirstEmptyArgument) {
  char program[] = "tallix", a[] = "-tc", empty[] = "", b[] = "-td";
  char* argv[] = {program, a, empty, b, nullptr};
  EXPECT_EQ(argumentList(4, argv), (std::vector<std::string>{"-tc"}));
  char* none[] = {program, nullptr};
  EXPECT_TRUE(argumentList(1, none).empty());
}

}  // namespace
}  // namespace tallix::test
