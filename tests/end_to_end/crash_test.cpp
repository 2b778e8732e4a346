// The import and the reorganize job killed at random moments, as a crash or a
// power cut would stop them, and then run again to completion: the database
// and the last-line file must come out exactly as from one clean run, and a
// reader between a killed reorganize and the next counts the database as
// before it or as after it. Also
// an import stopped halfway while others try to start, and the jobs with a
// standard output that nobody reads any more.
//
// Kill moments are drawn from a fixed seed over the measured length of a
// clean run, so a test scales with the machine and with the build
// (AddressSanitizer included): it takes about eighty clean runs' time.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end/example_board.h"
#include "support/generated_board.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using Files = std::map<std::string, std::string>;

constexpr unsigned kSeed = 19930115;
const std::string kImportConsole = "initializing....reading datafiles....closing....\n";


// How many times each kill test kills its job. Under the sanitizers every
// run is several times slower, so the sanitizer suite kills fewer times and
// stays bounded; the plain suite kills fifty times.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 15;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kKills = 15;
#else
constexpr int kKills = 50;
#endif
#else
constexpr int kKills = 50;
#endif
constexpr int kKillsBeforeReorganize = kKills * 2 / 5;

// A BBS whose log lives outside the folder that each run starts from a copy
// of: `start` holds the configuration, the data folder and the last-line
// file; every attempt copies it to `run`.
class CrashTest : public ScratchDirTest {
 protected:
  fs::path start() const { return file("start"); }
  fs::path run() const { return file("run"); }

  milliseconds limitFor(microseconds cleanRun) const {
    // Generous: a run that takes this long has hung.
    return std::chrono::duration_cast<milliseconds>(cleanRun * 20) + milliseconds(20000);
  }

  // Kills `killed` at random moments within the length of its clean run,
  // then runs `recovery` (one or more jobs, one program run each) to
  // completion, `attempts` times; every time, the files must equal those of
  // the clean run of `clean`. `checkReference` first checks that the clean
  // run did its job.
  using Jobs = std::vector<std::vector<std::string>>;
  void killAndRecover(const std::vector<std::string>& killed, const Jobs& recovery, const Jobs& clean,
                      int attempts, const std::function<void(const Files&)>& checkReference) {
    // The reference: the clean jobs one after the other, twice. The kill
    // moments span the shorter of the two runs of the killed job, so that a
    // load that slowed one of them down does not push most kills past the
    // end of the runs they are meant to stop.
    microseconds cleanRun = microseconds::max();
    for (const fs::path& where : {file("reference"), file("second reference")}) {
      copyTree(start(), where);
      for (const auto& arguments : clean) {
        const auto began = Clock::now();
        const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, arguments, where, milliseconds(120000));
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        if (arguments == killed)
          cleanRun = std::min(cleanRun, std::chrono::duration_cast<microseconds>(Clock::now() - began));
      }
    }
    const Files reference = boardFiles(file("reference"));
    ASSERT_EQ(treeDifference(reference, boardFiles(file("second reference"))), "") << "two clean runs differ";
    checkReference(reference);
    if (HasFatalFailure()) return;
    // What a reader counts before the killed job and after it (the clean
    // jobs are then the killed one alone).
    std::string readBefore, readAfter;
    if (readAfterEachKill_) {
      readBefore = readerOutput(start(), cleanRun);
      readAfter = readerOutput(file("reference"), cleanRun);
      ASSERT_NE(readBefore, readAfter) << "the job changes nothing that is read";
    }

    std::mt19937 random(kSeed);
    std::uniform_int_distribution<long long> moment(0, cleanRun.count());
    int interrupted = 0;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
      copyTree(start(), run());
      const microseconds delay{moment(random)};
      const int pid = startProgram(TALLIX_PROGRAM, killed, run());
      std::this_thread::sleep_for(delay);
      const ProgramEnd end = killProgram(pid);
      const bool wasInterrupted = end.signal == SIGKILL;
      if (wasInterrupted) ++interrupted;
      const std::string trace = "seed " + std::to_string(kSeed) + ", attempt " + std::to_string(attempt) +
                                ": tallix " + killed[0] + " killed after " + std::to_string(delay.count()) +
                                " us of a clean run's " + std::to_string(cleanRun.count()) + " us" +
                                (wasInterrupted ? "" : ", when it had already ended");
      ASSERT_TRUE(wasInterrupted || end.exitStatus == 0) << trace << ", with status " << end.exitStatus;
      if (readAfterEachKill_) {
        const std::string read = readerOutput(run(), cleanRun);
        ASSERT_TRUE(read == readBefore || read == readAfter) << trace << "; then a reader counts half of it";
      }
      for (const auto& arguments : recovery) {
        const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, arguments, run(), limitFor(cleanRun));
        ASSERT_EQ(result.exitStatus, 0) << trace << "; then tallix " << arguments[0] << " failed:\n"
                                        << result.err;
        // A crash is reported on standard error; the progress lines stay
        // as they always are, and the summary is that of one of the
        // import's clean endings.
        if (arguments[0] == "-r") {
          ASSERT_NE(std::find(importOutputs_.begin(), importOutputs_.end(), result.out), importOutputs_.end())
              << trace << "; then tallix -r wrote:\n" << result.out;
        }
      }
      ASSERT_EQ(treeDifference(reference, boardFiles(run())), "") << trace;
    }
    // Kill moments past the end of a run prove nothing; a good share must
    // fall inside it for the test to mean anything.
    EXPECT_GE(interrupted, attempts / 5)
        << "only " << interrupted << " of " << attempts << " kills stopped a running program";
  }

  // What a reader that counts all five files (tallix-view's figures) writes
  // on the board at `board`.
  std::string readerOutput(const fs::path& board, microseconds cleanRun) const {
    const ProgramResult read =
        runProgramWithin(TALLIX_VIEW_PROGRAM, {"--json", "--config", "tallix.cfg"}, board, limitFor(cleanRun));
    EXPECT_EQ(read.exitStatus, 0) << read.err;
    return read.out;
  }

  // What an import run to its end after a kill may write on standard output.
  std::vector<std::string> importOutputs_;
  // Whether a reader runs after each kill, before the recovery, and must
  // count the database as before the killed job or as after it.
  bool readAfterEachKill_ = false;
};

// A log of 20000 calls over 667 days (a clean import takes about a sixth of
// a second in a release build); the data folder already holds an earlier
// import of its first 5000 calls, and calls.tlx ends in the Ctrl-Z
// that a DOS editor leaves.
class ImportCrashTest : public CrashTest {
 protected:
  static constexpr int kCalls = 20000;
  static constexpr int kEarlierCalls = 5000;

  void SetUp() override {
    CrashTest::SetUp();
    fs::create_directories(file("log"));
    fs::create_directories(start() / "data");
    writeBytes(start() / "tallix.cfg", boardConfiguration("..\\log\\ACTIVITY.LOG"));
    RecordCounts earlier;
    writeBytes(file("log/ACTIVITY.LOG"), activityLog(kEarlierCalls, earlier));
    ASSERT_EQ(earlier.calls, kEarlierCalls);
    const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, {"-r"}, start(), milliseconds(120000));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(lineCount(readBytes(start() / "data/calls.tlx")), earlier.calls);
    writeBytes(start() / "data/calls.tlx", readBytes(start() / "data/calls.tlx") + "\x1A");
    writeBytes(file("log/ACTIVITY.LOG"), activityLog(kCalls, counts_));
    startFiles_ = filesUnder(start());
    // The import after a kill takes every new call when the killed one was
    // rolled back, and none when it had completed. The last call is number
    // 19999 (see checkImported).
    const std::string lastCall = "last call 12/23/94 14:25";
    importOutputs_ = {
        kImportConsole + "imported " + std::to_string(counts_.calls - earlier.calls) + " calls: " +
            std::to_string(counts_.downloads - earlier.downloads) + " downloads, " +
            std::to_string(counts_.uploads - earlier.uploads) + " uploads, " +
            std::to_string(counts_.messages - earlier.messages) + " messages, " +
            std::to_string(counts_.doors - earlier.doors) + " door runs; passed over " +
            std::to_string(kEarlierCalls) + " calls imported before; " + lastCall + "\n",
        kImportConsole + "imported 0 calls; passed over " + std::to_string(kCalls) + " calls imported before; " +
            lastCall + "\n",
    };
  }

  // The clean import appended every new call to the earlier records, the
  // Ctrl-Z cut away, and moved the stamp to the last call.
  void checkImported(const Files& reference) {
    const std::pair<const char*, int> expected[] = {{"data/calls.tlx", counts_.calls},
                                                    {"data/messages.tlx", counts_.messages},
                                                    {"data/download.tlx", counts_.downloads},
                                                    {"data/upload.tlx", counts_.uploads},
                                                    {"data/doors.tlx", counts_.doors}};
    for (const auto& [name, lines] : expected) {
      ASSERT_TRUE(reference.count(name)) << name;
      const std::string& bytes = reference.at(name);
      EXPECT_EQ(lineCount(bytes), lines) << name;
      EXPECT_EQ(bytes.find('\x1A'), std::string::npos) << name << " keeps a Ctrl-Z";
      std::string before = startFiles_.at(name);
      if (!before.empty() && before.back() == '\x1A') before.pop_back();
      EXPECT_EQ(bytes.compare(0, before.size(), before), 0) << name << " lost its earlier records";
    }
    // The last call is number 19999: the 20th call of day 666, 12/23/94 in
    // the log's months of 28 days, at 00:10 + 19 * 45 minutes.
    EXPECT_EQ(reference.at("lastline.LOG"), crlf({"94/12/2314:25"}));
  }

  RecordCounts counts_;
  Files startFiles_;
};

TEST_F(ImportCrashTest, KilledImportRunAgainGivesTheCleanResult) {
  killAndRecover({"-r"}, {{"-r"}}, {{"-r"}}, kKills,
                 [this](const Files& reference) { checkImported(reference); });
}

// The reorganize job also clears up after a killed import before it starts:
// a killed import, a reorganize, the import again and a reorganize give
// what one import and one reorganize give.
TEST_F(ImportCrashTest, ReorganizeAfterAKilledImportCutsItsRecordsBackFirst) {
  killAndRecover({"-r"}, {{"-o-06/01/93"}, {"-r"}, {"-o-06/01/93"}}, {{"-r"}, {"-o-06/01/93"}}, kKillsBeforeReorganize,
                 [](const Files& reference) {
                   // The cut-off falls inside the log's first year.
                   const std::string& calls = reference.at("data/calls.tlx");
                   EXPECT_EQ(calls.rfind("93/06/01", 0), 0u) << calls.substr(0, 60);
                 });
}

// An import stopped halfway (as by a sysop's Ctrl-S, or a slow disk) holds
// the database: an import and a display started meanwhile wait for it,
// touch nothing, not even to clear up after what looks like a crash, and
// run when it has finished, which it does as if alone. With tallix.lck
// removed meanwhile, the second import still waits (the stopped one holds
// the data folder too), and the display, finding no lock to share, reads
// the database as it stood before the unfinished import and says so.
TEST_F(ImportCrashTest, AnImportStoppedHalfwayKeepsTheOthersWaiting) {
  copyTree(start(), file("reference"));
  const auto began = Clock::now();
  ASSERT_EQ(runProgramWithin(TALLIX_PROGRAM, {"-r"}, file("reference"), milliseconds(120000)).exitStatus, 0);
  const auto cleanRun = std::chrono::duration_cast<microseconds>(Clock::now() - began);
  const Files reference = boardFiles(file("reference"));
  checkImported(reference);
  // The top callers before the import and after it, on standard output (the
  // configuration names no display file).
  const std::string displayBefore = runProgramWithin(TALLIX_PROGRAM, {"-tc"}, start(), limitFor(cleanRun)).out;
  const std::string displayAfter = runProgramWithin(TALLIX_PROGRAM, {"-tc"}, file("reference"), limitFor(cleanRun)).out;
  ASSERT_NE(displayBefore, displayAfter);

  for (bool lockRemoved : {false, true}) {
    SCOPED_TRACE(lockRemoved ? "tallix.lck removed meanwhile" : "tallix.lck in place");
    // Stopped at half its length, or earlier when it was already done by
    // then, it is stopped after taking the lock and before its end: with
    // its journal written and not yet committed, the one state this test
    // is about (under load, a stop can come after the commit).
    int pid = -1;
    struct KillAtExit {
      int& pid;
      ~KillAtExit() {
        if (pid > 0) killProgram(pid);
      }
    } killAtExit{pid};
    for (microseconds delay = cleanRun / 2; pid < 0 && delay > microseconds(1000); delay /= 2) {
      copyTree(start(), run());
      const int started = startProgram(TALLIX_PROGRAM, {"-r"}, run());
      std::this_thread::sleep_for(delay);
      ::kill(started, SIGSTOP);
      int status = 0;
      ::waitpid(started, &status, WUNTRACED);
      const fs::path journal = run() / "data/tallix.jnl";
      if (WIFSTOPPED(status) && fs::exists(journal) &&
          readBytes(journal).find("\r\nunfinished import\r\n") != std::string::npos)
        pid = started;
      else
        killProgram(started);
    }
    ASSERT_GT(pid, 0) << "every import ended before it could be stopped with its journal written";
    if (lockRemoved) fs::remove(run() / "data/tallix.lck");

    const Files whileStopped = boardFiles(run());
    int display = -1;
    if (lockRemoved) {
      // Run before the second import, which makes a new tallix.lck and
      // holds it while it waits.
      const ProgramResult shown = runProgramWithin(TALLIX_PROGRAM, {"-tc"}, run(), limitFor(cleanRun));
      EXPECT_EQ(shown.exitStatus, 0);
      EXPECT_EQ(shown.out, displayBefore);
      EXPECT_EQ(shown.err,
                "tallix: data\\tallix.jnl: an import is unfinished; reading the database as it stood before it\n");
    } else {
      const int errors = ::open(file("display errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      const int output = ::open(file("display").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      display = startProgram(TALLIX_PROGRAM, {"-tc"}, run(), output, errors);
      ::close(errors);
      ::close(output);
    }
    const int second = startProgram(TALLIX_PROGRAM, {"-r"}, run());
    std::this_thread::sleep_for(milliseconds(1000));
    int status = 0;
    EXPECT_EQ(::waitpid(second, &status, WNOHANG), 0) << "a second import ran beside the first";
    if (display > 0) {
      EXPECT_EQ(::waitpid(display, &status, WNOHANG), 0) << "a display read beside the import";
    }
    EXPECT_EQ(treeDifference(whileStopped, boardFiles(run())), "");

    ::kill(pid, SIGCONT);
    const ProgramEnd end = waitProgram(pid, limitFor(cleanRun));
    pid = -1;
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_EQ(waitProgram(second, limitFor(cleanRun)).exitStatus, 0);
    if (display > 0) {
      EXPECT_EQ(waitProgram(display, limitFor(cleanRun)).exitStatus, 0);
      EXPECT_EQ(readBytes(file("display")), displayAfter);
      EXPECT_EQ(readBytes(file("display errors")), "");
    }
    EXPECT_EQ(treeDifference(reference, boardFiles(run())), "");
  }
}

// Standard output a pipe whose reader has gone, as in "tallix -r | head":
// the jobs go on as if it were open.
class ClosedOutputTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    fs::create_directories(board() / "data");
    for (const char* name : {"tallix.cfg", "activity.355"}) fs::copy_file(examples / name, board() / name);
  }
  fs::path board() const { return file("bbs"); }
  fs::path golden(const std::string& name) const { return test::goldenPath(name); }

  // Runs tallix with `arguments` in the board, its standard output closed
  // at the far end; returns what it wrote on standard error.
  std::string runWithClosedOutput(const std::vector<std::string>& arguments) {
    int output[2];
    EXPECT_EQ(::pipe(output), 0);
    ::close(output[0]);
    const int errors = ::open(file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int pid = startProgram(TALLIX_PROGRAM, arguments, board(), output[1], errors);
    ::close(output[1]);
    ::close(errors);
    const ProgramEnd end = waitProgram(pid, milliseconds(30000));
    const std::string err = readBytes(file("stderr.txt"));
    EXPECT_EQ(end.signal, 0) << "ended by signal " << end.signal << " (" << strsignal(end.signal) << ")";
    EXPECT_EQ(end.exitStatus, 0) << err;
    return err;
  }
};

TEST_F(ClosedOutputTest, ImportCompletes) {
  runWithClosedOutput({"-r"});
  // The example's 2.55 calls, all dated 12/21/26, are not in this log.
  for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
    EXPECT_EQ(readBytes(board() / "data" / name),
              withoutLinesStarting(readBytes(golden(std::string("data/") + name)), "26/12/21"))
        << name;
  EXPECT_EQ(readBytes(board() / "lastline.355"), readBytes(golden("lastline.355")));
}

TEST_F(ClosedOutputTest, ReorganizeCompletes) {
  const std::string call = "26/11/3009:00 12N00000            JOHN DOE10        ";
  const std::string door = "26/11/3009:0520  5            JOHN DOE10        ";
  writeBytes(board() / "data/calls.tlx", crlf({call, call, call}));
  writeBytes(board() / "data/doors.tlx", crlf({door, door}));
  runWithClosedOutput({"-o"});
  EXPECT_EQ(readBytes(board() / "data/calls.tlx"), crlf({call}));
  EXPECT_EQ(readBytes(board() / "data/doors.tlx"), crlf({door}));
}

// Five database files of 20000 records each, with repeats and old records
// (a clean reorganize takes about a tenth of a second in a release build).
class ReorganizeCrashTest : public CrashTest {
 protected:
  static constexpr int kKept = 20000;

  void SetUp() override {
    CrashTest::SetUp();
    fs::create_directories(start() / "data");
    writeBytes(start() / "tallix.cfg", boardConfiguration("ACTIVITY.LOG"));
    for (const char* base : kBaseNames) {
      std::string expected;
      writeBytes(start() / "data" / (std::string(base) + ".tlx"), unreorganized(base, kKept, expected));
      expected_["data/" + std::string(base) + ".tlx"] = expected;
    }
  }

  Files expected_;
};

TEST_F(ReorganizeCrashTest, KilledReorganizeRunAgainGivesTheCleanResult) {
  readAfterEachKill_ = true;
  killAndRecover({"-o-01/01/95"}, {{"-o-01/01/95"}}, {{"-o-01/01/95"}}, kKills, [this](const Files& reference) {
    // The five files and nothing else: no temporary is left.
    Files database = reference;
    database.erase("tallix.cfg");
    EXPECT_EQ(treeDifference(expected_, database), "");
  });
}

}  // namespace
}  // namespace tallix::test
