// An import and a reorganize killed at each of their system calls in turn:
// strace stops the real program with SIGKILL as it enters its Nth call of
// one kind (strace -e inject=CALL:signal=SIGKILL:when=N), for every call
// the run makes from the moment it opens its configuration (what comes
// before touches no file of the board). After each kill the job runs again,
// and the board must equal that of an uninterrupted run, byte for byte.
// After each kill of the reorganize, before it runs again, a reader
// (tallix-view's figures of every file) must count the database as it was
// before the reorganize or as the reorganize leaves it: never some files
// reorganized and others not.
//
// strace is Debian's package of that name; without it these tests fail, so
// that a machine that should run them never passes them by. They run alone
// with: ctest --test-dir build -R SystemCallCrash
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/generated_board.h"
#include "support/scoped_variable.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Jobs = std::vector<std::vector<std::string>>;
using std::chrono::milliseconds;

const milliseconds kLimit(60000);

// Under the sanitizers a run makes many more calls (the allocator's) and
// each takes longer: every third one is killed there, every one elsewhere.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStride = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kStride = 3;
#else
constexpr std::size_t kStride = 1;
#endif
#else
constexpr std::size_t kStride = 1;
#endif

std::string straceProgram() { return findOnPath("strace").value_or(fs::path()).string(); }

// One system call of a run: its name and which of the run's calls of that
// name it is, counted from 1, as strace's when= counts them.
struct Call {
  std::string name;
  std::size_t ordinal;
};

// The calls of an strace log (strace -f -qq -o), in order, from the first
// that names `from` on.
std::vector<Call> callsFrom(const std::string& log, const std::string& from) {
  std::vector<Call> calls;
  std::map<std::string, std::size_t> seen;
  bool started = false;
  for (std::size_t start = 0, end; start < log.size(); start = end + 1) {
    end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    // "1234  openat(AT_FDCWD, ...) = 3": the process id first, with -f.
    const std::size_t name = line.find_first_not_of("0123456789 ");
    const std::size_t paren = line.find('(', name);
    if (name == std::string::npos || paren == std::string::npos || line.compare(name, 3, "---") == 0 ||
        line.compare(name, 3, "+++") == 0 || line.compare(name, 4, "<...") == 0)
      continue;
    const std::string call = line.substr(name, paren - name);
    const std::size_t ordinal = ++seen[call];
    if (!started && line.find(from) != std::string::npos) started = true;
    if (started) calls.push_back({call, ordinal});
  }
  return calls;
}


class SystemCallCrashTest : public ScratchDirTest {
 protected:
  fs::path start() const { return file("start"); }

  void SetUp() override {
    ScratchDirTest::SetUp();
    strace_ = straceProgram();
    fs::create_directories(start() / "data");
    writeBytes(start() / "tallix.cfg", boardConfiguration("ACTIVITY.LOG"));
  }

  // What the reader writes on the board at `board`; every reader shares
  // the database, and this one reads all five files.
  static std::string readerOutput(const fs::path& board) {
    const ProgramResult read =
        runProgramWithin(TALLIX_VIEW_PROGRAM, {"--json", "--config", "tallix.cfg"}, board, kLimit);
    EXPECT_EQ(read.exitStatus, 0) << read.err;
    return read.out;
  }

  // Kills `killed` at each of its system calls in turn, runs `recovery`
  // after each kill, and compares the board with a clean run of `clean`.
  // With `readAfterEachKill`, the reader runs between the kill and the
  // recovery.
  void killAtEachCall(const std::vector<std::string>& killed, const Jobs& recovery, const Jobs& clean,
                      bool readAfterEachKill = false) {
    ASSERT_FALSE(strace_.empty()) << "strace is not installed (Debian's package strace): this test cannot run";
    // A leak check would trace the program itself, which a traced program
    // cannot.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ScopedVariable noLeakCheck("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");

    copyTree(start(), file("reference"));
    for (const auto& arguments : clean) {
      const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, arguments, file("reference"), kLimit);
      ASSERT_EQ(result.exitStatus, 0) << result.err;
    }
    const Files reference = boardFiles(file("reference"));
    std::string readBefore, readAfter;
    if (readAfterEachKill) {
      readBefore = readerOutput(start());
      copyTree(start(), file("killed job alone"));
      ASSERT_EQ(runProgramWithin(TALLIX_PROGRAM, killed, file("killed job alone"), kLimit).exitStatus, 0);
      readAfter = readerOutput(file("killed job alone"));
      ASSERT_NE(readBefore, readAfter) << "the job changes nothing that is read";
    }

    copyTree(start(), file("traced"));
    std::vector<std::string> traced = {"-f", "-qq", "-o", file("trace.txt").string(), TALLIX_PROGRAM};
    traced.insert(traced.end(), killed.begin(), killed.end());
    ASSERT_EQ(runProgramWithin(strace_, traced, file("traced"), kLimit).exitStatus, 0);
    const std::vector<Call> calls = callsFrom(readBytes(file("trace.txt")), "tallix.cfg");
    ASSERT_GT(calls.size(), 50u) << "the trace holds too few calls";

    std::size_t kills = 0;
    for (std::size_t i = 0; i < calls.size(); i += kStride) {
      const Call& call = calls[i];
      const std::string trace = "tallix " + killed[0] + " killed at call " + std::to_string(i + 1) + " of " +
                                std::to_string(calls.size()) + ", " + call.name + " number " +
                                std::to_string(call.ordinal);
      copyTree(start(), file("run"));
      std::vector<std::string> arguments = {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call.name, "-e",
                                            "inject=" + call.name + ":signal=SIGKILL:when=" +
                                                std::to_string(call.ordinal),
                                            TALLIX_PROGRAM};
      arguments.insert(arguments.end(), killed.begin(), killed.end());
      const ProgramResult stopped = runProgramWithin(strace_, arguments, file("run"), kLimit);
      // strace ends as its program did: by the signal, or 128 and its number.
      const bool wasKilled = stopped.exitStatus == -1 || stopped.exitStatus == 128 + SIGKILL;
      ASSERT_TRUE(wasKilled || stopped.exitStatus == 0) << trace << ": status " << stopped.exitStatus << "\n"
                                                        << stopped.err;
      if (wasKilled) ++kills;
      if (readAfterEachKill) {
        const std::string read = readerOutput(file("run"));
        ASSERT_TRUE(read == readBefore || read == readAfter) << trace << ": a reader counts half of it:\n" << read;
      }
      for (const auto& job : recovery) {
        const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, job, file("run"), kLimit);
        ASSERT_EQ(result.exitStatus, 0) << trace << "; then tallix " << job[0] << " failed:\n" << result.err;
      }
      ASSERT_EQ(treeDifference(reference, boardFiles(file("run"))), "") << trace;
    }
    // A call the killed run never reached (a run that went otherwise than
    // the traced one) proves nothing; nearly every call must have been hit.
    EXPECT_GE(kills * 10, (calls.size() / kStride) * 9) << kills << " kills of " << calls.size() / kStride;
  }

  std::string strace_;
};

// A log of 40 calls, of which the database holds the first 20 already.
TEST_F(SystemCallCrashTest, AnImportKilledAtEachSystemCallIsImportedOnceByTheNext) {
  RecordCounts counts;
  writeBytes(start() / "ACTIVITY.LOG", activityLog(20, counts));
  ASSERT_EQ(runProgramWithin(TALLIX_PROGRAM, {"-r"}, start(), kLimit).exitStatus, 0);
  writeBytes(start() / "ACTIVITY.LOG", activityLog(40, counts));
  killAtEachCall({"-r"}, {{"-r"}}, {{"-r"}});
}

// Five database files of 30 records each, with old records and adjacent
// repeats; the import after the reorganize appends the log's 20 calls.
TEST_F(SystemCallCrashTest, AReorganizeKilledAtEachSystemCallIsFinishedByTheNext) {
  for (const char* base : kBaseNames) {
    std::string expected;
    writeBytes(start() / "data" / (std::string(base) + ".tlx"), unreorganized(base, 30, expected));
  }
  RecordCounts counts;
  writeBytes(start() / "ACTIVITY.LOG", activityLog(20, counts));
  writeBytes(start() / "lastline.LOG", crlf({"92/12/3100:00"}));
  killAtEachCall({"-o-01/01/95"}, {{"-o-01/01/95"}, {"-r"}}, {{"-o-01/01/95"}, {"-r"}}, true);
}

}  // namespace
}  // namespace tallix::test
