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

// What each first import of the example says it did, counted by hand from
// the logs, after the progress line of every import.
inline const std::string kImportConsole = "initializing....reading datafiles....closing....\n";
inline const std::string kFirst355 =
    "imported 5 calls: 5 downloads, 1 upload, 4 messages, 2 door runs; passed over 0 calls imported before; "
    "last call 12/12/26 23:45";
inline const std::string kFirst255 =
    "imported 2 calls: 2 downloads, 1 upload, 1 message, 1 door run; passed over 0 calls imported before; "
    "last call 12/21/26 17:02";

// The example board laid out in `dir` as the README runs it: both
// configurations and logs, the data folder with its colour file, and the
// display folder.
inline void copyExampleBoard(const std::filesystem::path& dir) {
  const std::filesystem::path examples = std::filesystem::path(TALLIX_SOURCE_DIR) / "examples";
  std::filesystem::create_directories(dir / "data");
  std::filesystem::create_directories(dir / "display");
  for (const char* name : {"tallix.cfg", "bbs255.cfg", "activity.355", "activity.255"})
    std::filesystem::copy_file(examples / name, dir / name);
  std::filesystem::copy_file(examples / "data/display.clr", dir / "data/display.clr");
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
