// The writer's buffer and console output for every host, and its POSIX
// file calls; the Windows ones are in text_file_windows.cpp.
#include "platform/text_file.h"

#include <filesystem>
#include <ostream>
#include <utility>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/run_error.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#endif

namespace tallix {

#ifndef _WIN32
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr int kMostLinks = 40;  // as the host gives up on a loop of links

std::string folderOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

std::string nameOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

// The file a path finally names: a symbolic link is followed, link by link,
// to the file it points to, which need not exist yet.
std::string followLinks(std::string host) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info;
    if (::lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return host;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(host.c_str(), target.data(), target.size());
    if (length <= 0) return host;
    target.resize(static_cast<std::size_t>(length));
    host = target.front() == '/' ? target : folderOf(host) + "/" + target;
  }
  return host;
}

// Writes all of `size` bytes, through interruptions and short writes.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// Syncs a folder, so that a rename in it survives a crash. A file system
// that cannot sync a folder has nothing more to give.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The length of the file without its trailing Ctrl-Z marks.
off_t lengthBeforeMarks(int fd, off_t length) {
  char tail[512];
  while (length > 0) {
    const off_t chunk = length < static_cast<off_t>(sizeof tail) ? length : static_cast<off_t>(sizeof tail);
    if (::pread(fd, tail, static_cast<std::size_t>(chunk), length - chunk) != chunk) return length;
    off_t kept = chunk;
    while (kept > 0 && tail[kept - 1] == kCtrlZ) --kept;
    length -= chunk - kept;
    if (kept > 0) return length;
  }
  return length;
}

[[noreturn]] void failNotRegular(const std::string& operation, const std::string& path) {
  failRun(kAccessDenied, operation, path, "not a regular file");
}

}  // namespace
#endif

TextWriter::TextWriter(TextWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      hostFile_(std::move(other.hostFile_)),
      replacedFile_(std::move(other.replacedFile_)),
      console_(std::exchange(other.console_, false)),
      writesBackEarly_(other.writesBackEarly_),
      buffer_(std::move(other.buffer_)),
      notWrittenBack_(other.notWrittenBack_) {}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    abandon();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    hostFile_ = std::move(other.hostFile_);
    replacedFile_ = std::move(other.replacedFile_);
    console_ = std::exchange(other.console_, false);
    writesBackEarly_ = other.writesBackEarly_;
    buffer_ = std::move(other.buffer_);
    notWrittenBack_ = other.notWrittenBack_;
  }
  return *this;
}

TextWriter::~TextWriter() { abandon(); }

#ifndef _WIN32

void TextWriter::abandon() noexcept {
  if (fd_ < 0) return;
  if (replacedFile_.empty()) {
    // What was written before a failure still reaches the file.
    if (!buffer_.empty()) writeAll(fd_, buffer_.data(), buffer_.size());
    ::close(fd_);
  } else {
    ::close(fd_);
    ::unlink(hostFile_.c_str());
  }
  fd_ = -1;
  buffer_.clear();
}

TextWriter TextWriter::create(const std::string& path) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  writer.fd_ = ::open(writer.hostFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (writer.fd_ < 0) failRunOnFile("create", path, writer.hostFile_, true);
  return writer;
}

TextWriter TextWriter::openExisting(const std::string& path, const std::string& name) {
  TextWriter writer;
  writer.path_ = name;
  writer.hostFile_ = path;
  writer.fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (writer.fd_ < 0) failRunFromErrno("open", name, true);
  return writer;
}

TextWriter TextWriter::append(const std::string& path) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  const std::string& host = writer.hostFile_;
  // A device or a pipe never ends and cannot be cut back after a failure.
  struct stat info;
  if (::stat(host.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) failNotRegular("append to", path);
  // Read access too: the end-of-file mark is looked for before appending.
  writer.fd_ = ::open(host.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (writer.fd_ < 0) failRunOnFile("append to", path, host, true);
  if (::fstat(writer.fd_, &info) != 0) failRunOnFile("append to", path, host, true);
  if (!S_ISREG(info.st_mode)) failNotRegular("append to", path);
  const off_t kept = lengthBeforeMarks(writer.fd_, info.st_size);
  if (kept != info.st_size && ::ftruncate(writer.fd_, kept) != 0)
    failRunOnFile("cut the end-of-file mark of", path, host, true);
  writer.writesBackEarly_ = true;
  return writer;
}

TextWriter TextWriter::replace(const std::string& path, const std::string& temporaryPath) {
  const std::string host = hostPath(path);
  const std::string target = followLinks(host);
  struct stat info;
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    failRunOnFile("create", path, host, true);
  }
  if (exists && !S_ISREG(info.st_mode)) return create(path);
  // A file we may not write is refused as a plain create would refuse it,
  // although its folder would let us rename over it.
  if (exists && ::access(target.c_str(), W_OK) != 0) failRunOnFile("create", path, host, true);

  std::string temporary = hostPath(temporaryPath);
  if (target != host) temporary = folderOf(target) + "/" + nameOf(temporary);
  // unlink never follows a link, and O_EXCL with O_NOFOLLOW never opens
  // anything that stood at the name: a planted link is removed, not written
  // through.
  ::unlink(temporary.c_str());
  TextWriter writer;
  writer.path_ = path;
  writer.fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (writer.fd_ < 0) failRunOnFile("create", temporaryPath, temporary, true);
  writer.hostFile_ = temporary;
  writer.replacedFile_ = target;
  writer.writesBackEarly_ = true;
  if (exists) {
    // The owner first: changing it may clear the set-id bits of the mode.
    if (::geteuid() == 0 && ::fchown(writer.fd_, info.st_uid, info.st_gid) != 0) {
      // A file system without owners keeps the file ours.
    }
    ::fchmod(writer.fd_, info.st_mode & 07777);
  }
  return writer;
}

#endif

TextWriter TextWriter::standardOutput() {
  TextWriter writer;
  writer.path_ = "standard output";
  writer.console_ = true;
  return writer;
}

void TextWriter::write(std::string_view text) {
  if (console_) {
    *consoleStreams().out << text;
    if (!*consoleStreams().out) failRun(kDiskWriteError, "write", path_, "output refused");
    return;
  }
  buffer_ += text;
  if (buffer_.size() >= kBufferSize) flushOrFail();
}

void TextWriter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

#ifndef _WIN32
void TextWriter::flushOrFail() {
  if (fd_ < 0 || buffer_.empty()) return;
  const bool written = writeAll(fd_, buffer_.data(), buffer_.size());
  notWrittenBack_ += buffer_.size();
  buffer_.clear();
  if (!written) failRunFromErrno("write", path_, true);
#ifdef __linux__
  // A file that will be synced has the disk start on what it holds so far,
  // while we go on making the rest: the sync at the end then waits for
  // little more than the device's flush. Only a hint; nothing depends on it.
  if (writesBackEarly_ && notWrittenBack_ >= kWriteBackStep) {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    notWrittenBack_ = 0;
  }
#endif
}

void TextWriter::closeHostFile(bool durable) {
  const bool replacing = !replacedFile_.empty();
  if ((durable || replacing) && ::fsync(fd_) != 0 && errno != EINVAL)
    failRunFromErrno("write", path_, true);
  if (!replacing) {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) failRunFromErrno("close", path_, true);
    return;
  }
  // From here on the temporary is no open file to abandon: a failure
  // removes it here.
  const auto removeTemporary = [this] {
    const int error = errno;
    ::unlink(hostFile_.c_str());
    errno = error;
  };
  if (::close(std::exchange(fd_, -1)) != 0) {
    removeTemporary();
    failRunFromErrno("close", path_, true);
  }
  if (::rename(hostFile_.c_str(), replacedFile_.c_str()) != 0) {
    removeTemporary();
    failRunOnFile("rename " + nameOf(hostFile_) + " to", path_, replacedFile_, true);
  }
  syncFolder(folderOf(replacedFile_));
}

#endif

void TextWriter::finish(bool durable) {
  if (console_) {
    consoleStreams().out->flush();
    console_ = false;
    return;
  }
  if (fd_ < 0) return;
  flushOrFail();
  closeHostFile(durable);
}

void TextWriter::close() { finish(false); }
void TextWriter::closeDurably() { finish(true); }

#ifndef _WIN32
std::optional<std::uintmax_t> fileSize(const std::string& path) {
  struct stat info;
  if (::stat(hostPath(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uintmax_t>(info.st_size);
}

bool fileExists(const std::string& path) {
  struct stat info;
  return ::stat(hostPath(path).c_str(), &info) == 0;
}

void truncateFile(const std::string& path, std::uintmax_t length) {
  const std::string host = hostPath(path);
  const int fd = ::open(host.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) failRunOnFile("truncate", path, host, true);
  // Synced, so that what a rollback cut away stays cut after a crash.
  const bool cut = ::ftruncate(fd, static_cast<off_t>(length)) == 0 && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  if (!cut) failRunOnFile("truncate", path, host, true);
}

void deleteFile(const std::string& path) {
  const std::string host = hostPath(path);
  if (std::remove(host.c_str()) != 0) failRunOnFile("delete", path, host, true);
}

void renameFile(const std::string& from, const std::string& to) {
  const std::string hostFrom = hostPath(from);
  const std::string hostTo = hostPath(to);
  if (std::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
    failRunOnFile("rename " + from + " to", to, hostTo, true);
}

#endif

std::string absoluteHostPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath(path), ignored);
  return absolute.empty() ? hostPath(path) : absolute.lexically_normal().string();
}

}  // namespace tallix
