// What the display job tests share: a data directory with a configuration,
// database lines laid out in their columns, expected displays written in
// readable box characters and turned into the CP437 bytes the jobs write,
// and runs of the built tallix program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records.h"
#include "support/test_support.h"

namespace tallix::test {

// The CP437 bytes of a text written with the double-line box characters
// (and plain ASCII otherwise).
inline std::string cp437(std::string_view text) {
  static const std::map<std::string, char> boxes = {
      {"\u2554", '\xC9'}, {"\u2550", '\xCD'}, {"\u2566", '\xCB'}, {"\u2557", '\xBB'},
      {"\u2551", '\xBA'}, {"\u2560", '\xCC'}, {"\u256C", '\xCE'}, {"\u2563", '\xB9'},
      {"\u255A", '\xC8'}, {"\u2569", '\xCA'}, {"\u255D", '\xBC'}};
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      bytes += text[i++];
      continue;
    }
    const auto box = boxes.find(std::string(text.substr(i, 3)));
    if (box == boxes.end()) {
      ADD_FAILURE() << "not a box character at " << i << " in: " << text;
      return bytes;
    }
    bytes += box->second;
    i += 3;
  }
  return bytes;
}

// Display lines, each ended by CR LF.
inline std::string display(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (std::string_view line : lines) bytes += cp437(line) + "\r\n";
  return bytes;
}

inline std::string repeated(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Database lines in their columns.
inline std::string callLine(const std::string& date, const std::string& name) {
  CallRecord r;
  r.date = date;
  r.time = "10:00";
  r.minutes = 5;
  r.logoffKind = "N";
  r.callerName = name;
  r.securityLevel = "10";
  return formatRecord(r);
}
inline std::string messageLine(const std::string& date, const std::string& area,
                               const std::string& name) {
  MessageRecord r;
  r.date = date;
  r.time = "10:00";
  r.messageArea = area;
  r.callerName = name;
  r.securityLevel = "10";
  return formatRecord(r);
}
inline std::string downloadLine(const std::string& date, const std::string& fileName,
                                const std::string& area, const std::string& name) {
  DownloadRecord r;
  r.date = date;
  r.time = "10:00";
  r.baud = "2400";
  r.mnp = "N";
  r.cps = "230";
  r.fileName = fileName;
  r.protocol = "Zmodem";
  r.area = area;
  r.callerName = name;
  r.securityLevel = "10";
  return formatRecord(r);
}
inline std::string uploadLine(const std::string& date, const std::string& name) {
  UploadRecord r;
  r.date = date;
  r.time = "10:00";
  r.baud = "2400";
  r.mnp = "N";
  r.fileName = "UP.ZIP";
  r.protocol = "Zmodem";
  r.area = "1";
  r.callerName = name;
  r.securityLevel = "10";
  return formatRecord(r);
}

// A scratch directory holding tallix.cfg, the data directory "data" (named
// "data\" in the configuration, as DOS writes it) and the directory "out"
// for the display files.
class DisplayJobTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directory(file("data"));
    std::filesystem::create_directory(file("out"));
    writeConfiguration(displayPaths());
  }

  // The nine display paths of lines 24 to 32, each in "out".
  static std::vector<std::string> displayPaths() {
    return {"out\\security.txt", "out\\filedl.txt",   "out\\caller.txt",
            "out\\doors.txt",    "out\\topfiles.txt", "out\\timeday.txt",
            "out\\areas.txt",    "out\\topcall.txt",  "out\\topdl.txt"};
  }

  void writeConfiguration(const std::vector<std::string>& paths) {
    std::vector<std::string> lines = {"data\\", "", ""};
    for (int i = 0; i < 18; ++i) lines.push_back("");  // baud rates and protocols
    lines.push_back("0");
    lines.push_back("0");
    lines.insert(lines.end(), paths.begin(), paths.end());
    writeBytes(file("tallix.cfg"), crlf(lines));
  }

  void writeData(const std::string& name, const std::vector<std::string>& lines) {
    writeBytes(file("data") / name, crlf(lines));
  }
  void writeData(const std::string& name, std::initializer_list<std::string> lines) {
    writeData(name, std::vector<std::string>(lines));
  }

  // Runs tallix with the arguments in the scratch directory.
  ProgramResult runTallix(const std::vector<std::string>& arguments, const std::string& input = "") {
#ifdef TALLIX_PROGRAM
    return runProgram(TALLIX_PROGRAM, arguments, dir(), input);
#else
    ADD_FAILURE() << "tallix is not built";
    return {};
#endif
  }

  std::string output(const std::string& name) { return readBytes(file("out") / name); }
};

}  // namespace tallix::test
