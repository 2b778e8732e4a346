#include "support/test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace tallix::test {

std::string crlf(std::initializer_list<std::string> lines) {
  return crlf(std::vector<std::string>(lines));
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "missing file " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ScratchDirTest::SetUp() {
  static std::atomic<int> counter{0};
  previous_ = std::filesystem::current_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  dir_ = std::filesystem::temp_directory_path() /
         ("tallix-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

void ScratchDirTest::TearDown() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

ConsoleCapture::ConsoleCapture(const std::string& input) : in_(input), saved_(consoleStreams()) {
  consoleStreams() = ConsoleStreams{&in_, &out_, &screen_};
}

ConsoleCapture::~ConsoleCapture() { consoleStreams() = saved_; }

namespace {

using Clock = std::chrono::steady_clock;

// In the child after fork: connects the three standard streams, enters
// `workDir` and runs the program; never returns.
[[noreturn]] void execInChild(const std::string& program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& workDir, int inFd, int outFd, int errFd,
                              bool defaultSigpipe) {
  if (defaultSigpipe) std::signal(SIGPIPE, SIG_DFL);
  ::dup2(inFd, 0);
  ::dup2(outFd, 1);
  ::dup2(errFd, 2);
  for (int fd : {inFd, outFd, errFd})
    if (fd > 2) ::close(fd);
  if (::chdir(workDir.c_str()) != 0) ::_exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// Reads both pipes until they close, so a program writing much to one of
// them never blocks. Past `deadline` (when there is one) the program is
// killed; its pipes then close.
bool drain(int outFd, int errFd, std::string& out, std::string& err, pid_t pid,
           Clock::time_point deadline) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  bool killed = false;
  char buffer[65536];
  while (open > 0) {
    int wait = -1;
    if (deadline != Clock::time_point::max() && !killed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return killed;
}

ProgramResult runWithPipes(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workDir, const std::string& input,
                           std::optional<std::chrono::milliseconds> limit) {
  ProgramResult result;
  // A program that ends before reading all its input must not kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  if (::pipe(inPipe) || ::pipe(outPipe) || ::pipe(errPipe)) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  pid_t pid = ::fork();
  if (pid == 0) {
    for (int fd : {inPipe[1], outPipe[0], errPipe[0]}) ::close(fd);
    execInChild(program, arguments, workDir, inPipe[0], outPipe[1], errPipe[1], limit.has_value());
  }
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // Small inputs fit the pipe; the program's input is written before its
  // output is read.
  std::size_t written = 0;
  while (written < input.size()) {
    ssize_t n = ::write(inPipe[1], input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(inPipe[1]);
  result.timedOut = drain(outPipe[0], errPipe[0], result.out, result.err, pid, deadline);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (result.timedOut)
    ADD_FAILURE() << program << " was still running after " << limit->count() << " ms and was killed";
  return result;
}

ProgramEnd endOf(int status) {
  ProgramEnd end;
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workDir, const std::string& input) {
  return runWithPipes(program, arguments, workDir, input, std::nullopt);
}

ProgramResult runProgramWithin(const std::string& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& workDir, std::chrono::milliseconds limit,
                               const std::string& input) {
  return runWithPipes(program, arguments, workDir, input, limit);
}

int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& workDir, int outFd, int errFd) {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_t pid = ::fork();
  if (pid == 0)
    execInChild(program, arguments, workDir, null, outFd < 0 ? null : outFd, errFd < 0 ? null : errFd, true);
  ::close(null);
  if (pid < 0) ADD_FAILURE() << "fork failed";
  return pid;
}

ProgramEnd waitProgram(int pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return endOf(status);
    if (done < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid failed";
      return {};
    }
    if (Clock::now() >= deadline) {
      ProgramEnd end = killProgram(pid);
      end.timedOut = true;
      ADD_FAILURE() << "a program was still running after " << limit.count() << " ms and was killed";
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

ProgramEnd killProgram(int pid) {
  // Until it is waited for, an ended program stays a zombie, so the signal
  // can reach no other process.
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return endOf(status);
}

std::map<std::string, std::string> filesUnder(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (it->is_symlink())
      files[name] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      files[name] = readBytes(it->path());
    else if (!it->is_directory())
      files[name] = "<not a regular file>";
  }
  return files;
}

std::string treeDifference(const std::map<std::string, std::string>& expected,
                           const std::map<std::string, std::string>& actual) {
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) return name + " is missing";
    if (found->second == bytes) continue;
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(bytes.begin(), bytes.end(), found->second.begin(), found->second.end()).first -
        bytes.begin());
    return name + " differs from byte " + std::to_string(at) + " on (expected " +
           std::to_string(bytes.size()) + " bytes, found " + std::to_string(found->second.size()) + ")";
  }
  for (const auto& entry : actual)
    if (!expected.count(entry.first)) return entry.first + " should not be there";
  return "";
}

}  // namespace tallix::test
