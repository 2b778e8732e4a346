// A configuration file for a test: its 32 lines, each set by the line
// number the sysop counts (1 to 32). Every line not set is empty but the
// two percentages (lines 22 and 23), which are 0; so the database, the
// colour file and the lists are looked for in the current directory, and
// every display is written to the standard output.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {

struct ConfigLines {
  std::vector<std::string> lines = [] {
    std::vector<std::string> empty(32);
    empty[21] = "0";
    empty[22] = "0";
    return empty;
  }();

  ConfigLines& set(int lineNumber, std::string value) {
    lines.at(static_cast<std::size_t>(lineNumber - 1)) = std::move(value);
    return *this;
  }
  std::string bytes() const { return crlf(lines); }
  void write(const std::filesystem::path& path) const { writeBytes(path, bytes()); }
};

}  // namespace tallix::test
