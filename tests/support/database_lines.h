// Database lines written by hand, column by column, as the import stores
// them: every field right-aligned in its width, the security level
// left-aligned. Each record's columns are laid out once, from its fields; a
// test names only the fields that matter to it and the others keep the
// values below. A value already as wide as its column stands as it is, so
// a field may also be given in its stored form.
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

struct StoredCall {
  std::string date;
  std::string time = "10:00";
  std::string minutes = "5";
  // The logoff kind and the five flags (fast login, new files, packet
  // upload, packet download, sysop paged).
  std::string flags = "N00000";
  std::string name;
  std::string level = "10";
};
inline std::string callLine(const StoredCall& r) {
  return r.date + r.time + alignedRight(r.minutes, 3) + r.flags + alignedRight(r.name, 20) +
         alignedLeft(r.level, 10);
}

struct StoredMessage {
  std::string date;
  std::string time = "10:00";
  std::string area = "1";
  std::string name;
  std::string level = "10";
};
inline std::string messageLine(const StoredMessage& r) {
  return r.date + r.time + alignedRight(r.area, 4) + alignedRight(r.name, 20) + alignedLeft(r.level, 10);
}

struct StoredDoor {
  std::string date;
  std::string time = "10:05";
  std::string minutes = "12";
  std::string door = "3";
  std::string name;
  std::string level = "10";
};
inline std::string doorLine(const StoredDoor& r) {
  return r.date + r.time + alignedRight(r.minutes, 2) + alignedRight(r.door, 3) + alignedRight(r.name, 20) +
         alignedLeft(r.level, 10);
}

// An upload's area is always "1".
struct StoredUpload {
  std::string date;
  std::string time = "10:00";
  std::string baud = "2400";
  std::string mnp = "N";
  std::string file = "UP.ZIP";
  std::string protocol = "Zmodem";
  std::string name;
  std::string level = "10";
};
inline std::string uploadLine(const StoredUpload& r) {
  return r.date + r.time + alignedRight(r.baud, 5) + alignedRight(r.mnp, 1) + alignedRight(r.file, 12) +
         alignedRight(r.protocol, 10) + "  1" + alignedRight(r.name, 20) + alignedLeft(r.level, 10);
}

struct StoredDownload {
  std::string date;
  std::string time = "10:00";
  std::string baud = "2400";
  std::string mnp = "N";
  std::string cps = "230";
  std::string file = "GAME.ZIP";
  std::string protocol = "Zmodem";
  std::string area = "12";
  std::string name;
  std::string level = "10";
};
inline std::string downloadLine(const StoredDownload& r) {
  return r.date + r.time + alignedRight(r.baud, 5) + alignedRight(r.mnp, 1) + alignedRight(r.cps, 4) +
         alignedRight(r.file, 12) + alignedRight(r.protocol, 10) + alignedRight(r.area, 3) +
         alignedRight(r.name, 20) + alignedLeft(r.level, 10);
}

// The shorter spellings the tests use most, each the fields it names.
inline std::string callLine(const std::string& date, const std::string& name) {
  return callLine({.date = date, .name = name});
}
inline std::string callLine(const std::string& date, const std::string& time, const std::string& minutes,
                            const std::string& flags, const std::string& name) {
  return callLine({.date = date, .time = time, .minutes = minutes, .flags = flags, .name = name});
}
inline std::string messageLine(const std::string& date, const std::string& name) {
  return messageLine({.date = date, .name = name});
}
inline std::string messageLine(const std::string& date, const std::string& area, const std::string& name) {
  return messageLine({.date = date, .area = area, .name = name});
}
inline std::string doorLine(const std::string& date, const std::string& name) {
  return doorLine({.date = date, .name = name});
}
inline std::string uploadLine(const std::string& date, const std::string& name) {
  return uploadLine({.date = date, .name = name});
}
inline std::string uploadLine(const std::string& date, const std::string& time, const std::string& baud,
                              const std::string& mnp, const std::string& file, const std::string& protocol,
                              const std::string& name) {
  return uploadLine(
      {.date = date, .time = time, .baud = baud, .mnp = mnp, .file = file, .protocol = protocol, .name = name});
}
inline std::string downloadLine(const std::string& date, const std::string& file, const std::string& area,
                                const std::string& name) {
  return downloadLine({.date = date, .file = file, .area = area, .name = name});
}
inline std::string downloadLine(const std::string& date, const std::string& time, const std::string& baud,
                                const std::string& mnp, const std::string& cps, const std::string& file,
                                const std::string& protocol, const std::string& name,
                                const std::string& level = "10") {
  return downloadLine({.date = date,
                       .time = time,
                       .baud = baud,
                       .mnp = mnp,
                       .cps = cps,
                       .file = file,
                       .protocol = protocol,
                       .name = name,
                       .level = level});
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

}  // namespace tallix::test
