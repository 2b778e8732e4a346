// The DOS error numbers a program ends with, and the nearest of them for a
// host's own error. The tables are plain data, kept on every host, so that
// each can be held against its cases anywhere.
#pragma once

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

// The error number for the C library's errno after a failed operation;
// `writing` picks 101 over 100 for errors that have no closer DOS number.
int dosErrorFromErrno(int error, bool writing);

// The error number for a Windows system error code (GetLastError()); 2, 3
// and 5 are the same numbers there, a full disk or a spent quota is 101.
int dosErrorFromWindows(unsigned long error, bool writing);

}  // namespace tallix
