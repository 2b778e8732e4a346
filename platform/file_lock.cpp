#include "platform/file_lock.h"

#include <utility>

#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace tallix {

FileLock FileLock::acquire(const std::string& path, const std::string& busyReason) {
  const std::string hostFile = hostPath(path);
  Host& host = currentHost();
  std::error_code error;
  FileHandle file = host.open(hostFile, OpenKind::kLock, Blocking::kMayWait, error);
  if (!file) failRunOnHostFile(error, "create", path, hostFile, true);
  // A link planted at the name is never followed: POSIX does not open it,
  // and Windows opens the link itself, which is no regular file.
  if (host.status(file).kind != FileKind::kRegular) failRun(kAccessDenied, "lock", path, "not a regular file");
  switch (host.tryLock(file, LockKind::kExclusive, error)) {
    case LockResult::kLocked:
      break;
    case LockResult::kBusy:
      failRun(kAccessDenied, "lock", path, busyReason);
    case LockResult::kFailed:
      failRunOnHostFile(error, "lock", path, hostFile, true);
  }
  return FileLock(std::move(file));
}

}  // namespace tallix
