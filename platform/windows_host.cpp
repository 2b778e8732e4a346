/*
 * Opens files through CreateFileW and hands them on as C library descriptors, so that one int
 * stands for the file until closeKeepingError ends it. widePath supplies the UTF-16 path for the
 * open. GetLastError() carries the reason for a failure to the caller, so it is set or restored
 * where it could be lost.
 */
#include "platform/windows_host.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

namespace tallix::windows {

std::wstring widePath(const std::string& path) {
  // MultiByteToWideChar fails on a length of 0, so an empty path never reaches it.
  if (path.empty()) return std::wstring();
  // This first call only measures; the length passed leaves out the terminator, so size does too.
  const int size = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

int openFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  const HANDLE handle = ::CreateFileW(widePath(path).c_str(), access, share, nullptr, disposition,
                                      flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  // Not inherited by a program the door or tallix might start.
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_NOINHERIT);
  // Without a descriptor the handle is still ours and would leak. The error is set after
  // CloseHandle, which could change it.
  if (descriptor < 0) {
    ::CloseHandle(handle);
    ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  }
  return descriptor;
}

HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

void closeKeepingError(int descriptor) {
  const DWORD error = ::GetLastError();
  if (descriptor >= 0) ::_close(descriptor);
  ::SetLastError(error);
}

}  // namespace tallix::windows

#endif
