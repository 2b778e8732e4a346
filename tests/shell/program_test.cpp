/*
 * Starts the built programs as child processes in a scratch directory and checks what a user or
 * batch file would see: the exit status, both output streams and the files left behind. Most tests
 * write a small board folder first, run a program in it, and compare the result with fixed text,
 * with an earlier run or with a snapshot of the folder. StandardOptionsTest is the exception and
 * calls standardRequest directly.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <string>
#include <vector>

#include "shared/standard_options.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

class TallixProgramTest : public ScratchDirTest {};

// The usage text is the whole output and the status is 0: a request for help is no mistake, and no
// menu follows when the arguments run out.
TEST_F(TallixProgramTest, UsageThenEndOfArguments) {
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"-?"}, dir());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out,
            "usage is as follows\n"
            "TALLIX [config name] -r -d[-days-no] -t[-days] -s[-days-sortoption]\n"
            "  -f-filename[-days] -c-callername[-days] -o[-days] -tf[-days-exclude.fil]\n"
            "  -a[-days-exclude.fil] -g[-days-sortoption] -tc[-days] -td[-days] -cfg \n");
}

TEST_F(TallixProgramTest, MenuEndsWithStatusZeroWhenInputRunsOut) {
  // Input that ends at once, after some answers to the menu, and after bare Enters. In the three
  // cases the end of input has to end the menu quietly instead of making it ask forever.
  for (const char* input : {"", "s\nabc\n\n", "\n\n"}) {
    const ProgramResult result = runProgram(TALLIX_PROGRAM, {}, dir(), input);
    EXPECT_EQ(result.exitStatus, 0) << input;
    EXPECT_EQ(result.err, "") << input;
    // rfind with position 0 tries just the start of the text, so a result of 0 means that the
    // output begins with this line.
    EXPECT_EQ(result.out.rfind("\nUsing configuration file tallix.cfg\n", 0), 0u) << input;
  }
}

TEST_F(TallixProgramTest, EditorFromTheCommandLineWritesTheFile) {
  // Enter keeps my.cfg as the name, then comes the data path, and 31 more Enters complete the 33
  // answers the editor asks for.
  std::string input = "\nC:\\BBS\n";
  for (int i = 0; i < 31; ++i) input += "\n";
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"my.cfg", "-cfg"}, dir(), input);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.rfind("current configuration filename is my.cfg\n", 0), 0u);
  EXPECT_EQ(readBytes(file("my.cfg")),
            crlf({"C:\\BBS\\", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                  "0", "0", "", "", "", "", "", "", "", "", ""}));
}

// --- --help and --version -------------------------------------------------

struct StandardCase {
  const char* program;
  const char* name;
  std::vector<std::string> arguments;
  // Selects which output is expected, so with both words on the line it tells which of them is
  // answered.
  bool version;  // else the help
};

// A board folder where every program would otherwise act: a configuration,
// a database and the door's drop files, so that any file read, created or
// changed shows as a difference.
TEST_F(TallixProgramTest, HelpAndVersionAnswerAndTouchNothing) {
  ConfigLines{}.set(2, "activity.355").set(31, "topcall.txt").write(file("tallix.cfg"));
  writeBytes(file("activity.355"), "");
  for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
    writeBytes(file(name), "");
  writeBytes(file("USERINFO.DAT"), crlf({"JOHN DOE"}));
  writeBytes(file("DOOR.SYS"), crlf({"COM0:", "19200"}));
  // Taken once, after the folder is complete. The same snapshot serves the cases that follow,
  // since none of the runs may change anything.
  const auto before = filesUnder(dir());
  // With both words on the line the first one is answered: --version before --help gives the
  // version.
  const StandardCase cases[] = {
      {TALLIX_PROGRAM, "tallix", {"--help"}, false},
      {TALLIX_PROGRAM, "tallix", {"--version"}, true},
      // Anywhere on the line, and before any job of it runs.
      {TALLIX_PROGRAM, "tallix", {"-r", "-tc", "--help"}, false},
      {TALLIX_PROGRAM, "tallix", {"my.cfg", "--version", "--help"}, true},
      {CALLVIEW_PROGRAM, "callview", {"--help"}, false},
      {CALLVIEW_PROGRAM, "callview", {"--version"}, true},
      {DLSORT_PROGRAM, "dlsort", {"--help"}, false},
      {DLSORT_PROGRAM, "dlsort", {"out.txt", "--version"}, true},
  };
  for (const StandardCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(c.arguments));
    // The time limit and the line of input are for a program that starts its normal work instead:
    // one waiting for more shows up as timedOut and does not hang the tests.
    const ProgramResult result =
        runProgramWithin(c.program, c.arguments, dir(), std::chrono::seconds(20), "x\n");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    if (c.version) {
      // The copyright line is LICENSE's notice, as GNU programs print it.
      EXPECT_EQ(result.out, std::string(c.name) + " " + kTallixVersion +
                                "\nCopyright (C) 2026 the tallix developers\n"
                                "License MIT <https://opensource.org/licenses/MIT>; there is NO WARRANTY.\n");
    } else {
      // The exact help text is left open; it has to begin with the program's own usage line and
      // mention --version.
      EXPECT_EQ(result.out.rfind(std::string("usage: ") + c.name + " ", 0), 0u) << result.out;
      EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
    }
    EXPECT_EQ(treeDifference(before, filesUnder(dir())), "");
  }
}

#ifndef _WIN32
// POSIX only: help, the short usage text or a version that standard output
// does not take (a full disk) is no answer given.
TEST_F(TallixProgramTest, HelpThatCannotBeWrittenEndsWithStatus101) {
  // On Linux, writes to /dev/full fail as on a full disk. Systems without the device skip the
  // test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* program : {TALLIX_PROGRAM, CALLVIEW_PROGRAM, DLSORT_PROGRAM}) {
    for (const char* request : {"--help", "--version", "-h", "-?"}) {
      // -h and -? are tried with tallix alone. The second character tells the forms apart: 'h' or
      // '?' in the short ones, '-' in the long ones.
      if (program != std::string(TALLIX_PROGRAM) && request[1] != '-') continue;
      SCOPED_TRACE(std::string(program) + " " + request);
      const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      // O_TRUNC empties the file for each run; otherwise the message of an earlier run could
      // satisfy the check below.
      const int errors = ::open(file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      const int pid = test::startProgram(program, {request}, dir(), full, errors);
      ::close(full);
      ::close(errors);
      EXPECT_EQ(test::waitProgram(pid, std::chrono::seconds(20)).exitStatus, 101);
      EXPECT_NE(readBytes(file("stderr.txt")).find("cannot write standard output"), std::string::npos);
    }
  }
}
#endif

// A mistake that stops the run before any job: the status a batch file's IF
// ERRORLEVEL tells from a run-time error, the two lines on standard error,
// no menu waiting for a key, and nothing read, created or changed.
TEST_F(TallixProgramTest, UsageErrorsEndWithStatus64BeforeAnyJob) {
  ConfigLines{}.set(2, "activity.355").set(31, "topcall.txt").write(file("tallix.cfg"));
  // A log with a record in it, so that an import started before the mistake was noticed would have
  // something to read.
  writeBytes(file("activity.355"), crlf({"10:45 John Smith [10] at 2400 bps on 12/31/26", "----------"}));
  const auto before = filesUnder(dir());
  // The second case has two good jobs ahead of the bad word, so the whole line has to be checked
  // before the first job starts. The third has a known option with a value it does not take.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--bogus"}, "tallix: unknown option --bogus\nTry 'tallix --help'.\n"},
      {{"-r", "-tc", "--tc"}, "tallix: unknown option --tc\nTry 'tallix --help'.\n"},
      {{"-r-2.55", "-tc"}, "tallix: -r-2.55: \"2.55\" is not a log version; give -r, -r-355 or -r-255\n"
                           "Try 'tallix --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, c.arguments, dir(), std::chrono::seconds(20), "x\n");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 64);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(treeDifference(before, filesUnder(dir())), "");
  }
}

// A display job takes a period that is not a number of days as today only,
// as it always did, and says so on standard error alone.
TEST_F(TallixProgramTest, APeriodThatIsNotANumberIsNamedAndTakenAsToday) {
  ConfigLines{}.set(31, "topcall.txt").write(file("tallix.cfg"));
  writeBytes(file("calls.tlx"), crlf({callLine("00/01/01", "JOHN DOE"), callLine("99/12/31", "MARY ROE")}));
  for (const char* name : {"messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"}) writeBytes(file(name), "");
  // The baseline: -tc-0 asks for today. Comparing two runs spares the test from working out
  // today's date and what the display should hold for it.
  const ProgramResult today = runProgram(TALLIX_PROGRAM, {"-tc-0"}, dir());
  ASSERT_EQ(today.exitStatus, 0) << today.err;
  // Has to be read now, as the next run writes the same topcall.txt.
  const std::string todayDisplay = readBytes(file("topcall.txt"));
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"-tc-abc"}, dir());
  EXPECT_EQ(result.exitStatus, 0);
  // The option is repeated as typed, while the period is named in capitals.
  EXPECT_EQ(result.err, "tallix: -tc-abc: \"ABC\" is not a number of days; taken as today only\n");
  EXPECT_EQ(result.out, today.out);
  EXPECT_EQ(readBytes(file("topcall.txt")), todayDisplay);
}

TEST(StandardOptionsTest, OnlyTheExactWordsAreAnswered) {
  struct Case {
    std::vector<std::string> arguments;
    StandardRequest request;
  };
  // The words count in lower case, with exactly two dashes and nothing after them. When both are
  // present the first one decides.
  const Case cases[] = {
      {{}, StandardRequest::none},
      {{"-h"}, StandardRequest::none},
      {{"--HELP", "--help=x", "---version", "-help", "--Version"}, StandardRequest::none},
      {{"-tc", "--help"}, StandardRequest::help},
      {{"--version", "--help"}, StandardRequest::version},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"tallix"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    // Builds what main would receive: the program name first and a null pointer at the end. The
    // pointers lead into the strings of words, which must not grow or change once they are taken.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(standardRequest(static_cast<int>(words.size()), argv.data()), c.request)
        << ::testing::PrintToString(c.arguments);
  }
}

// --- what a run says when something is off ----------------------------------

TEST_F(TallixProgramTest, ImportWithoutConfigurationNamesTheFileAndTheSetting) {
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"-r"}, dir());
  // The exit status is the number of the run-time error reported on the last line.
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "initializing....");
  EXPECT_EQ(result.err,
            "tallix: configuration file tallix.cfg not found: every setting is empty (tallix -cfg creates it)\n"
            "tallix: the activity log (line 2 of tallix.cfg) is empty\n"
            "Runtime error 2 at open the activity log.\n");
  // The run stops before it creates any data file or the configuration it misses.
  EXPECT_TRUE(filesUnder(dir()).empty());
}

TEST_F(TallixProgramTest, EmptyLogLineIsNamedWithItsFile) {
  // The file exists with its lines empty, so the message about a missing configuration is gone and
  // the one about the log names board.cfg, the file given on the command line.
  ConfigLines{}.write(file("board.cfg"));
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"board.cfg", "-r-255"}, dir());
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "initializing....");
  EXPECT_EQ(result.err,
            "tallix: the activity log (line 2 of board.cfg) is empty\n"
            "Runtime error 2 at open the activity log.\n");
}

// The mistyped option is named on standard error alone: the job after it
// writes the same display and the same standard output as it does alone.
TEST_F(TallixProgramTest, MistypedOptionIsNamedAndTheNextStillRuns) {
  // Gives each run a folder of its own with the same contents. The display path is relative, so
  // both write a topcall.txt without one run seeing or replacing the other's.
  auto runIn = [&](const std::string& folder, const std::vector<std::string>& arguments) {
    std::filesystem::create_directory(file(folder));
    ConfigLines{}.set(31, "topcall.txt").write(file(folder) / "tallix.cfg");
    writeBytes(file(folder) / "calls.tlx",
               crlf({callLine("93/01/15", "JOHN DOE")}));
    for (const char* name : {"messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      writeBytes(file(folder) / name, "");
    return runProgram(TALLIX_PROGRAM, arguments, file(folder));
  };
  const ProgramResult alone = runIn("alone", {"-tc"});
  const ProgramResult mistyped = runIn("mistyped", {"-tcc", "-tc"});
  ASSERT_EQ(alone.exitStatus, 0) << alone.err;
  EXPECT_EQ(mistyped.exitStatus, 0);
  // An unknown word with one dash is passed over and the run goes on with status 0, unlike --tc
  // with two dashes, which stops the run with status 64.
  EXPECT_EQ(mistyped.err, "tallix: unknown option -tcc (ignored)\n");
  EXPECT_EQ(mistyped.out, alone.out);
  EXPECT_EQ(readBytes(file("mistyped") / "topcall.txt"), readBytes(file("alone") / "topcall.txt"));
  // Shows that the display really lists the caller; two empty files would also have been equal.
  EXPECT_NE(readBytes(file("alone") / "topcall.txt").find("JOHN DOE"), std::string::npos);
}

}  // namespace
}  // namespace tallix::test
