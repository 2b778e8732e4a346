// A lock on a file, held for as long as the FileLock lives, so that two
// programs never write the same files at once and no reader reads them
// half-written. The lock goes with the process: a program that is killed
// leaves no stale lock behind.
//
// A lock that holds: once locked, the name must still name the file that
// was locked (a file removed or replaced meanwhile would let a second run
// lock another file of that name), or it is locked again. Where a held file
// can be removed by another program (POSIX), a lock also locks the folder
// that holds the file, in the same kind (the folder cannot be removed while
// it holds anything): removing or replacing the lock file while it is held
// lets no writer in beside a writer or a reader. A symbolic link at the lock file's name is refused,
// never followed.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/host.h"

namespace tallix {

// How long a lock is waited for, and who holds it while we wait: the line
// of the run-time error 5 after the wait names them.
struct LockWait {
  std::chrono::milliseconds most{0};
  std::string holders;
};

class FileLock {
 public:
  // Locks `path`, creating it when needed. When others hold it for longer
  // than `wait.most`, the run-time error 5 says how long it waited, and for
  // whom.
  static FileLock acquire(const std::string& path, LockKind kind, const LockWait& wait);
  // The same for a lock file that must already be there: nullopt, and no
  // lock, when it is not there or cannot be opened or locked (a read-only
  // folder, a file system without locks). Never creates the file.
  static std::optional<FileLock> acquireExisting(const std::string& path, LockKind kind, const LockWait& wait);

  // Moved, never copied; the lock goes when the last holder does.
  FileLock(FileLock&& other) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept = default;

 private:
  FileLock(FileHandle file, FileHandle folder) : file_(std::move(file)), folder_(std::move(folder)) {}
  static std::optional<FileLock> lock(const std::string& path, LockKind kind, const LockWait& wait, bool create);
  FileHandle file_;    // the lock is the open file's
  FileHandle folder_;  // where a held file can be removed: its folder, locked too
};

}  // namespace tallix
