// Two runs that write the database at once: while one import or reorganize
// holds the lock on tallix.lck in the data folder, a second one ends at
// once with status 5, says that the database is in use and changes no file.
// The test holds the lock itself, so nothing depends on timing.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const milliseconds kLimit(20000);

// The example board's 3.55 log, configuration and colours, and a database
// with one earlier call in it, twice: the reorganize job has work to do.
class LockTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    fs::create_directories(file("data"));
    fs::create_directories(file("display"));
    for (const char* name : {"tallix.cfg", "activity.355"}) fs::copy_file(examples / name, file(name));
    fs::copy_file(examples / "data/display.clr", file("data/display.clr"));
    const std::string call = "26/11/3009:00 12N00000            JOHN DOE10        ";
    writeBytes(file("data/calls.tlx"), crlf({call, call}));
    for (const char* name : {"messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      writeBytes(file("data") / name, "");
    writeBytes(file("lastline.355"), crlf({"26/11/3009:00"}));
  }

  void TearDown() override {
    releaseLock();
    ScratchDirTest::TearDown();
  }

  // Takes the lock as a running import would.
  void holdLock() {
    lock_ = ::open(file("data/tallix.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(::flock(lock_, LOCK_EX | LOCK_NB), 0);
  }
  void releaseLock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
  }

  int lock_ = -1;
};

TEST_F(LockTest, ImportOrReorganizeWhileTheDatabaseIsLockedChangesNothing) {
  for (const char* job : {"-r", "-o"}) {
    SCOPED_TRACE(std::string("tallix ") + job);
    holdLock();
    const auto before = filesUnder(dir());
    const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, {job}, dir(), kLimit);
    EXPECT_EQ(result.exitStatus, 5) << result.out << result.err;
    EXPECT_NE(result.err.find("in use"), std::string::npos) << result.err;
    EXPECT_EQ(treeDifference(before, filesUnder(dir())), "");
    releaseLock();
  }
  // The lock was all that stood in the way.
  const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, {"-r", "-o"}, dir(), kLimit);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("lastline.355")),
            readBytes(fs::path(TALLIX_SOURCE_DIR) / "tests/end_to_end/golden/example/lastline.355"));
}

// A locked database stops the run at its first writing job; the jobs before
// it have run, and none after it.
TEST_F(LockTest, TheRunEndsAtTheLockedJob) {
  holdLock();
  const ProgramResult result = runProgramWithin(TALLIX_PROGRAM, {"-tc", "-r", "-td"}, dir(), kLimit);
  EXPECT_EQ(result.exitStatus, 5) << result.err;
  EXPECT_NE(result.out.find("preparing topcallers display..."), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("preparing topdownloaders display..."), std::string::npos) << result.out;
  EXPECT_TRUE(fs::exists(file("display/topcall.txt")));
  EXPECT_FALSE(fs::exists(file("display/topdl.txt")));
}

}  // namespace
}  // namespace tallix::test
