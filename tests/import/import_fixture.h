// A scratch BBS for import tests: a configuration naming the data directory
// "data\" and the log "bbs\ACTIVITY.LOG", so the last-line file is
// "lastline.LOG" in the working directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {

// A configuration naming only the data directory and the activity log.
inline std::string configurationText(const std::string& dataPath, const std::string& logPath = "") {
  std::vector<std::string> lines(32);
  lines[0] = dataPath;
  lines[1] = logPath;
  lines[21] = "0";  // the two percentages
  lines[22] = "0";
  return crlf(lines);
}

class ImportTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(file("data"));
    std::filesystem::create_directories(file("bbs"));
    writeBytes(file("tallix.cfg"), configurationText("data\\", "bbs\\ACTIVITY.LOG"));
  }

  void writeLog(const std::vector<std::string>& lines) { writeBytes(file("bbs/ACTIVITY.LOG"), crlf(lines)); }
  void appendLog(const std::vector<std::string>& lines) {
    writeBytes(file("bbs/ACTIVITY.LOG"), readBytes(file("bbs/ACTIVITY.LOG")) + crlf(lines));
  }
  std::string database(const std::string& name) { return readBytes(file("data/" + name)); }
  std::string lastLine() { return readBytes(file("lastline.LOG")); }
};

}  // namespace tallix::test
