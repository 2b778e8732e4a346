// Database lines written by hand, column by column, as the import stores
// them: every field right-aligned in its width, the security level
// left-aligned. The tests of one caller's and one file's records build their
// files from these.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {

inline std::string alignedRight(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}
inline std::string alignedLeft(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// `flags` is the logoff kind and the five flags (fast login, new files,
// packet upload, packet download, sysop paged).
inline std::string callLine(const std::string& date, const std::string& time,
                            const std::string& minutes, const std::string& flags,
                            const std::string& name) {
  return date + time + alignedRight(minutes, 3) + flags + alignedRight(name, 20) +
         alignedLeft("10", 10);
}
inline std::string messageLine(const std::string& date, const std::string& name) {
  return date + "10:00" + alignedRight("1", 4) + alignedRight(name, 20) + alignedLeft("10", 10);
}
inline std::string doorLine(const std::string& date, const std::string& name) {
  return date + "10:05" + "12" + "  3" + alignedRight(name, 20) + alignedLeft("10", 10);
}
inline std::string uploadLine(const std::string& date, const std::string& time,
                              const std::string& baud, const std::string& mnp,
                              const std::string& file, const std::string& protocol,
                              const std::string& name) {
  return date + time + alignedRight(baud, 5) + mnp + alignedRight(file, 12) +
         alignedRight(protocol, 10) + "  1" + alignedRight(name, 20) + alignedLeft("10", 10);
}
inline std::string downloadLine(const std::string& date, const std::string& time,
                                const std::string& baud, const std::string& mnp,
                                const std::string& cps, const std::string& file,
                                const std::string& protocol, const std::string& name,
                                const std::string& level = "10") {
  return date + time + alignedRight(baud, 5) + mnp + alignedRight(cps, 4) +
         alignedRight(file, 12) + alignedRight(protocol, 10) + " 12" + alignedRight(name, 20) +
         alignedLeft(level, 10);
}

// The lines of the five database files.
struct DatabaseFiles {
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  std::vector<std::string> doors;
  std::vector<std::string> uploads;
  std::vector<std::string> downloads;
};

// Writes the five files into `dir`, each line ended by CR LF.
inline void writeDatabase(const std::filesystem::path& dir, const DatabaseFiles& files) {
  writeBytes(dir / "calls.tlx", crlf(files.calls));
  writeBytes(dir / "messages.tlx", crlf(files.messages));
  writeBytes(dir / "doors.tlx", crlf(files.doors));
  writeBytes(dir / "upload.tlx", crlf(files.uploads));
  writeBytes(dir / "download.tlx", crlf(files.downloads));
}

// The 32 lines of a configuration that leaves every path empty, so that the
// database is read from the current directory; a test fills in the lines it
// needs.
inline std::vector<std::string> emptyConfiguration() {
  std::vector<std::string> lines(32);
  lines[21] = "0";
  lines[22] = "0";
  return lines;
}

}  // namespace tallix::test
