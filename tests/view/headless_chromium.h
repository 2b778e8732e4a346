// Headless Chromium for the web page tests: found on PATH as "chromium"
// (Debian's package of that name), started in a profile folder of its own
// and given a bounded time, after which it is killed with every process it
// started.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallix::test {

// The chromium program on PATH, or nullopt.
std::optional<std::filesystem::path> findChromium();

struct ChromiumRun {
  bool finished = false;  // false: killed at the time limit
  int exitStatus = -1;
  std::string out;        // standard output
  std::string err;        // standard error
};

// Runs chromium headless with `arguments` after the common ones, with
// `profile` (a new empty folder) as its user data folder. The sandbox is
// turned off only when running as root, which it refuses otherwise.
ChromiumRun runChromium(const std::filesystem::path& chromium, const std::filesystem::path& profile,
                        const std::vector<std::string>& arguments, std::chrono::seconds limit);

}  // namespace tallix::test
