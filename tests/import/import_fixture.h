// A scratch BBS for import tests: a configuration naming the data directory
// "data\" and the log "bbs\ACTIVITY.LOG", so the last-line file is
// "lastline.LOG" in the working directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/configuration_file.h"
#include "support/test_support.h"

namespace tallix::test {

class ImportTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(file("data"));
    std::filesystem::create_directories(file("bbs"));
    ConfigLines().set(1, "data\\").set(2, "bbs\\ACTIVITY.LOG").write(file("tallix.cfg"));
  }

  void writeLog(const std::vector<std::string>& lines) { writeBytes(file("bbs/ACTIVITY.LOG"), crlf(lines)); }
  void appendLog(const std::vector<std::string>& lines) {
    writeBytes(file("bbs/ACTIVITY.LOG"), readBytes(file("bbs/ACTIVITY.LOG")) + crlf(lines));
  }
  std::string database(const std::string& name) { return readBytes(file("data/" + name)); }
  std::string lastLine() { return readBytes(file("lastline.LOG")); }
};

}  // namespace tallix::test
