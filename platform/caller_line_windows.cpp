// The caller's inherited line on Windows: a Winsock SOCKET for telnet, a
// HANDLE of a comm port for serial.
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/caller_line.h"
#include "platform/dos_error.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

// As on POSIX: a caller who takes no byte for this long has gone.
constexpr long kSendWaitSeconds = 60;

SOCKET socketOf(const CallerLine& line) { return static_cast<SOCKET>(line.handle); }
HANDLE handleOf(const CallerLine& line) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(line.handle));
}

std::error_code socketError() { return std::error_code(::WSAGetLastError(), std::system_category()); }

// Winsock, started once for the run; it stays started until the end.
bool winsockStarted() {
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// Waits until the socket takes bytes again, at most kSendWaitSeconds.
bool socketWritable(SOCKET socket) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(socket, &writable);
  timeval wait{kSendWaitSeconds, 0};
  return ::select(0, nullptr, &writable, nullptr, &wait) > 0;
}

}  // namespace

std::int64_t largestCallerHandle() { return 0xFFFFFFFFll; }

void checkCallerLine(const CallerLine& line) {
  if (line.type == CommType::kTelnet) {
    if (!winsockStarted())
      failRun(kAccessDenied, "use", callerLineName(line), "Winsock cannot be started");
    int type = 0;
    int size = sizeof type;
    if (::getsockopt(socketOf(line), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size) == 0) return;
    const int refused = ::WSAGetLastError();
    DWORD flags = 0;
    if (!::GetHandleInformation(handleOf(line), &flags))
      failRun(kAccessDenied, "use", callerLineName(line), "no such handle is open");
    failRun(kAccessDenied, "use", callerLineName(line),
            "the handle is no socket (Winsock error " + std::to_string(refused) + ")");
  }
  DWORD flags = 0;
  if (!::GetHandleInformation(handleOf(line), &flags))
    failRun(kAccessDenied, "use", callerLineName(line), "no such handle is open");
  DCB state;
  state.DCBlength = sizeof state;
  if (::GetFileType(handleOf(line)) != FILE_TYPE_CHAR || !::GetCommState(handleOf(line), &state))
    failRun(kAccessDenied, "use", callerLineName(line), "the handle is no comm port");
}

bool sendOnCallerLine(const CallerLine& line, std::string_view data, std::error_code& error) {
  const char* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const std::size_t chunk = left < 0x10000000 ? left : 0x10000000;
    if (line.type == CommType::kTelnet) {
      const int done = ::send(socketOf(line), at, static_cast<int>(chunk), 0);
      if (done == SOCKET_ERROR) {
        if (::WSAGetLastError() == WSAEWOULDBLOCK && socketWritable(socketOf(line))) continue;
        error = socketError();
        return false;
      }
      at += done;
      left -= static_cast<std::size_t>(done);
      continue;
    }
    DWORD done = 0;
    if (!::WriteFile(handleOf(line), at, static_cast<DWORD>(chunk), &done, nullptr)) {
      error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
      return false;
    }
    if (done == 0) {  // the port's own time limit passed
      error = std::error_code(ERROR_TIMEOUT, std::system_category());
      return false;
    }
    at += done;
    left -= done;
  }
  return true;
}

void pauseOnTelnetLine(const CallerLine& line, std::chrono::milliseconds length) {
  using Clock = std::chrono::steady_clock;
  const SOCKET socket = socketOf(line);
  const Clock::time_point end = Clock::now() + length;
  char dropped[512];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
    const long long micros = left.count() > 0 ? left.count() : 0;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval wait{static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
    if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) return;  // over, or gone
    // select said it is ready: the read takes what is there without waiting.
    const int got = ::recv(socket, dropped, sizeof dropped, 0);
    if (got == 0) return;  // the caller has gone
    if (got == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK) return;
  }
}

}  // namespace tallix
