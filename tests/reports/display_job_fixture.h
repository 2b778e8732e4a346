// What the display job tests share: a data directory with a configuration,
// and runs of the built tallix program. Expected displays are written in
// the box notation (box_notation.h), database lines with the builders of
// support/database_lines.h.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "reports/box_notation.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix::test {

inline std::string repeated(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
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
    ConfigLines configuration;
    configuration.set(1, "data\\");
    for (std::size_t i = 0; i < paths.size(); ++i) configuration.set(24 + static_cast<int>(i), paths[i]);
    configuration.write(file("tallix.cfg"));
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
