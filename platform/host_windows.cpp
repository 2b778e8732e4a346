// The Windows host: each call of host.h is one or a few Win32 calls
// (CreateFileW, ReadFile, WriteFile, FlushFileBuffers, MoveFileExW,
// LockFileEx...), with GetLastError() as the error. Built on Windows alone.
#define _CRT_RAND_S  // rand_s, before any header brings in stdlib.h
#include "platform/host.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "platform/dos_error.h"

namespace tallix {
namespace {

// Every share mode: other programs may read, write, rename and delete a
// file we have open, as on a POSIX host.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kReplaceFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
// The attributes a replacement takes over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// A port that stops taking bytes (no carrier, a handshake never given) ends
// a write after this long plus this much for every byte, enough for a
// 300 bps line, instead of holding the door for ever.
constexpr DWORD kPortWriteTimeoutMs = 30000;
constexpr DWORD kPortWriteMsPerByte = 40;
// The most one ReadFile or WriteFile is given.
constexpr std::size_t kMostPerCall = 0x40000000;
// FILETIME counts 100 ns steps from 1601; Unix time seconds from 1970.
constexpr std::int64_t kFileTimeAt1970 = 116444736000000000;

std::error_code lastError() { return std::error_code(static_cast<int>(::GetLastError()), std::system_category()); }

HANDLE handleOf(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.native()); }

// A path of the ANSI code page (as the command line and the configuration
// give it) in UTF-16, and back.
std::wstring widePath(const std::string& path) {
  if (path.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

std::string narrowPath(const wchar_t* wide, std::size_t length) {
  if (length == 0) return std::string();
  const int size =
      ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

HANDLE openPath(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  // Not inherited by a program the door or tallix might start.
  return ::CreateFileW(widePath(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

struct Way {
  DWORD access;
  DWORD share;
  DWORD disposition;
  DWORD flags;
};

Way wayOf(OpenKind kind) {
  switch (kind) {
    case OpenKind::kRead:
      // A folder opens too (with backup semantics), so that it is refused
      // by its kind as on POSIX.
      return {GENERIC_READ, kShareAll, OPEN_EXISTING,
              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS};
    case OpenKind::kCreate:
      return {GENERIC_WRITE, kShareAll, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL};
    case OpenKind::kAppend:
      return {GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL};
    case OpenKind::kCreateNew:
      // CREATE_NEW opens nothing that stood at the name, a link included.
      return {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT};
    case OpenKind::kUpdate:
      return {GENERIC_WRITE, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
    case OpenKind::kDevice:
      // No sharing: a serial port is one program's at a time, and one that
      // another program holds is refused at once, never waited for.
      return {GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
    case OpenKind::kLock:
      // No FILE_SHARE_DELETE: while we hold it, nobody removes the lock file
      // or renames another over it, so the lock keeps everyone out.
      return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT};
    case OpenKind::kWriteHere:
      return {GENERIC_WRITE, kShareAll, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT};
    case OpenKind::kLockExisting:
      return {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT};
    case OpenKind::kFolder:
      return {GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS};
  }
  return {GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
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

// A reparse point that names another file (a symbolic link, a junction)
// is a link; any other (a cloud file's placeholder, a deduplicated file)
// is the file itself. Where the tag cannot be read it counts as a link.
bool isLink(HANDLE handle, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return true;
  return IsReparseTagNameSurrogate(tag.ReparseTag);
}

FileStatus statusOf(HANDLE handle) {
  FileStatus status;
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      status.kind = FileKind::kFifo;
      return status;
    default:  // a console, a port, NUL
      status.kind = FileKind::kOther;
      return status;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) {
    status.kind = FileKind::kOther;
    return status;
  }
  if (isLink(handle, info.dwFileAttributes))
    status.kind = FileKind::kLink;
  else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    status.kind = FileKind::kFolder;
  else
    status.kind = FileKind::kRegular;
  status.identity = FileIdentity{info.dwVolumeSerialNumber,
                                 (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  status.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  const std::int64_t written = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
  status.modified = (written - kFileTimeAt1970) / 10000000;
  return status;
}

bool seek(HANDLE handle, std::int64_t offset, DWORD from, std::uint64_t* at = nullptr) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER now;
  if (!::SetFilePointerEx(handle, distance, &now, from)) return false;
  if (at != nullptr) *at = static_cast<std::uint64_t>(now.QuadPart);
  return true;
}

DWORD chunkOf(std::size_t size) { return static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall); }

class WindowsHost final : public Host {
 public:
  FileHandle open(const std::string& path, OpenKind kind, Blocking, std::error_code& error) override {
    // An open never waits here: a pipe without its other end fails at once.
    const Way way = wayOf(kind);
    const HANDLE handle = openPath(path, way.access, way.share, way.disposition, way.flags);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      // Another program holds the device.
      if (kind == OpenKind::kDevice && (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION))
        error = std::make_error_code(std::errc::device_or_resource_busy);
      else
        error = std::error_code(static_cast<int>(code), std::system_category());
      return FileHandle();
    }
    FileHandle file(*this, reinterpret_cast<FileHandle::Native>(handle));
    if (kind == OpenKind::kDevice) boundPortWrites(handle);
    // Every write goes on at the end: the board's lock keeps any other
    // writer of the database away meanwhile.
    if (kind == OpenKind::kAppend && !seek(handle, 0, FILE_END)) {
      error = lastError();
      return FileHandle();
    }
    return file;
  }

  FileStatus status(const std::string& path, Links links) override {
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (links == Links::kNoFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    // No access asked: only what the file is, whoever holds it open.
    const HANDLE handle = openPath(path, 0, kShareAll, OPEN_EXISTING, flags);
    if (handle != INVALID_HANDLE_VALUE) {
      const FileStatus status = statusOf(handle);
      ::CloseHandle(handle);
      return status;
    }
    FileStatus status;
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A link that points nowhere names nothing when followed.
    if (attributes == INVALID_FILE_ATTRIBUTES || (link && links == Links::kFollow)) return status;
    status.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kFolder
                  : link                                       ? FileKind::kLink
                                                               : FileKind::kRegular;
    return status;
  }

  bool rename(const std::string& from, const std::string& to, std::error_code& error) override {
    // Write-through: the call returns when the rename is on the disk, as
    // the POSIX host syncs the folder.
    if (::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), kReplaceFlags)) return true;
    const DWORD code = ::GetLastError();
    error = lastError();
    // A file that another program holds open without letting it be deleted
    // (the BBS showing a bulletin) cannot be renamed over: Windows says
    // access denied, or a sharing violation. Over a writable file that is
    // the file being in use, and so busy: the caller may try again.
    const DWORD target = ::GetFileAttributesW(widePath(to).c_str());
    const bool writableFile = target != INVALID_FILE_ATTRIBUTES &&
                              (target & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
        (code == ERROR_ACCESS_DENIED && writableFile))
      error = std::make_error_code(std::errc::device_or_resource_busy);
    return false;
  }

  bool remove(const std::string& path, std::error_code& error) override {
    // Deleting a link removes the link.
    if (::DeleteFileW(widePath(path).c_str())) return true;
    error = lastError();
    return false;
  }

  // Nothing to do: every rename is written through.
  bool syncFolder(const std::string&, std::error_code&) override { return true; }

  bool listFolder(const std::string& folder, std::vector<std::string>& names, std::error_code& error) override {
    names.clear();
    WIN32_FIND_DATAW found;
    // "C:" and "C:\\" take the pattern as it stands; any other folder a
    // separator before it.
    const bool ends = folder.back() == '\\' || folder.back() == '/' || folder.back() == ':';
    const HANDLE search = ::FindFirstFileW(widePath(folder + (ends ? "*" : "\\*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) return true;  // a drive's empty root
      error = lastError();
      return false;
    }
    do {
      const std::string name = narrowPath(found.cFileName, std::wcslen(found.cFileName));
      if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return true;
  }

  // A symbolic link or a junction is followed to the file it points to;
  // one that points nowhere is the path itself.
  std::string followLinks(const std::string& path) override {
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    const HANDLE handle = openPath(path, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                               FILE_NAME_NORMALIZED);
    if (length >= target.size()) {
      target.resize(length + 1);
      length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                           FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= target.size()) return path;
    return narrowPath(target.data(), length);
  }

  bool checkWritable(const std::string& path, std::error_code& error) override {
    // A folder, or a file marked read-only (which an administrator could
    // still open for writing), is refused as a plain create refuses it.
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
      error = std::error_code(ERROR_ACCESS_DENIED, std::system_category());
      return false;
    }
    const HANDLE probe = openPath(path, GENERIC_WRITE, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (probe == INVALID_HANDLE_VALUE) {
      error = lastError();
      return false;
    }
    ::CloseHandle(probe);
    return true;
  }

  // Its access rules come from its folder.
  void keepAccess(const std::string& replaced, const FileHandle& replacement) override {
    const DWORD attributes = ::GetFileAttributesW(widePath(replaced).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kKeptAttributes) == 0) return;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes & kKeptAttributes;
    ::SetFileInformationByHandle(handleOf(replacement), FileBasicInfo, &basic, sizeof basic);
  }

  FileStatus status(const FileHandle& file) override { return statusOf(handleOf(file)); }

  std::size_t read(const FileHandle& file, char* into, std::size_t size, std::error_code& error) override {
    DWORD got = 0;
    if (::ReadFile(handleOf(file), into, chunkOf(size), &got, nullptr)) return got;
    error = lastError();
    return 0;
  }

  // A positioned read moves a synchronous handle's place: it is put back.
  std::size_t readAt(const FileHandle& file, char* into, std::size_t size, std::uint64_t offset,
                     std::error_code& error) override {
    const HANDLE handle = handleOf(file);
    std::uint64_t place = 0;
    if (!seek(handle, 0, FILE_CURRENT, &place)) {
      error = lastError();
      return 0;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const bool read = ::ReadFile(handle, into, chunkOf(size), &got, &at) || ::GetLastError() == ERROR_HANDLE_EOF;
    if (!read) error = lastError();
    seek(handle, static_cast<std::int64_t>(place), FILE_BEGIN);
    return read ? got : 0;
  }

  // A write that takes nothing (a port that timed out) is a failure.
  bool write(const FileHandle& file, std::string_view data, std::error_code& error) override {
    const char* at = data.data();
    std::size_t left = data.size();
    while (left > 0) {
      DWORD done = 0;
      if (!::WriteFile(handleOf(file), at, chunkOf(left), &done, nullptr)) {
        error = lastError();
        return false;
      }
      if (done == 0) {
        error = std::error_code(ERROR_TIMEOUT, std::system_category());
        return false;
      }
      at += done;
      left -= done;
    }
    return true;
  }

  // The end is set at the handle's place, which then stays where it was,
  // or moves back to the new end.
  bool truncate(const FileHandle& file, std::uint64_t length, std::error_code& error) override {
    const HANDLE handle = handleOf(file);
    std::uint64_t place = 0;
    if (!seek(handle, 0, FILE_CURRENT, &place) || !seek(handle, static_cast<std::int64_t>(length), FILE_BEGIN) ||
        !::SetEndOfFile(handle)) {
      error = lastError();
      return false;
    }
    seek(handle, static_cast<std::int64_t>(place < length ? place : length), FILE_BEGIN);
    return true;
  }

  bool sync(const FileHandle& file, std::error_code& error) override {
    if (::FlushFileBuffers(handleOf(file))) return true;
    // A port or a pipe has nothing to flush to a disk.
    const DWORD code = ::GetLastError();
    if (code == ERROR_INVALID_HANDLE || code == ERROR_INVALID_FUNCTION) return true;
    error = std::error_code(static_cast<int>(code), std::system_category());
    return false;
  }

  void startWriteBack(const FileHandle&) override {}  // no such hint here

  // The whole range; Windows drops the lock when the handle closes or the
  // process ends, however it ends.
  LockResult tryLock(const FileHandle& file, LockKind kind, std::error_code& error) override {
    const DWORD flags = (kind == LockKind::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY;
    OVERLAPPED whole{};
    if (::LockFileEx(handleOf(file), flags, 0, MAXDWORD, MAXDWORD, &whole)) return LockResult::kLocked;
    const DWORD code = ::GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return LockResult::kBusy;
    error = std::error_code(static_cast<int>(code), std::system_category());
    return LockResult::kFailed;
  }

  // A lock file is held open without FILE_SHARE_DELETE (wayOf).
  bool canRemoveHeldFiles() override { return false; }

  bool close(FileHandle::Native native, std::error_code& error) override {
    if (::CloseHandle(reinterpret_cast<HANDLE>(native))) return true;
    error = lastError();
    return false;
  }

  // 2, 3 and 5 are the same numbers here; errno values keep their own table.
  int dosError(const std::error_code& error, bool writing) override {
    if (error.category() == std::system_category())
      return dosErrorFromWindows(static_cast<unsigned long>(error.value()), writing);
    return dosErrorFromErrno(error.value(), writing);
  }

  // The system's words for a Windows error code, without the line end it
  // comes with.
  std::string errorWords(const std::error_code& error) override {
    if (error.category() != std::system_category()) return std::strerror(error.value());
    const auto code = static_cast<DWORD>(error.value());
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = length > 0 && text != nullptr ? std::string(text, length)
                                                      : "Windows error " + std::to_string(code);
    if (text != nullptr) ::LocalFree(text);
    while (!words.empty() &&
           (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' || words.back() == '.'))
      words.pop_back();
    return words;
  }

  // A drive's letter ends a folder too ("C:TOPCALL.ANS").
  PathRules pathRules() override { return PathRules{"/\\", "/\\:", '\\', true}; }

  bool isTerminal(StandardStream stream) override {
    const DWORD which = stream == StandardStream::kInput    ? STD_INPUT_HANDLE
                        : stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE
                                                            : STD_ERROR_HANDLE;
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
  }

  // In text mode the C library would turn every LF into CR LF, and a
  // display's own CR LF into CR CR LF.
  void useBinaryStandardStreams() override {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
  }

  long processId() override { return static_cast<long>(::GetCurrentProcessId()); }

  void randomBytes(char* into, std::size_t size) override {
    while (size > 0) {
      unsigned int value = 0;
      ::rand_s(&value);
      const std::size_t chunk = size < sizeof value ? size : sizeof value;
      std::memcpy(into, &value, chunk);
      into += chunk;
      size -= chunk;
    }
  }

  bool ignoreSignal(HostSignal) override { return false; }  // neither signal exists here

  HostDate today() override { return localClock().date; }

  HostClock localClock() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return HostClock{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min};
  }

  std::string_view consoleLineEnd() override { return "\r\n"; }

  // Ports are opened by their names in the device namespace, COM5 to COM9
  // as COM1 to COM4.
  std::string serialPort(std::size_t index) override { return "\\\\.\\COM" + std::to_string(index + 1); }
};

}  // namespace

Host& realHost() {
  static WindowsHost host;
  return host;
}

}  // namespace tallix
