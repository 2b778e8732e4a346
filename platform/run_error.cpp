#include "platform/run_error.h"

#include <sys/stat.h>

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
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    default:
      return writing ? kDiskWriteError : kDiskReadError;
  }
}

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
  try {
    work();
    std::cout.flush();
    return 0;
  } catch (const RunError& error) {
    std::cout.flush();
    if (error.code == kQuietEnd) return 0;
    std::cerr << error.message << "\n"
              << "Runtime error " << error.code << " at " << error.location << ".\n";
    std::cerr.flush();
    return error.code;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    // DOS's number for a heap that cannot hold the program's tables.
    std::cerr << "not enough memory for the program's tables\n"
              << "Runtime error 203 at allocate tables.\n";
    return 203;
  } catch (const std::system_error& error) {
    std::cout.flush();
    const int code = dosErrorFromErrno(error.code().value(), false);
    std::cerr << error.what() << "\n" << "Runtime error " << code << " at system call.\n";
    return code;
  } catch (const std::exception& error) {
    // Nothing may end a program by an abort: an unexpected failure still
    // ends it with a run-time error.
    std::cout.flush();
    std::cerr << error.what() << "\n" << "Runtime error " << kDiskReadError << " at unknown.\n";
    return kDiskReadError;
  }
}

}  // namespace tallix
