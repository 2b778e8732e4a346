// The caller's inherited line on POSIX: a file descriptor.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/caller_line.h"
#include "platform/dos_error.h"
#include "platform/io_posix.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

// A BBS that made its socket non-blocking gets the door's bytes as fast as
// the caller takes them; a caller who takes none for this long has gone.
constexpr int kSendWaitMs = 60000;

int descriptorOf(const CallerLine& line) { return static_cast<int>(line.handle); }

using posix::lastError;

}  // namespace

std::int64_t largestCallerHandle() { return INT_MAX; }

void checkCallerLine(const CallerLine& line) {
  const int fd = descriptorOf(line);
  struct stat info;
  if (::fstat(fd, &info) != 0)
    failRun(kAccessDenied, "use", callerLineName(line), "no such handle is open");
  if (line.type == CommType::kTelnet && !S_ISSOCK(info.st_mode))
    failRun(kAccessDenied, "use", callerLineName(line), "the handle is no socket");
  if (line.type == CommType::kSerial && ::isatty(fd) != 1)
    failRun(kAccessDenied, "use", callerLineName(line), "the handle is no terminal");
}

bool sendOnCallerLine(const CallerLine& line, std::string_view data, std::error_code& error) {
  const int fd = descriptorOf(line);
  const char* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // MSG_NOSIGNAL: a peer that has gone is an error to report, never
    // SIGPIPE.
    const ssize_t done = line.type == CommType::kTelnet ? ::send(fd, at, left, MSG_NOSIGNAL) : ::write(fd, at, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, kSendWaitMs);
        if (polled > 0 || (polled < 0 && errno == EINTR)) continue;
        error = polled == 0 ? std::make_error_code(std::errc::timed_out) : lastError();
        return false;
      }
      error = lastError();
      return false;
    }
    at += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

void pauseOnTelnetLine(const CallerLine& line, std::chrono::milliseconds length) {
  using Clock = std::chrono::steady_clock;
  const int fd = descriptorOf(line);
  const Clock::time_point end = Clock::now() + length;
  char dropped[512];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return;  // the pause is over
    // Only what is ready, without making the socket non-blocking.
    const ssize_t got = ::recv(fd, dropped, sizeof dropped, MSG_DONTWAIT);
    if (got == 0) return;  // the caller has gone
    if (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return;
  }
}

}  // namespace tallix
