#include <windows.h>

#include <string>

#include "platform/spool_file.h"

namespace tallix {
namespace {

std::error_code lastError() { return std::error_code(static_cast<int>(::GetLastError()), std::system_category()); }

HANDLE handleOf(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// The most one ReadFile or WriteFile is given.
constexpr std::size_t kMostPerCall = 0x40000000;

}  // namespace

void SpoolFile::close() noexcept {
  if (native_ != kNone) ::CloseHandle(handleOf(std::exchange(native_, kNone)));
}

// A name in the user's folder of temporary files, opened so that Windows
// removes it when the handle is closed, whoever closes it (the end of the
// process included); no other program may open it meanwhile.
bool SpoolFile::open(std::error_code& error) {
  close();
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"cvw", 0, name) == 0) {
    error = lastError();
    return false;
  }
  const HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = lastError();
    ::DeleteFileW(name);
    return false;
  }
  native_ = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

bool SpoolFile::append(std::string_view bytes, std::error_code& error) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD done = 0;
    const DWORD chunk = static_cast<DWORD>(left < kMostPerCall ? left : kMostPerCall);
    if (!::WriteFile(handleOf(native_), at, chunk, &done, nullptr)) {
      error = lastError();
      return false;
    }
    at += done;
    left -= done;
  }
  return true;
}

bool SpoolFile::rewind(std::error_code& error) {
  LARGE_INTEGER start;
  start.QuadPart = 0;
  if (::SetFilePointerEx(handleOf(native_), start, nullptr, FILE_BEGIN)) return true;
  error = lastError();
  return false;
}

std::size_t SpoolFile::read(char* into, std::size_t size, std::error_code& error) {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
  if (!::ReadFile(handleOf(native_), into, chunk, &got, nullptr)) {
    error = lastError();
    return 0;
  }
  return got;
}

}  // namespace tallix
