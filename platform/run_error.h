// The run-time error that ends a program: a failure to open, read, write,
// create, delete or rename a file, or a number that cannot be read, stops
// the program at once with a DOS error number as its exit status.
//
// Code anywhere throws RunError through failRun(); each program's main runs
// its work inside runGuarded(), which prints the error once and returns the
// exit status. Nothing else ends a program abnormally.
#pragma once

#include <functional>
#include <string>

namespace tallix {

// The DOS error numbers a program can end with.
enum RunErrorCode : int {
  kQuietEnd = 0,  // not an error: end now with status 0 (console input ran out)
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kInvalidNumericFormat = 106,
  // Not a run-time error: a command line the program cannot take
  // (EX_USAGE). No DOS error uses it, so a batch file's IF ERRORLEVEL tells
  // a typo from a failure of the run.
  kUsageError = 64,
};

struct RunError {
  int code = 0;
  std::string message;   // plain words: the operation, the file, the reason
  std::string location;  // short name of the operation and the file
  bool usage = false;    // a usage error: the message alone, then status 64
};

// The name that begins every line the program writes of its own on standard
// error ("tallix: cannot open ..."), as coreutils do. Set once by main;
// empty until then, when the lines carry no name.
void setProgramName(const std::string& name);
const std::string& programName();

// Writes "<program>: <text>" and a line end on standard error: a warning
// that the run goes on after.
void warn(const std::string& text);

// Writes "<program>: <problem>" and "Try '<program> --help'." on standard
// error and returns kUsageError, for a main that refuses its command line
// before anything is read or created.
int reportUsageError(const std::string& problem);

// Throws the run-time error. `operation` is a verb such as "open" or
// "write", `file` the path as the program named it, `reason` the system's
// words ("No such file or directory").
[[noreturn]] void failRun(int code, const std::string& operation, const std::string& file,
                          const std::string& reason);

// The error number for the C library's errno after a failed operation;
// `writing` picks 101 over 100 for errors that have no closer DOS number.
int dosErrorFromErrno(int error, bool writing);

// The error number for a Windows system error code (GetLastError()); 2, 3
// and 5 are the same numbers there, a full disk or a spent quota is 101.
// Kept on every host, as it is a table alone.
int dosErrorFromWindows(unsigned long error, bool writing);

// Throws the run-time error for the current errno.
[[noreturn]] void failRunFromErrno(const std::string& operation, const std::string& file,
                                   bool writing);

// Throws the run-time error for the current errno after an operation on
// `file`, whose host path is `host`: a missing file is 2, but a missing
// directory on its way is 3.
[[noreturn]] void failRunOnFile(const std::string& operation, const std::string& file,
                                const std::string& host, bool writing);

// The same two, for the host's error of the system call that just failed:
// errno on a POSIX host, GetLastError() on Windows (where a missing file and
// a missing folder already have their own codes).
[[noreturn]] void failRunFromHost(const std::string& operation, const std::string& file,
                                  bool writing);
[[noreturn]] void failRunOnHostFile(const std::string& operation, const std::string& file,
                                    const std::string& host, bool writing);

#ifdef _WIN32
// Throws the run-time error for the Windows error code `error`, with the
// system's words for it as the reason.
[[noreturn]] void failRunFromWindows(unsigned long error, const std::string& operation,
                                     const std::string& file, bool writing);
#endif

// Ends the program now with exit status 0 and no message.
[[noreturn]] void endQuietly();

// Ends the program now with the usage error: "<program>: <problem>" on
// standard error and exit status 64, with no run-time error line. For a
// value the sysop gave that a job refuses before it reads or changes
// anything.
[[noreturn]] void failUsage(const std::string& problem);

// Runs `work` (standard output and standard error in binary mode on
// Windows, so that a display keeps its CR LF bytes); on a RunError writes
// the message line, begun with the program's name, and "Runtime error N at
// LOC." to standard error and returns N (a usage error: its line alone, and
// 64); otherwise returns 0.
int runGuarded(const std::function<void()>& work);

}  // namespace tallix
