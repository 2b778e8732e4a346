#include "platform/run_error.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <exception>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/text_file.h"
#include "support/configuration_file.h"
#include "support/test_support.h"

namespace tallix {
namespace {

struct Ended {
  bool exited = false;  // false: killed by a signal (an abort, a crash)
  int status = -1;
  std::string err;
  std::string out;
};

#ifdef _WIN32
// Runs `work` as a program's main does and reports how it ended and what it
// wrote. Windows has no fork: the work runs in this process, its standard
// streams read through string buffers; whatever escapes runGuarded counts
// as an abnormal end.
Ended runAsProgram(const std::function<void()>& work) {
  std::ostringstream err, out;
  std::streambuf* const savedErr = std::cerr.rdbuf(err.rdbuf());
  std::streambuf* const savedOut = std::cout.rdbuf(out.rdbuf());
  const ConsoleStreams savedConsole = consoleStreams();
  Ended ended;
  try {
    ended.status = runGuarded(work);
    ended.exited = true;
  } catch (...) {
  }
  consoleStreams() = savedConsole;
  std::cerr.rdbuf(savedErr);
  std::cout.rdbuf(savedOut);
  // The console lines end in CR LF here; compared with their ends alike.
  ended.err = test::alikeLineEnds(err.str());
  ended.out = test::alikeLineEnds(out.str());
  return ended;
}
#else
// Runs `work` as a program's main does, in a child process of its own, and
// reports how that process ended and what it wrote.
Ended runAsProgram(const std::function<void()>& work) {
  int errPipe[2], outPipe[2];
  if (::pipe(errPipe) != 0 || ::pipe(outPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errPipe[1], 2);
    ::dup2(outPipe[1], 1);
    for (int fd : {errPipe[0], errPipe[1], outPipe[0], outPipe[1]}) ::close(fd);
    int status = 0;
    try {
      status = runGuarded(work);
    } catch (...) {
      // What escapes runGuarded escapes a program's main too.
      std::terminate();
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(status);
  }
  ::close(errPipe[1]);
  ::close(outPipe[1]);
  Ended ended;
  // The outputs here are a few lines, far below a pipe's capacity.
  char buffer[4096];
  for (auto [fd, text] : {std::pair{errPipe[0], &ended.err}, std::pair{outPipe[0], &ended.out}}) {
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ended.exited = WIFEXITED(status);
  if (ended.exited) ended.status = WEXITSTATUS(status);
  return ended;
}
#endif

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The two lines of a run-time error: the failure in words, then
// "Runtime error N at LOC.".
void expectErrorLines(const Ended& ended, int code, const std::vector<std::string>& wordsInFirst) {
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, code);
  ASSERT_FALSE(ended.err.empty());
  EXPECT_EQ(ended.err.back(), '\n') << ended.err;
  const auto lines = linesOf(ended.err);
  ASSERT_EQ(lines.size(), 2u) << ended.err;
  for (const auto& word : wordsInFirst)
    EXPECT_NE(lines[0].find(word), std::string::npos) << "\"" << word << "\" not in: " << lines[0];
  const std::string prefix = "Runtime error " + std::to_string(code) + " at ";
  EXPECT_EQ(lines[1].rfind(prefix, 0), 0u) << lines[1];
  EXPECT_GT(lines[1].size(), prefix.size() + 1) << "no location: " << lines[1];
  EXPECT_EQ(lines[1].back(), '.') << lines[1];
}

class RunErrorTest : public test::ScratchDirTest {};

TEST_F(RunErrorTest, MissingFileEndsWithStatus2) {
  const Ended ended = runAsProgram([] {
    consoleWriteLine("reading database...");
    TextReader::open("calls.tlx");
    consoleWriteLine("never written");
  });
  expectErrorLines(ended, 2, {"calls.tlx", test::missingFileReason()});
  EXPECT_EQ(ended.out, "reading database...\n");
}

TEST_F(RunErrorTest, MissingDirectoryEndsWithStatus3) {
  expectErrorLines(runAsProgram([] { TextReader::open("nodir\\calls.tlx"); }), 3, {"calls.tlx"});
  expectErrorLines(runAsProgram([] { TextWriter::create("nodir\\topcall.ans"); }), 3,
                   {"topcall.ans"});
}

TEST_F(RunErrorTest, FullDiskEndsWithStatus101) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Ended ended = runAsProgram([] {
    TextWriter writer = TextWriter::create("/dev/full");
    writer.writeLine("no room");
    writer.close();
  });
  expectErrorLines(ended, 101, {"/dev/full", std::strerror(ENOSPC)});
}

#ifndef _WIN32
// A display written to a full disk: the bytes the stream held fail only
// when it is closed, and that is no normal end.
TEST_F(RunErrorTest, ADisplayThatStandardOutputCannotTakeEndsWithStatus101) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Ended ended = runAsProgram([] {
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, 1);
    TextWriter display = TextWriter::standardOutput();
    display.writeLine("bulletin");
    display.close();
  });
  expectErrorLines(ended, 101, {"standard output"});
}
#endif

TEST_F(RunErrorTest, FailRunCarriesCodeWordsAndLocation) {
  try {
    failRun(kInvalidNumericFormat, "read a number from", "tallix.cfg", "line 22 is \"ten\"");
    FAIL() << "failRun returned";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 106);
    EXPECT_NE(error.message.find("tallix.cfg"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("line 22 is \"ten\""), std::string::npos) << error.message;
    EXPECT_NE(error.location.find("tallix.cfg"), std::string::npos) << error.location;
  }
}

TEST_F(RunErrorTest, UnreadableNumberEndsWithStatus106) {
  expectErrorLines(
      runAsProgram([] { failRun(kInvalidNumericFormat, "read a number from", "tallix.cfg", "line 22"); }),
      106, {"tallix.cfg", "line 22"});
}

TEST_F(RunErrorTest, ErrnoBecomesTheNearestDosNumber) {
  struct Case {
    int error;
    bool writing;
    int code;
  };
  const Case cases[] = {
      {ENOENT, false, 2},  {ENOTDIR, false, 3}, {EACCES, false, 5},  {EACCES, true, 5},
      {EPERM, true, 5},    {EIO, false, 100},   {EIO, true, 101},    {ENOSPC, true, 101},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dosErrorFromErrno(c.error, c.writing), c.code)
        << std::strerror(c.error) << (c.writing ? " writing" : " reading");
}

TEST_F(RunErrorTest, WindowsErrorsBecomeTheNearestDosNumber) {
  struct Case {
    unsigned long error;
    bool writing;
    int code;
  };
  const Case cases[] = {
      {2, false, 2},      // ERROR_FILE_NOT_FOUND
      {3, true, 3},       // ERROR_PATH_NOT_FOUND
      {123, false, 3},    // ERROR_INVALID_NAME
      {5, true, 5},       // ERROR_ACCESS_DENIED
      {32, false, 5},     // ERROR_SHARING_VIOLATION: another program has the file
      {183, true, 5},     // ERROR_ALREADY_EXISTS
      {112, true, 101},   // ERROR_DISK_FULL
      {39, true, 101},    // ERROR_HANDLE_DISK_FULL
      {1295, true, 101},  // ERROR_DISK_QUOTA_EXCEEDED
      {1816, false, 101}, // ERROR_NOT_ENOUGH_QUOTA
      {23, false, 100},   // ERROR_CRC: a bad sector, reading
      {23, true, 101},    // and writing
  };
  for (const auto& c : cases)
    EXPECT_EQ(dosErrorFromWindows(c.error, c.writing), c.code)
        << "Windows error " << c.error << (c.writing ? " writing" : " reading");
}

TEST_F(RunErrorTest, ANormalEndIsStatus0AndSilent) {
  const Ended ended = runAsProgram([] { consoleWriteLine("done"); });
  EXPECT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(ended.out, "done\n");
}

TEST_F(RunErrorTest, EndQuietlyIsStatus0AndSilent) {
  const Ended ended = runAsProgram([] {
    endQuietly();
    consoleWriteLine("never written");
  });
  EXPECT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(ended.out, "");
}

TEST_F(RunErrorTest, ExhaustedConsoleInputEndsQuietly) {
  const Ended ended = runAsProgram([] {
    std::istringstream none("");
    consoleStreams().in = &none;
    consoleReadLine();
    consoleWriteLine("never written");
  });
  EXPECT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(ended.out, "");
}

// The program's own lines carry its name; a usage error is its line alone
// and status 64, which no run-time error uses.
TEST_F(RunErrorTest, OwnLinesBeginWithTheProgramsNameAndAUsageErrorIs64) {
  setProgramName("tallix");
  const Ended failed = runAsProgram([] { TextReader::open("calls.tlx"); });
  const Ended refused = runAsProgram([] { failUsage("-o-ABC: \"ABC\" is not a number of days"); });
  const Ended warned = runAsProgram([] { warn("a warning"); });
  setProgramName("");
  expectErrorLines(failed, 2, {"calls.tlx"});
  // A relative name is named with the folder it was looked for in; an
  // absolute one says where it is itself.
  EXPECT_EQ(failed.err.rfind("tallix: cannot open calls.tlx in " + currentHost().currentFolder() + ": ", 0), 0u)
      << failed.err;
  const std::string absolute = (std::filesystem::current_path() / "calls.tlx").string();
  const Ended failedAbsolute = runAsProgram([&] { TextReader::open(absolute); });
  EXPECT_EQ(failedAbsolute.err.rfind("cannot open " + absolute + ": ", 0), 0u) << failedAbsolute.err;
  ASSERT_TRUE(refused.exited);
  EXPECT_EQ(refused.status, kUsageError);
  EXPECT_EQ(refused.err, "tallix: -o-ABC: \"ABC\" is not a number of days\n");
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "tallix: a warning\n");
}

// No failure of any kind may end a program by an abort.
TEST_F(RunErrorTest, AnyOtherFailureStillEndsWithARuntimeError) {
  const Ended ended = runAsProgram([] { throw std::runtime_error("unexpected"); });
  ASSERT_TRUE(ended.exited) << "ended by a signal";
  EXPECT_NE(ended.status, 0);
  const auto lines = linesOf(ended.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Runtime error " + std::to_string(ended.status) + " at ", 0), 0u)
      << ended.err;
}

#ifdef TALLIX_PROGRAM
// The same ends, seen from outside the built program as a sysop's batch file
// sees them.
class ProgramErrorTest : public test::ScratchDirTest {
 protected:
  // A configuration whose data lives in the working directory.
  void writeConfiguration(const std::string& logPath, const std::string& topCallersPath,
                          const std::string& minPercent) {
    test::ConfigLines().set(2, logPath).set(22, minPercent).set(23, "90").set(31, topCallersPath).write(
        file("tallix.cfg"));
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      test::writeBytes(file(name), "");
  }

  void expectEnd(const std::vector<std::string>& arguments, int code,
                 const std::vector<std::string>& wordsInFirst) {
    const test::ProgramResult result = test::runProgram(TALLIX_PROGRAM, arguments, dir());
    Ended ended;
    ended.exited = result.exitStatus >= 0;
    ended.status = result.exitStatus;
    ended.err = result.err;
    expectErrorLines(ended, code, wordsInFirst);
  }
};

TEST_F(ProgramErrorTest, MissingActivityLogIsStatus2) {
  writeConfiguration("ACTIVITY.LOG", "topcall.ans", "10");
  expectEnd({"-r"}, 2, {"ACTIVITY.LOG"});
}

TEST_F(ProgramErrorTest, DisplayInAMissingDirectoryIsStatus3) {
  writeConfiguration("ACTIVITY.LOG", "nodir\\TOPCALL.ANS", "10");
  expectEnd({"-tc"}, 3, {"TOPCALL.ANS"});
}

TEST_F(ProgramErrorTest, UnreadablePercentageIsStatus106) {
  writeConfiguration("ACTIVITY.LOG", "topcall.ans", "ten");
  expectEnd({"-tc"}, 106, {"tallix.cfg", "22"});
  EXPECT_FALSE(std::filesystem::exists(file("topcall.ans")));
}
#endif

}  // namespace
}  // namespace tallix
