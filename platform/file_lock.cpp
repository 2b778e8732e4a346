#include "platform/file_lock.h"

#ifdef _WIN32
#include <io.h>

#include "platform/windows_host.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <utility>

#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

void closeLock(int fd) {
#ifdef _WIN32
  if (fd >= 0) ::_close(fd);  // the lock goes with the handle
#else
  if (fd >= 0) ::close(fd);
#endif
}

}  // namespace

#ifdef _WIN32
FileLock FileLock::acquire(const std::string& path, const std::string& busyReason) {
  const std::string host = hostPath(path);
  // A link planted at the name is opened as the link itself and refused
  // below, never followed.
  const int fd = windows::openFile(host, GENERIC_READ | GENERIC_WRITE, windows::kShareAll, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  if (fd < 0) failRunFromHost("create", path, true);
  FileLock lock(fd);
  const HANDLE handle = windows::handleOf(fd);
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    failRun(kAccessDenied, "lock", path, "not a regular file");
  // The whole range, without waiting; Windows drops the lock when the
  // handle closes or the process ends, however it ends.
  OVERLAPPED whole{};
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &whole)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
      failRun(kAccessDenied, "lock", path, busyReason);
    failRunFromWindows(error, "lock", path, true);
  }
  return lock;
}
#else
FileLock FileLock::acquire(const std::string& path, const std::string& busyReason) {
  const std::string host = hostPath(path);
  const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) failRunOnFile("create", path, host, true);
  FileLock lock(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    failRun(kAccessDenied, "lock", path, "not a regular file");
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) failRun(kAccessDenied, "lock", path, busyReason);
    failRunOnFile("lock", path, host, true);
  }
  return lock;
}
#endif

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    closeLock(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() { closeLock(fd_); }

}  // namespace tallix
