// The POSIX host: each call of host.h is one or a few system calls, with
// errno as the error. Built everywhere but on Windows.
#include "platform/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/dos_error.h"
#include "platform/io_posix.h"

namespace tallix {
namespace {

constexpr int kMostLinks = 40;  // as the host gives up on a loop of links

using posix::lastError;

// Native values here come from descriptors that open() wrapped, so narrowing back to int loses
// nothing.
int descriptorOf(const FileHandle& file) { return static_cast<int>(file.native()); }

// Shared by the status calls on a path and on an open file. Only lstat leads to kLink: stat
// follows links, and no open kind here yields a descriptor of a link itself.
FileStatus statusOf(const struct stat& info) {
  FileStatus status;
  if (S_ISREG(info.st_mode))
    status.kind = FileKind::kRegular;
  else if (S_ISDIR(info.st_mode))
    status.kind = FileKind::kFolder;
  else if (S_ISLNK(info.st_mode))
    status.kind = FileKind::kLink;
  else if (S_ISFIFO(info.st_mode))
    status.kind = FileKind::kFifo;
  else
    status.kind = FileKind::kOther;
  // Inode numbers are unique only within one file system, so the device is part of the identity.
  status.identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.modified = static_cast<std::int64_t>(info.st_mtime);
  return status;
}

int flagsOf(OpenKind kind) {
  switch (kind) {
    case OpenKind::kRead:
      return O_RDONLY;
    case OpenKind::kCreate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenKind::kAppend:
      // With O_APPEND the kernel moves to the end at each write, wherever reads have left the
      // position.
      return O_RDWR | O_APPEND | O_CREAT;
    case OpenKind::kCreateNew:
      // O_EXCL with O_NOFOLLOW never opens anything that stood at the name.
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OpenKind::kUpdate:
      // Neither creates nor truncates: a missing file is ENOENT, and old bytes beyond those
      // written stay.
      return O_WRONLY;
    case OpenKind::kDevice:
      // O_NOCTTY keeps a terminal line from becoming our controlling terminal, whose hangup would
      // send us SIGHUP.
      return O_WRONLY | O_NOCTTY;
    case OpenKind::kLock:
      // No O_TRUNC, since the file is opened before the lock is held and may carry what the
      // present holder wrote.
      return O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenKind::kWriteHere:
      return O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY;
    case OpenKind::kLockExisting:
      // flock needs no write access, so a read-only descriptor is enough to lock.
      return O_RDONLY | O_NOFOLLOW;
    case OpenKind::kFolder:
      return O_RDONLY | O_DIRECTORY;
  }
  return O_RDONLY;
}

class PosixHost final : public Host {
 public:
  FileHandle open(const std::string& path, OpenKind kind, Blocking blocking, std::error_code& error) override {
    const int nonBlocking = blocking == Blocking::kNever ? O_NONBLOCK : 0;
    // The umask cuts 0666 down. O_CLOEXEC in the open itself leaves no moment in which a program
    // started by another thread could inherit the descriptor.
    const int fd = ::open(path.c_str(), flagsOf(kind) | nonBlocking | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = lastError();
      return FileHandle();
    }
    FileHandle file(*this, fd);
    // Opened without waiting; what follows on the file waits as usual.
    if (nonBlocking != 0) {
      // F_SETFL replaces all the status flags, so the present ones are read first; otherwise
      // kAppend would lose its O_APPEND.
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        error = lastError();
        return FileHandle();
      }
    }
    return file;
  }

  FileStatus status(const std::string& path, Links links) override {
    struct stat info;
    const int result = links == Links::kFollow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    // The reason for a failure is dropped: a missing file and a forbidden folder both give the
    // default FileStatus.
    return result == 0 ? statusOf(info) : FileStatus();
  }

  bool rename(const std::string& from, const std::string& to, std::error_code& error) override {
    // Replaces a file at the new name in one step. Across file systems it fails with EXDEV, as
    // nothing is copied.
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = lastError();
    return false;
  }

  bool remove(const std::string& path, std::error_code& error) override {
    if (::unlink(path.c_str()) == 0) return true;
    error = lastError();
    return false;
  }

  bool syncFolder(const std::string& folder, std::error_code& error) override {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      error = lastError();
      return false;
    }
    // Syncing the folder writes its entries, so that a rename or a new name in it outlasts a
    // crash.
    const bool synced = ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    if (!synced) error = lastError();
    ::close(fd);
    return synced;
  }

  bool listFolder(const std::string& folder, std::vector<std::string>& names, std::error_code& error) override {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
      error = lastError();
      return false;
    }
    // Cleared only once the folder is open: on failure the caller's list stays as it was.
    names.clear();
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return true;
  }

  // Link by link, to the file the last one points to, which need not exist
  // yet.
  std::string followLinks(const std::string& path) override {
    std::string host = path;
    // The bound ends a loop such as a to b to a; the path reached by then is returned without an
    // error.
    for (int hop = 0; hop < kMostLinks; ++hop) {
      struct stat info;
      if (::lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return host;
      std::string target(PATH_MAX, '\0');
      const ssize_t length = ::readlink(host.c_str(), target.data(), target.size());
      if (length <= 0) return host;
      // readlink adds no terminator, so its count alone tells where the target ends.
      target.resize(static_cast<std::size_t>(length));
      // An absolute target stands alone; a relative one counts from the folder of the link, not
      // from the working folder.
      host = target.front() == '/' ? target : pathBeside(host, target);
    }
    return host;
  }

  bool checkWritable(const std::string& path, std::error_code& error) override {
    struct stat info;
    // access would grant W_OK on a writable folder, so folders are refused first, with the errno
    // that opening one for writing gives.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      error = std::error_code(EISDIR, std::generic_category());
      return false;
    }
    if (::access(path.c_str(), W_OK) == 0) return true;
    error = lastError();
    return false;
  }

  // Best effort, with no failure reported. Call it while the old file still stands at its name: if
  // stat finds nothing, the replacement keeps the access it was created with.
  void keepAccess(const std::string& replaced, const FileHandle& replacement) override {
    struct stat info;
    if (::stat(replaced.c_str(), &info) != 0) return;
    const int fd = descriptorOf(replacement);
    // The owner first: changing it may clear the set-id bits of the mode.
    if (::geteuid() == 0 && ::fchown(fd, info.st_uid, info.st_gid) != 0) {
      // A file system without owners keeps the file ours.
    }
    ::fchmod(fd, info.st_mode & 07777);
  }

  // Tells of the open file itself, even after its name was removed or given to another file.
  FileStatus status(const FileHandle& file) override {
    struct stat info;
    return ::fstat(descriptorOf(file), &info) == 0 ? statusOf(info) : FileStatus();
  }

  std::size_t read(const FileHandle& file, char* into, std::size_t size, std::error_code& error) override {
    for (;;) {
      const ssize_t got = ::read(descriptorOf(file), into, size);
      // May be fewer bytes than asked for. A 0 with no error set is the end of the file.
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) {
        error = lastError();
        return 0;
      }
    }
  }

  std::size_t readAt(const FileHandle& file, char* into, std::size_t size, std::uint64_t offset,
                     std::error_code& error) override {
    for (;;) {
      // pread leaves the descriptor's position alone, so there is nothing to put back.
      const ssize_t got = ::pread(descriptorOf(file), into, size, static_cast<off_t>(offset));
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) {
        error = lastError();
        return 0;
      }
    }
  }

  bool write(const FileHandle& file, std::string_view data, std::error_code& error) override {
    return posix::writeWhole(descriptorOf(file), data, error);
  }

  bool truncate(const FileHandle& file, std::uint64_t length, std::error_code& error) override {
    // A length past the end adds zero bytes. The position does not move, so without O_APPEND a
    // write after a cut can leave a gap of zeros.
    if (::ftruncate(descriptorOf(file), static_cast<off_t>(length)) == 0) return true;
    error = lastError();
    return false;
  }

  bool sync(const FileHandle& file, std::error_code& error) override {
    // EINVAL: a pipe, a terminal or a device, which has no disk to sync.
    if (::fsync(descriptorOf(file)) == 0 || errno == EINVAL) return true;
    error = lastError();
    return false;
  }

  // Offset 0 with length 0 means the whole file. This only starts the writing of its data and
  // promises nothing after a crash; sync is still needed for that.
  void startWriteBack([[maybe_unused]] const FileHandle& file) override {
#ifdef __linux__
    ::sync_file_range(descriptorOf(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }

  // The lock belongs to this opening of the file: a second open of it competes even within one
  // process. A busy lock leaves error unset.
  LockResult tryLock(const FileHandle& file, LockKind kind, std::error_code& error) override {
    const int operation = (kind == LockKind::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (::flock(descriptorOf(file), operation) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return LockResult::kBusy;
      error = lastError();
      return LockResult::kFailed;
    }
    return LockResult::kLocked;
  }

  // A name can be unlinked or renamed over whoever holds the file open.
  bool canRemoveHeldFiles() override { return true; }

  bool close(FileHandle::Native native, std::error_code& error) override {
    // Not repeated on EINTR: Linux has freed the descriptor by then, and another thread may
    // already have its number.
    if (::close(static_cast<int>(native)) == 0) return true;
    error = lastError();
    return false;
  }

  int dosError(const std::error_code& error, bool writing) override {
    // Only the number is looked at, not the category, so it has to be an errno value.
    return dosErrorFromErrno(error.value(), writing);
  }

  std::string errorWords(const std::error_code& error) override { return std::strerror(error.value()); }

  PathRules pathRules() override { return PathRules{"/", "/", '/', false}; }

  bool isTerminal(StandardStream stream) override {
    const int fd = stream == StandardStream::kInput ? 0 : stream == StandardStream::kOutput ? 1 : 2;
    return ::isatty(fd) == 1;
  }

  void useBinaryStandardStreams() override {}  // every stream passes bytes unchanged here

  long processId() override { return static_cast<long>(::getpid()); }

  void randomBytes(char* into, std::size_t size) override {
    while (size > 0) {
      // Larger requests fail, so 600 bytes are filled as 256, 256 and 88.
      const std::size_t chunk = size < 256 ? size : 256;  // getentropy's most
      if (::getentropy(into, chunk) != 0) {
        std::random_device device;
        // Fills the whole chunk again, keeping the low byte of each number drawn.
        for (std::size_t i = 0; i < chunk; ++i) into[i] = static_cast<char>(device());
      }
      into += chunk;
      size -= chunk;
    }
  }

  // Holds for the whole process. A write to a pipe without a reader then fails with EPIPE, and one
  // past the file size limit with EFBIG, instead of ending the program.
  bool ignoreSignal(HostSignal signal) override {
    const int number = signal == HostSignal::kBrokenPipe ? SIGPIPE : SIGXFSZ;
    return std::signal(number, SIG_IGN) != SIG_ERR;
  }

  HostDate today() override { return localClock().date; }

  HostClock localClock() override {
    // Date and time come from one reading, so they agree at midnight; separate calls of today()
    // and localClock() may fall on either side of it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 99 and 11 become 1999 and 12.
    return HostClock{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min};
  }

  std::string_view consoleLineEnd() override { return "\n"; }

  // COM1 to COM4 are the first four of the ports the kernel numbers. Past
  // them the numbers say nothing of which port DOS would call COM5 (a USB
  // adapter has a name of its own): those ports have no device until the
  // sysop names one.
  std::string serialPort(std::size_t index) override {
    // The index starts at 0: COM1 is index 0 and /dev/ttyS0, while index 4 gives an empty name.
    return index < 4 ? "/dev/ttyS" + std::to_string(index) : std::string();
  }
};

}  // namespace

// Built at the first call and kept until the program exits; the handles that open() makes are tied
// to this one object.
Host& realHost() {
  static PosixHost host;
  return host;
}

}  // namespace tallix
