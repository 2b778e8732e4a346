#include "platform/run_error.h"

#include "platform/console.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

namespace tallix {

void failRun(int code, const std::string& operation, const std::string& file,
             const std::string& reason) {
  RunError error;
  error.code = code;
  error.message = "cannot " + operation + " " + file + ": " + reason;
  error.location = operation + " " + file;
  throw error;
}

int dosErrorFromErrno(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // a link planted where a file of ours belongs
    case EEXIST:
    case ETXTBSY:
      return kAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return kDiskWriteError;
    default:
      return writing ? kDiskWriteError : kDiskReadError;
  }
}

int dosErrorFromWindows(unsigned long error, bool writing) {
  switch (error) {
    case 2:     // ERROR_FILE_NOT_FOUND
      return kFileNotFound;
    case 3:     // ERROR_PATH_NOT_FOUND
    case 15:    // ERROR_INVALID_DRIVE
    case 53:    // ERROR_BAD_NETPATH
    case 67:    // ERROR_BAD_NET_NAME
    case 123:   // ERROR_INVALID_NAME
    case 161:   // ERROR_BAD_PATHNAME
    case 206:   // ERROR_FILENAME_EXCED_RANGE
    case 267:   // ERROR_DIRECTORY
      return kPathNotFound;
    case 5:     // ERROR_ACCESS_DENIED
    case 19:    // ERROR_WRITE_PROTECT
    case 32:    // ERROR_SHARING_VIOLATION: another program has the file open
    case 33:    // ERROR_LOCK_VIOLATION
    case 80:    // ERROR_FILE_EXISTS
    case 183:   // ERROR_ALREADY_EXISTS
    case 1920:  // ERROR_CANT_ACCESS_FILE
    case 1921:  // ERROR_CANT_RESOLVE_FILENAME: a loop of links
      return kAccessDenied;
    case 39:    // ERROR_HANDLE_DISK_FULL
    case 112:   // ERROR_DISK_FULL
    case 223:   // ERROR_FILE_TOO_LARGE
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
    case 1816:  // ERROR_NOT_ENOUGH_QUOTA
      return kDiskWriteError;
    default:
      return writing ? kDiskWriteError : kDiskReadError;
  }
}

#ifdef _WIN32
namespace {

// The system's words for a Windows error code, without the line end it
// comes with.
std::string windowsReason(unsigned long error) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
      nullptr);
  std::string reason = length > 0 && text != nullptr ? std::string(text, length)
                                                     : "Windows error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                             reason.back() == '.'))
    reason.pop_back();
  return reason;
}

}  // namespace

void failRunFromWindows(unsigned long error, const std::string& operation, const std::string& file,
                        bool writing) {
  failRun(dosErrorFromWindows(error, writing), operation, file, windowsReason(error));
}

void failRunFromHost(const std::string& operation, const std::string& file, bool writing) {
  failRunFromWindows(::GetLastError(), operation, file, writing);
}

void failRunOnHostFile(const std::string& operation, const std::string& file, const std::string&,
                       bool writing) {
  failRunFromWindows(::GetLastError(), operation, file, writing);
}
#else
void failRunFromHost(const std::string& operation, const std::string& file, bool writing) {
  failRunFromErrno(operation, file, writing);
}

void failRunOnHostFile(const std::string& operation, const std::string& file, const std::string& host,
                       bool writing) {
  failRunOnFile(operation, file, host, writing);
}
#endif

void failRunFromErrno(const std::string& operation, const std::string& file, bool writing) {
  const int error = errno;
  failRun(dosErrorFromErrno(error, writing), operation, file, std::strerror(error));
}

void failRunOnFile(const std::string& operation, const std::string& file, const std::string& host,
                   bool writing) {
  const int error = errno;
  int code = dosErrorFromErrno(error, writing);
  // DOS tells a missing file (2) from a missing directory on its way (3).
  if (error == ENOENT) {
    std::size_t slash = host.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat info;
      if (::stat(host.substr(0, slash).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        code = kPathNotFound;
    }
  }
  failRun(code, operation, file, std::strerror(error));
}

namespace {

std::string& programNameText() {
  static std::string name;
  return name;
}

// A line of the program's own on standard error.
std::string ownLine(const std::string& text) {
  return programNameText().empty() ? text : programNameText() + ": " + text;
}

}  // namespace

void setProgramName(const std::string& name) { programNameText() = name; }
const std::string& programName() { return programNameText(); }

void warn(const std::string& text) { localScreenWriteLine(ownLine(text)); }

int reportUsageError(const std::string& problem) {
  warn(problem);
  localScreenWriteLine("Try '" + programNameText() + " --help'.");
  return kUsageError;
}

void failUsage(const std::string& problem) {
  RunError error;
  error.code = kUsageError;
  error.message = problem;
  error.usage = true;
  throw error;
}

void endQuietly() {
  RunError end;
  end.code = kQuietEnd;
  throw end;
}

int runGuarded(const std::function<void()>& work) {
#ifdef SIGPIPE
  // A reader of the standard output that goes away ("tallix -r | head")
  // must not kill the program in the middle of a database write: the write
  // to the closed output fails instead, and the job goes on.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef _WIN32
  // In text mode the C library would turn every LF into CR LF, and a
  // display's own CR LF into CR CR LF.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
  try {
    work();
    std::cout.flush();
    return 0;
  } catch (const RunError& error) {
    std::cout.flush();
    if (error.code == kQuietEnd) return 0;
    std::cerr << ownLine(error.message) << "\n";
    if (!error.usage) std::cerr << "Runtime error " << error.code << " at " << error.location << ".\n";
    std::cerr.flush();
    return error.code;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    // DOS's number for a heap that cannot hold the program's tables.
    std::cerr << ownLine("not enough memory for the program's tables") << "\n"
              << "Runtime error 203 at allocate tables.\n";
    return 203;
  } catch (const std::system_error& error) {
    std::cout.flush();
    int code = dosErrorFromErrno(error.code().value(), false);
#ifdef _WIN32
    if (error.code().category() == std::system_category())
      code = dosErrorFromWindows(static_cast<unsigned long>(error.code().value()), false);
#endif
    std::cerr << ownLine(error.what()) << "\n" << "Runtime error " << code << " at system call.\n";
    return code;
  } catch (const std::exception& error) {
    // Nothing may end a program by an abort: an unexpected failure still
    // ends it with a run-time error.
    std::cout.flush();
    std::cerr << ownLine(error.what()) << "\n" << "Runtime error " << kDiskReadError << " at unknown.\n";
    return kDiskReadError;
  }
}

}  // namespace tallix
