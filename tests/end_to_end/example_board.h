// The bundled example board's hand-written expected files, and what the
// end-to-end tests do with them.
#pragma once

#include <filesystem>
#include <string>

namespace tallix::test {

// An expected file of the example board: "data/calls.tlx", "lastline.355".
inline std::filesystem::path goldenPath(const std::string& name) {
  return std::filesystem::path(TALLIX_SOURCE_DIR) / "tests/end_to_end/golden/example" / name;
}

// The lines of `bytes` (each ended by CR LF) that do not start with `prefix`.
inline std::string withoutLinesStarting(const std::string& bytes, const std::string& prefix) {
  std::string kept;
  for (std::size_t start = 0, end; start < bytes.size(); start = end) {
    end = bytes.find("\r\n", start);
    end = end == std::string::npos ? bytes.size() : end + 2;
    if (bytes.compare(start, prefix.size(), prefix) != 0) kept += bytes.substr(start, end - start);
  }
  return kept;
}

}  // namespace tallix::test
