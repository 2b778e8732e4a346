#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/run_error.h"
#include "support/instant_pauses.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const LockWait kWait{milliseconds(30000), "the other run"};

class FileLockTest : public test::ScratchDirTest {
 protected:
  // The error of a lock that cannot be had; fails the test when it is had.
  RunError refusal(LockKind kind) {
    try {
      FileLock::acquire("tallix.lck", kind, kWait);
    } catch (const RunError& error) {
      return error;
    }
    ADD_FAILURE() << "locked";
    return {};
  }
};

TEST_F(FileLockTest, LocksAreSharedOrWaitedForAsTheirKindsSay) {
  const struct {
    LockKind held;
    LockKind asked;
    bool had;
  } cases[] = {
      {LockKind::kExclusive, LockKind::kExclusive, false},
      {LockKind::kExclusive, LockKind::kShared, false},
      {LockKind::kShared, LockKind::kExclusive, false},
      {LockKind::kShared, LockKind::kShared, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held) * 2 + static_cast<int>(c.asked));
    test::InstantPauses pauses;
    std::optional<FileLock> first = FileLock::acquire("tallix.lck", c.held, kWait);
    if (c.had) {
      EXPECT_NO_THROW(FileLock::acquire("tallix.lck", c.asked, kWait));
      EXPECT_EQ(pauses.paused, milliseconds(0));
      continue;
    }
    const RunError error = refusal(c.asked);
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_EQ(error.message, "cannot lock tallix.lck: waited 30 seconds for the other run");
    // The whole time was waited, and no more.
    EXPECT_EQ(pauses.paused, milliseconds(30000));
    first.reset();
    EXPECT_NO_THROW(FileLock::acquire("tallix.lck", c.asked, kWait));
  }
}

TEST_F(FileLockTest, AReaderNeverCreatesTheLockFile) {
  EXPECT_FALSE(FileLock::acquireExisting("tallix.lck", LockKind::kShared, kWait).has_value());
  EXPECT_FALSE(fs::exists(file("tallix.lck")));
  // Once a writer made it, readers share it.
  FileLock::acquire("tallix.lck", LockKind::kExclusive, kWait);
  std::optional<FileLock> reader = FileLock::acquireExisting("tallix.lck", LockKind::kShared, kWait);
  EXPECT_TRUE(reader.has_value());
  EXPECT_TRUE(FileLock::acquireExisting("tallix.lck", LockKind::kShared, kWait).has_value());
}

#ifndef _WIN32
// POSIX only: symbolic links, and files removed or renamed over while held.
TEST_F(FileLockTest, ALinkAtTheLockIsRefusedDanglingOrNot) {
  test::writeBytes(file("victim.txt"), "not ours");
  for (const char* target : {"victim.txt", "nowhere.txt"}) {
    SCOPED_TRACE(target);
    fs::remove(file("tallix.lck"));
    fs::create_symlink(file(target), file("tallix.lck"));
    for (bool reader : {false, true}) {
      try {
        if (reader)
          FileLock::acquireExisting("tallix.lck", LockKind::kShared, kWait);
        else
          FileLock::acquire("tallix.lck", LockKind::kExclusive, kWait);
        ADD_FAILURE() << "locked through a link";
      } catch (const RunError& error) {
        EXPECT_EQ(error.code, kAccessDenied);
        EXPECT_EQ(error.message,
                  "cannot lock tallix.lck: a symbolic link stands at its name, and tallix never follows one "
                  "there: remove the link");
      }
    }
  }
  EXPECT_EQ(test::readBytes(file("victim.txt")), "not ours");
  EXPECT_FALSE(fs::exists(file("nowhere.txt")));
}

// Removing the lock file, or renaming another file over it, while a writer
// or a reader holds it: a writer then locks a new file of that name, but
// finds the folder held and stays out, so it never writes under a reader.
TEST_F(FileLockTest, ALockFileRemovedOrReplacedWhileHeldStillKeepsAWriterOut) {
  const struct {
    const char* name;
    void (*change)(const fs::path& dir);
  } cases[] = {
      {"removed", [](const fs::path& dir) { fs::remove(dir / "tallix.lck"); }},
      {"replaced", [](const fs::path& dir) {
         test::writeBytes(dir / "other", "");
         fs::rename(dir / "other", dir / "tallix.lck");
       }},
  };
  for (const auto& c : cases) for (LockKind held : {LockKind::kExclusive, LockKind::kShared}) {
    SCOPED_TRACE(std::string(c.name) + (held == LockKind::kShared ? " under a reader" : " under a writer"));
    test::InstantPauses pauses;
    std::optional<FileLock> first = FileLock::acquire("tallix.lck", held, kWait);
    c.change(dir());
    const RunError error = refusal(LockKind::kExclusive);
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_EQ(error.message,
              "cannot lock tallix.lck: waited 30 seconds for the other run, which holds the lock's folder "
              "(tallix.lck was removed or replaced while it was held)");
    first.reset();
    EXPECT_NO_THROW(FileLock::acquire("tallix.lck", LockKind::kExclusive, kWait));
  }
}

// The name is replaced between the open and the lock (as a run that removes
// a stale lock file would do): the file locked is then no longer the one
// that others open, and is locked again.
class ReplacingAtFirstLock : public HostWrapper {
 public:
  explicit ReplacingAtFirstLock(const fs::path& dir) : HostWrapper(realHost()), dir_(dir) {}
  LockResult tryLock(const FileHandle& file, LockKind kind, std::error_code& error) override {
    if (++locks == 1) {
      test::writeBytes(dir_ / "other", "");
      fs::rename(dir_ / "other", dir_ / "tallix.lck");
    }
    return HostWrapper::tryLock(file, kind, error);
  }
  int locks = 0;

 private:
  fs::path dir_;
};

TEST_F(FileLockTest, ANameReplacedBetweenOpenAndLockIsLockedAgain) {
  ReplacingAtFirstLock host(dir());  // outlives the lock, whose files it opened
  std::optional<FileLock> held;
  {
    ScopedHost scope(host);
    held = FileLock::acquire("tallix.lck", LockKind::kExclusive, kWait);
    EXPECT_EQ(host.locks, 3);  // the first file, the one at the name, its folder
  }
  // What is held is the file that the name now gives.
  test::InstantPauses pauses;
  EXPECT_EQ(refusal(LockKind::kShared).message, "cannot lock tallix.lck: waited 30 seconds for the other run");
}
#endif

}  // namespace
}  // namespace tallix
