// The Windows file calls of TextWriter and of the file helpers of
// text_file.h: CreateFileW, WriteFile, FlushFileBuffers and a replacement
// put in place by MoveFileExW, which replaces the old file in one step.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/dos_path.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "platform/windows_host.h"

namespace tallix {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr DWORD kReplaceFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
// The attributes a replacement takes over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// A port that stops taking bytes (no carrier, a handshake never given) ends
// a write after this long plus this much for every byte, enough for a
// 300 bps line, instead of holding the door for ever.
constexpr DWORD kPortWriteTimeoutMs = 30000;
constexpr DWORD kPortWriteMsPerByte = 40;

std::string folderOf(const std::string& host) {
  const std::size_t slash = host.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? host.substr(0, 1) : host.substr(0, slash);
}

std::string nameOf(const std::string& host) {
  const std::size_t slash = host.find_last_of("/\\:");
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

DWORD attributesOf(const std::string& host) {
  return ::GetFileAttributesW(windows::widePath(host).c_str());
}

// The file a path finally names: a symbolic link or a junction is followed
// to the file it points to. One that points nowhere is replaced itself.
std::string followLinks(const std::string& host) {
  const DWORD attributes = attributesOf(host);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return host;
  const int fd = windows::openFile(host, 0, windows::kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (fd < 0) return host;
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(windows::handleOf(fd), target.data(),
                                             static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
  if (length >= target.size()) {
    target.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(windows::handleOf(fd), target.data(),
                                         static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
  }
  ::_close(fd);
  if (length == 0 || length >= target.size()) return host;
  target.resize(length);
  const int size = ::WideCharToMultiByte(CP_ACP, 0, target.data(), static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, target.data(), static_cast<int>(length), narrow.data(), size, nullptr,
                        nullptr);
  return narrow;
}

// Writes all of `size` bytes; false on a failure, GetLastError() saying
// which. A write that takes nothing (a port that timed out) is a failure.
bool writeAll(int fd, const char* data, std::size_t size) {
  const HANDLE handle = windows::handleOf(fd);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!::WriteFile(handle, data, chunk, &done, nullptr)) return false;
    if (done == 0) {
      ::SetLastError(ERROR_TIMEOUT);
      return false;
    }
    data += done;
    size -= done;
  }
  return true;
}

bool readAt(HANDLE handle, char* into, DWORD size, std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  return ::ReadFile(handle, into, size, &got, &at) && got == size;
}

// The length of the file without its trailing Ctrl-Z marks.
std::uint64_t lengthBeforeMarks(HANDLE handle, std::uint64_t length) {
  char tail[512];
  while (length > 0) {
    const DWORD chunk = length < sizeof tail ? static_cast<DWORD>(length) : static_cast<DWORD>(sizeof tail);
    if (!readAt(handle, tail, chunk, length - chunk)) return length;
    DWORD kept = chunk;
    while (kept > 0 && tail[kept - 1] == kCtrlZ) --kept;
    length -= chunk - kept;
    if (kept > 0) return length;
  }
  return length;
}

bool cutTo(HANDLE handle, std::uint64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
}

bool toEnd(HANDLE handle) {
  LARGE_INTEGER none;
  none.QuadPart = 0;
  return ::SetFilePointerEx(handle, none, nullptr, FILE_END);
}

// A serial port gets a bound on every write; any other device keeps its
// own rules.
void boundPortWrites(HANDLE handle) {
  COMMTIMEOUTS timeouts;
  if (::GetFileType(handle) != FILE_TYPE_CHAR || !::GetCommTimeouts(handle, &timeouts)) return;
  timeouts.WriteTotalTimeoutConstant = kPortWriteTimeoutMs;
  timeouts.WriteTotalTimeoutMultiplier = kPortWriteMsPerByte;
  ::SetCommTimeouts(handle, &timeouts);
}

[[noreturn]] void failNotRegular(const std::string& operation, const std::string& path) {
  failRun(kAccessDenied, operation, path, "not a regular file");
}

}  // namespace

void TextWriter::abandon() noexcept {
  if (fd_ < 0) return;
  if (replacedFile_.empty()) {
    // What was written before a failure still reaches the file.
    if (!buffer_.empty()) writeAll(fd_, buffer_.data(), buffer_.size());
    ::_close(fd_);
  } else {
    ::_close(fd_);
    ::DeleteFileW(windows::widePath(hostFile_).c_str());
  }
  fd_ = -1;
  buffer_.clear();
}

TextWriter TextWriter::create(const std::string& path) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  writer.fd_ = windows::openFile(writer.hostFile_, GENERIC_WRITE, windows::kShareAll, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL);
  if (writer.fd_ < 0) failRunFromHost("create", path, true);
  return writer;
}

TextWriter TextWriter::openExisting(const std::string& path, const std::string& name) {
  TextWriter writer;
  writer.path_ = name;
  writer.hostFile_ = path;
  // No sharing: a serial port is one program's at a time, and one that
  // another program holds is refused at once, never waited for.
  const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
      failRun(kAccessDenied, "open", name,
              "the port is held by another program (is the BBS still using it?)");
    failRunFromWindows(error, "open", name, true);
  }
  boundPortWrites(handle);
  writer.fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_NOINHERIT);
  if (writer.fd_ < 0) {
    ::CloseHandle(handle);
    failRunFromWindows(ERROR_TOO_MANY_OPEN_FILES, "open", name, true);
  }
  return writer;
}

TextWriter TextWriter::append(const std::string& path) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  const std::string& host = writer.hostFile_;
  // Read access too: the end-of-file mark is looked for before appending.
  writer.fd_ = windows::openFile(host, GENERIC_READ | GENERIC_WRITE, windows::kShareAll, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL);
  if (writer.fd_ < 0) failRunFromHost("append to", path, true);
  const HANDLE handle = windows::handleOf(writer.fd_);
  // A device or a pipe never ends and cannot be cut back after a failure.
  if (::GetFileType(handle) != FILE_TYPE_DISK) failNotRegular("append to", path);
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handle, &size)) failRunFromHost("append to", path, true);
  const auto length = static_cast<std::uint64_t>(size.QuadPart);
  const std::uint64_t kept = lengthBeforeMarks(handle, length);
  if (kept != length && !cutTo(handle, kept)) failRunFromHost("cut the end-of-file mark of", path, true);
  // Every write goes on at the end: the board's lock keeps any other
  // writer of the database away meanwhile.
  if (!toEnd(handle)) failRunFromHost("append to", path, true);
  return writer;
}

TextWriter TextWriter::replace(const std::string& path, const std::string& temporaryPath) {
  const std::string host = hostPath(path);
  const std::string target = followLinks(host);
  const DWORD attributes = attributesOf(target);
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A folder, or a file marked read-only (which an administrator could
  // still open for writing), is refused as a plain create refuses it.
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
    failRunFromWindows(ERROR_ACCESS_DENIED, "create", path, true);
  // A file we may not write (another program's alone) is refused as a
  // plain create would refuse it, and a device (NUL, CON, a port named as a
  // file), which has no attributes to show, is written directly.
  const int probe = windows::openFile(target, GENERIC_WRITE, windows::kShareAll, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL);
  if (probe < 0 && exists) failRunFromHost("create", path, true);
  if (probe >= 0) {
    const bool regular = ::GetFileType(windows::handleOf(probe)) == FILE_TYPE_DISK;
    ::_close(probe);
    if (!regular) return create(path);
  }

  std::string temporary = hostPath(temporaryPath);
  if (target != host) temporary = folderOf(target) + "\\" + nameOf(temporary);
  // Deleting a link removes the link, and CREATE_NEW opens nothing that
  // stood at the name: a planted link is removed, not written through.
  ::DeleteFileW(windows::widePath(temporary).c_str());
  TextWriter writer;
  writer.path_ = path;
  writer.fd_ = windows::openFile(temporary, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  if (writer.fd_ < 0) failRunFromHost("create", temporaryPath, true);
  writer.hostFile_ = temporary;
  writer.replacedFile_ = target;
  // The replacement keeps the attributes of the file it replaces, as the
  // POSIX host keeps the mode; its access rules come from its folder.
  if (exists && (attributes & kKeptAttributes) != 0) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes & kKeptAttributes;
    ::SetFileInformationByHandle(windows::handleOf(writer.fd_), FileBasicInfo, &basic, sizeof basic);
  }
  return writer;
}

void TextWriter::flushOrFail() {
  if (fd_ < 0 || buffer_.empty()) return;
  const bool written = writeAll(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!written) failRunFromHost("write", path_, true);
}

void TextWriter::closeHostFile(bool durable) {
  const bool replacing = !replacedFile_.empty();
  // A port or a pipe has nothing to flush to a disk.
  if ((durable || replacing) && !::FlushFileBuffers(windows::handleOf(fd_)) &&
      ::GetLastError() != ERROR_INVALID_HANDLE && ::GetLastError() != ERROR_INVALID_FUNCTION)
    failRunFromHost("write", path_, true);
  const int fd = std::exchange(fd_, -1);
  if (::_close(fd) != 0) failRunFromWindows(ERROR_INVALID_HANDLE, "close", path_, true);
  if (!replacing) return;
  // Write-through: the call returns when the rename is on the disk, as the
  // POSIX host syncs the folder.
  if (!::MoveFileExW(windows::widePath(hostFile_).c_str(), windows::widePath(replacedFile_).c_str(),
                     kReplaceFlags)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(windows::widePath(hostFile_).c_str());
    failRunFromWindows(error, "rename " + nameOf(hostFile_) + " to", path_, true);
  }
}

std::optional<std::uintmax_t> fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(windows::widePath(hostPath(path)).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool fileExists(const std::string& path) { return attributesOf(hostPath(path)) != INVALID_FILE_ATTRIBUTES; }

void truncateFile(const std::string& path, std::uintmax_t length) {
  const std::string host = hostPath(path);
  const int fd = windows::openFile(host, GENERIC_WRITE, windows::kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (fd < 0) failRunFromHost("truncate", path, true);
  // Flushed, so that what a rollback cut away stays cut after a crash.
  const HANDLE handle = windows::handleOf(fd);
  const bool cut = cutTo(handle, length) && ::FlushFileBuffers(handle);
  windows::closeKeepingError(fd);
  if (!cut) failRunFromHost("truncate", path, true);
}

void deleteFile(const std::string& path) {
  if (!::DeleteFileW(windows::widePath(hostPath(path)).c_str())) failRunFromHost("delete", path, true);
}

void renameFile(const std::string& from, const std::string& to) {
  if (!::MoveFileExW(windows::widePath(hostPath(from)).c_str(), windows::widePath(hostPath(to)).c_str(),
                     kReplaceFlags))
    failRunFromHost("rename " + from + " to", to, true);
}

}  // namespace tallix

#endif
