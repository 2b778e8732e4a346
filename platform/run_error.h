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
#include <system_error>

#include "platform/dos_error.h"

namespace tallix {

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

// Throws the run-time error for a host's error (host.h) after an operation
// on `file`, with the host's words for it as the reason.
[[noreturn]] void failRunFromHost(const std::error_code& error, const std::string& operation,
                                  const std::string& file, bool writing);

// The same, where `host` is the host path of `file`: DOS tells a missing
// file (2) from a missing folder on its way (3), which POSIX gives as one
// error.
[[noreturn]] void failRunOnHostFile(const std::error_code& error, const std::string& operation,
                                    const std::string& file, const std::string& host, bool writing);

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
