// An exclusive lock on a file, held for as long as the FileLock lives, so
// that two programs never write the same files at once. The lock goes with
// the process: a program that is killed leaves no stale lock behind.
#pragma once

#include <string>
#include <utility>

#include "platform/host.h"

namespace tallix {

class FileLock {
 public:
  // Locks `path`, creating it when needed (a link planted there is not
  // followed). When another process holds the lock, the run-time error 5 is
  // thrown at once, with `busyReason` as its reason: nothing waits.
  static FileLock acquire(const std::string& path, const std::string& busyReason);

  // Moved, never copied; the lock goes when the last holder does.
  FileLock(FileLock&& other) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept = default;

 private:
  explicit FileLock(FileHandle file) : file_(std::move(file)) {}
  FileHandle file_;  // the lock is the open file's
};

}  // namespace tallix
