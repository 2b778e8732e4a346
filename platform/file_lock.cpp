#include "platform/file_lock.h"

#include <utility>

#include "platform/dos_path.h"
#include "platform/run_error.h"
#include "platform/text_file.h"

namespace tallix {
namespace {

// A name that is removed or replaced each time it is locked is tampered
// with on purpose; after this many tries the run gives up.
constexpr int kMostTries = 10;

std::string waitedText(const LockWait& wait) {
  const auto count = wait.most.count();
  if (count % 1000 != 0) return "waited " + std::to_string(count) + " ms for " + wait.holders;
  return "waited " + std::to_string(count / 1000) + (count == 1000 ? " second" : " seconds") + " for " +
         wait.holders;
}

// The folder that holds the lock file, locked as the file is, in the same
// kind: a writer that finds the lock file gone makes a new one, but still
// waits for every reader and writer that holds the folder. A folder that
// cannot be opened or locked (a file system without locks on folders)
// leaves the file's lock to stand alone, as it did before.
FileHandle lockFolder(Host& host, const std::string& hostFile, const std::string& path, LockKind kind,
                      const LockWait& wait) {
  std::error_code error;
  FileHandle folder = host.open(host.splitPath(hostFile).folder, OpenKind::kFolder, Blocking::kNever, error);
  if (!folder) return folder;
  switch (host.lock(folder, kind, wait.most, error)) {
    case LockResult::kLocked:
      return folder;
    case LockResult::kBusy:
      failRun(kAccessDenied, "lock", path,
              waitedText(wait) + ", which holds the lock's folder (" + path +
                  " was removed or replaced while it was held)");
    case LockResult::kFailed:
      break;
  }
  return FileHandle();
}

}  // namespace

std::optional<FileLock> FileLock::lock(const std::string& path, LockKind kind, const LockWait& wait, bool create) {
  Host& host = currentHost();
  const std::string hostFile = hostPath(path);
  for (int attempt = 0; attempt < kMostTries; ++attempt) {
    refuseLinkAt(path, "lock");
    std::error_code error;
    FileHandle file = host.open(hostFile, create ? OpenKind::kLock : OpenKind::kLockExisting, Blocking::kNever, error);
    if (!file) {
      if (!create) return std::nullopt;
      failRunOnHostFile(error, "create", path, hostFile, true);
    }
    // A link planted at the name meanwhile is never followed: POSIX does not
    // open it, and Windows opens the link itself, which is no regular file.
    const FileStatus opened = host.status(file);
    if (opened.kind != FileKind::kRegular) {
      if (!create) return std::nullopt;
      failRun(kAccessDenied, "lock", path, "not a regular file");
    }
    switch (host.lock(file, kind, wait.most, error)) {
      case LockResult::kLocked:
        break;
      case LockResult::kBusy:
        failRun(kAccessDenied, "lock", path, waitedText(wait));
      case LockResult::kFailed:
        if (!create) return std::nullopt;
        failRunOnHostFile(error, "lock", path, hostFile, true);
    }
    // Removed or replaced between our open and our lock: the file we hold
    // is no longer the one every other run opens.
    const FileStatus named = host.status(hostFile, Links::kNoFollow);
    if (named.kind != FileKind::kRegular || !(named.identity == opened.identity)) continue;
    FileHandle folder;
    if (host.canRemoveHeldFiles()) folder = lockFolder(host, hostFile, path, kind, wait);
    return FileLock(std::move(file), std::move(folder));
  }
  failRun(kAccessDenied, "lock", path, "it was removed or replaced each time it was locked");
}

FileLock FileLock::acquire(const std::string& path, LockKind kind, const LockWait& wait) {
  return *lock(path, kind, wait, true);
}

std::optional<FileLock> FileLock::acquireExisting(const std::string& path, LockKind kind, const LockWait& wait) {
  return lock(path, kind, wait, false);
}

}  // namespace tallix
