// Test fixtures shared by every subsystem's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace tallix::test {

// Lines joined with CR LF after each one, as every file is written.
std::string crlf(std::initializer_list<std::string> lines);
std::string crlf(const std::vector<std::string>& lines);

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
// The file's bytes; fails the test when it does not exist.
std::string readBytes(const std::filesystem::path& path);

// A fresh directory for one test, made the working directory while the test
// runs and removed afterwards.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir() const { return dir_; }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

// Console streams replaced by strings for as long as it lives.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& input = "");
  ~ConsoleCapture();
  std::string output() const { return out_.str(); }
  std::string localScreen() const { return screen_.str(); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  std::ostringstream screen_;
  ConsoleStreams saved_;
};

struct ProgramResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// Runs a built program in `workDir` with `input` on its standard input.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workDir, const std::string& input = "");

}  // namespace tallix::test
