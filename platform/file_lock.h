// An exclusive lock on a file, held for as long as the FileLock lives, so
// that two programs never write the same files at once. The lock goes with
// the process: a program that is killed leaves no stale lock behind.
#pragma once

#include <string>

namespace tallix {

class FileLock {
 public:
  // Locks `path`, creating it when needed (a link planted there is not
  // followed). When another process holds the lock, the run-time error 5 is
  // thrown at once, with `busyReason` as its reason: nothing waits.
  static FileLock acquire(const std::string& path, const std::string& busyReason);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();  // releases the lock

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace tallix
