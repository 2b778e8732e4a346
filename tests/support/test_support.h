// Test fixtures shared by every subsystem's tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace tallix::test {

// Lines joined with CR LF after each one, as every file is written.
std::string crlf(std::initializer_list<std::string> lines);
std::string crlf(const std::vector<std::string>& lines);

// The host's words for a missing file, as a run-time error gives them:
// strerror(ENOENT), or Windows's text for ERROR_FILE_NOT_FOUND.
std::string missingFileReason();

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
// Console text with its line ends made alike: on Windows, where console
// lines end in CR LF, each CR LF as an LF; elsewhere as it is. The console
// output of a program (ConsoleCapture, runProgram) is compared so.
std::string alikeLineEnds(const std::string& text);

class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& input = "");
  ~ConsoleCapture();
  std::string output() const;
  std::string localScreen() const;
  // Standard output as it was written, for a test of bytes that every
  // host writes alike (a display's own CR LF).
  std::string outputBytes() const { return out_.str(); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  std::ostringstream screen_;
  ConsoleStreams saved_;
};

struct ProgramResult {
  int exitStatus = -1;  // -1 when a signal ended the program
  std::string out;
  std::string err;
  bool timedOut = false;  // killed for running past its time limit
};

// Runs a built program in `workDir` with `input` on its standard input.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workDir, const std::string& input = "");

// As runProgram, but a program still running after `limit` is killed, so a
// program that hangs fails its test instead of stopping the run. SIGPIPE and
// SIGXFSZ are at their defaults in the program, as a shell starts it.
ProgramResult runProgramWithin(const std::string& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& workDir, std::chrono::milliseconds limit,
                               const std::string& input = "");

// Starts a built program in `workDir` and returns its process id without
// waiting. Its standard input is empty; its output goes to `outFd` and its
// errors to `errFd` (each /dev/null, or NUL on Windows, when -1). SIGPIPE and
// SIGXFSZ are at their defaults.
int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& workDir, int outFd = -1, int errFd = -1);

// How a started program ended.
struct ProgramEnd {
  int exitStatus = -1;    // when it ended by itself
  int signal = 0;         // the signal that ended it, or 0
  bool timedOut = false;  // killed for running past its time limit
};

// Waits for a started program, killing it when it runs past `limit`.
ProgramEnd waitProgram(int pid, std::chrono::milliseconds limit);
// Kills a started program at once with SIGKILL (TerminateProcess on
// Windows, reported as signal 9), as a crash or a power cut would end it,
// and waits for it. One that had already ended keeps its
// exit status.
ProgramEnd killProgram(int pid);

// Every regular file and symlink under `root`, by path relative to it: a
// file's bytes, or "-> " and a link's target. Folders are walked, not listed.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& root);
// Empty when both trees of filesUnder are alike; otherwise the first
// difference in plain words (a missing or extra name, or the first byte at
// which a file differs).
std::string treeDifference(const std::map<std::string, std::string>& expected,
                           const std::map<std::string, std::string>& actual);

// The names in `folder` that a writer's temporary takes ("X.new", or a
// run's own "X.<pid>-<hex>.tmp"): none may be left when a job has ended.
std::vector<std::string> temporariesIn(const std::filesystem::path& folder);

// The words of the bash array assignment `name=(...)` in the bash
// completion script (completion/tallix), single quotes taken off; the test
// fails when the script holds no such assignment.
std::vector<std::string> completionWords(const std::string& name);

#ifndef _WIN32
// The program `name` in the first folder of PATH that holds it as an
// executable file, or none.
std::optional<std::filesystem::path> findOnPath(const std::string& name);
#endif

}  // namespace tallix::test
