// Runs that use the database at once meet at tallix.lck in the data folder:
// a writer (the import, the reorganize job) holds it alone, readers (the
// display jobs, callview, dlsort) share it. Each waits for the other up to
// 30 seconds: one that gets it within that time runs as if alone; one that
// does not ends with status 5, says what it waited for and changes no file.
// The test holds the lock itself (flock, as the programs do), and lets go
// after a moment; one test waits the full time.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Files = std::map<std::string, std::string>;

const milliseconds kLimit(60000);
// How long the test holds the lock while a run waits for it.
const milliseconds kMoment(1000);

// The example board's 3.55 log, configuration and colours, and a database
// with one earlier call in it, twice (the reorganize job has work to do),
// in "bbs"; the runs' output goes beside it.
class LockTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    makeBoard(board());
  }
  void TearDown() override {
    releaseLock();
    ScratchDirTest::TearDown();
  }
  fs::path board() const { return file("bbs"); }

  static void makeBoard(const fs::path& at) {
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    fs::create_directories(at / "data");
    fs::create_directories(at / "display");
    for (const char* name : {"tallix.cfg", "activity.355"}) fs::copy_file(examples / name, at / name);
    fs::copy_file(examples / "data/display.clr", at / "data/display.clr");
    const std::string call = "26/11/3009:00 12N00000            JOHN DOE10        ";
    writeBytes(at / "data/calls.tlx", crlf({call, call}));
    for (const char* name : {"messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"}) writeBytes(at / "data" / name, "");
    writeBytes(at / "lastline.355", crlf({"26/11/3009:00"}));
  }

  // The board's files after `arguments` ran on a copy of it with nobody
  // else about.
  Files aloneResult(const std::string& program, const std::vector<std::string>& arguments) {
    const fs::path copy = file("alone");
    fs::remove_all(copy);
    makeBoard(copy);
    const ProgramResult result = runProgramWithin(program, arguments, copy, kLimit);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return withoutLock(filesUnder(copy));
  }
  // The files of a board but its lock file, whose contents are the
  // programs' own business, and its id, which is drawn at random.
  static Files withoutLock(Files files) {
    files.erase("data/tallix.lck");
    files.erase("data/tallix.id");
    return files;
  }

  // Takes the lock as a running import (LOCK_EX) or a reader (LOCK_SH)
  // would.
  void holdLock(int operation) {
    lock_ = ::open((board() / "data/tallix.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(::flock(lock_, operation | LOCK_NB), 0);
  }
  void releaseLock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
  }

  // Starts `arguments` while the lock is held, checks after a moment that
  // it still waits and has changed nothing, then lets the lock go and
  // returns how the run ended.
  ProgramEnd waitsThenRuns(const std::string& program, const std::vector<std::string>& arguments) {
    const Files before = withoutLock(filesUnder(board()));
    const int pid = startProgram(program, arguments, board());
    std::this_thread::sleep_for(kMoment);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "it did not wait for the lock";
    EXPECT_EQ(treeDifference(before, withoutLock(filesUnder(board()))), "") << "changed while it waited";
    releaseLock();
    return waitProgram(pid, kLimit);
  }

  int lock_ = -1;
};

// A writer waits for a writer and for a reader, and then does what it does
// alone.
TEST_F(LockTest, ImportAndReorganizeWaitForWhoeverHoldsTheDatabase) {
  for (const char* job : {"-r", "-o"}) {
    const Files expected = aloneResult(TALLIX_PROGRAM, {job});
    for (int held : {LOCK_EX, LOCK_SH}) {
      SCOPED_TRACE(std::string("tallix ") + job + (held == LOCK_EX ? " while a writer" : " while a reader") +
                   " holds the database");
      fs::remove_all(board());
      makeBoard(board());
      holdLock(held);
      const ProgramEnd end = waitsThenRuns(TALLIX_PROGRAM, {job});
      EXPECT_EQ(end.exitStatus, 0);
      EXPECT_EQ(treeDifference(expected, withoutLock(filesUnder(board()))), "");
    }
  }
}

// Readers wait for a writer, and share the database with one another.
TEST_F(LockTest, ReadersWaitForAWriterAndNotForEachOther) {
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    const char* written;
  } readers[] = {
      {TALLIX_PROGRAM, {"-tc"}, "display/topcall.txt"},
      {DLSORT_PROGRAM, {}, "filename.txt"},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.program);
    // dlsort reads the current folder: its database is the data folder.
    const fs::path where = reader.written == std::string("filename.txt") ? board() / "data" : board();
    holdLock(LOCK_EX);
    fs::remove(where / reader.written);
    const Files before = withoutLock(filesUnder(board()));
    const int pid = startProgram(reader.program, reader.arguments, where);
    std::this_thread::sleep_for(kMoment);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "it did not wait for the writer";
    EXPECT_EQ(treeDifference(before, withoutLock(filesUnder(board()))), "");
    releaseLock();
    EXPECT_EQ(waitProgram(pid, kLimit).exitStatus, 0);
    const std::string written = readBytes(where / reader.written);

    holdLock(LOCK_SH);
    fs::remove(where / reader.written);
    const auto began = Clock::now();
    const ProgramResult result = runProgramWithin(reader.program, reader.arguments, where, kLimit);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_LT(Clock::now() - began, kMoment) << "a reader waited for a reader";
    EXPECT_EQ(readBytes(where / reader.written), written);
    releaseLock();
  }
}

TEST_F(LockTest, AReaderNeverCreatesTheLockFile) {
  for (const auto& [program, where] : {std::pair{TALLIX_PROGRAM, board()}, std::pair{DLSORT_PROGRAM, board() / "data"}}) {
    const ProgramResult result =
        runProgramWithin(program, program == std::string(TALLIX_PROGRAM) ? std::vector<std::string>{"-tc"}
                                                                           : std::vector<std::string>{},
                         where, kLimit);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(board() / "data/tallix.lck"))) << program;
  }
}

// The one test that waits the whole 30 seconds: a reader holds the
// database for longer. The display before the import runs beside it; the
// import then gives up, says what it waited for and changes nothing, and
// the run ends there.
TEST_F(LockTest, AWriterThatWaitsInVainEndsTheRunThereAndChangesNothing) {
  holdLock(LOCK_SH);
  const Files before = withoutLock(filesUnder(board()));
  const auto began = Clock::now();
  const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, {"-tc", "-r", "-td"}, board(), kLimit);
  EXPECT_GE(Clock::now() - began, std::chrono::seconds(30));
  EXPECT_EQ(result.exitStatus, 5) << result.err;
  EXPECT_EQ(result.err,
            "tallix: cannot lock data\\tallix.lck: waited 30 seconds for the import, reorganize, report, callview "
            "or dlsort that has the database in use\nRuntime error 5 at lock data\\tallix.lck.\n");
  EXPECT_NE(result.out.find("preparing topcallers display..."), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("preparing topdownloaders display..."), std::string::npos) << result.out;
  Files after = withoutLock(filesUnder(board()));
  EXPECT_EQ(after.erase("display/topcall.txt"), 1u);
  EXPECT_EQ(treeDifference(before, after), "");
}

}  // namespace
}  // namespace tallix::test
