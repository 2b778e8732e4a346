// The few Windows calls the platform files share: a path in the form the
// wide Windows calls take, and a file handle kept as a C library
// descriptor, so that the writer, the reader and the lock hold one int on
// every host. Only the Windows build includes this file.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>

namespace tallix::windows {

// A path of the ANSI code page (as the command line and the configuration
// give it) in UTF-16.
std::wstring widePath(const std::string& path);

// CreateFileW of `path`; -1 on a failure, GetLastError() saying why. The
// handle is owned by the descriptor returned: _close() closes it.
int openFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// The handle behind a descriptor of openFile.
HANDLE handleOf(int descriptor);

// Closes a descriptor of openFile, keeping GetLastError() as it was, so
// that a failure can still be reported after the file is closed.
void closeKeepingError(int descriptor);

// Every share mode: other programs may read, write, rename and delete a
// file we have open, as on a POSIX host.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace tallix::windows

#endif
