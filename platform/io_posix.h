// The two pieces of POSIX input and output that the host and the door's
// spool both need, written once. Included only by files named for POSIX.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace tallix::posix {

inline std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

// Writes every byte of `bytes` to `descriptor`: a write that takes part of
// them goes on with the rest, and one that a signal interrupts is made
// again. False, with `error` set, when a write fails.
inline bool writeWhole(int descriptor, std::string_view bytes, std::error_code& error) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t done = ::write(descriptor, at, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      error = lastError();
      return false;
    }
    at += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace tallix::posix
