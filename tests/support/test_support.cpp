/*
 * Gives the tests their surroundings: text and file helpers, a scratch working directory for a
 * test, console streams held in strings, and programs run as child processes. The process part is
 * written twice, once on Win32 handles and once on fork and poll. runProgram and runProgramWithin
 * reach it through runWithPipes, which feeds the input, collects both outputs and waits for the
 * end. startProgram hands out an id that waitProgram or killProgram takes up later; on Windows a
 * locked table keeps the handle behind that id. Failures reported through ADD_FAILURE let the test
 * go on, so the helpers still return a value.
 */
#include "support/test_support.h"

#include "platform/host.h"
#include "platform/run_error.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>

#include <mutex>
#include <unordered_map>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace tallix::test {

std::string crlf(std::initializer_list<std::string> lines) {
  // The explicit vector picks the other overload; passing `lines` on as it is would call this one
  // again without end.
  return crlf(std::vector<std::string>(lines));
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string missingFileReason() {
#ifdef _WIN32
  return realHost().errorWords(std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
#else
  return std::strerror(ENOENT);
#endif
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps Windows from turning an LF into CR LF, so the file holds the bytes as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open leaves the stream in the same failed state as a failed insertion, so one test
  // reports either.
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "missing file " << path;
    return {};
  }
  // Stream buffer iterators hand over raw characters; formatted reading would skip blanks and line
  // ends.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

int processId() {
#ifdef _WIN32
  return ::_getpid();
#else
  return ::getpid();
#endif
}

// Where scratch directories go. On Windows they stay on the drive the tests
// start in: the build's own paths (the programs, the sources) are rooted
// without a drive when built under wine, and must be found from there.
std::filesystem::path scratchRoot() {
#ifdef _WIN32
  // Fixed at the first call, which SetUp makes before it changes the working directory. Later
  // tests get the same root wherever they stand.
  static const std::filesystem::path root = std::filesystem::current_path() / "scratch";
  return root;
#else
  return std::filesystem::temp_directory_path();
#endif
}

}  // namespace

void ScratchDirTest::SetUp() {
  // Shared by all tests of the process. Together with the process id it keeps directories apart
  // when a test is repeated or several test programs run at once.
  static std::atomic<int> counter{0};
  previous_ = std::filesystem::current_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterized tests have slashes in their names, which would make nested folders: "A/B.C/0"
  // becomes "A_B.C_0".
  for (char& c : name)
    if (c == '/') c = '_';
  dir_ = scratchRoot() /
         ("tallix-test-" + std::to_string(processId()) + "-" + std::to_string(counter++) + "-" + name);
  // Process ids come round again, so an earlier run may have left a directory of this name.
  // Removing a path that does not exist is no error.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

void ScratchDirTest::TearDown() {
  // The directory is left before it is removed: Windows does not delete a current directory, and
  // elsewhere the next test would start in a folder that is gone.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // With an error code the call does not throw, so a file that cannot be removed does not fail the
  // test.
  std::filesystem::remove_all(dir_, ignored);
}

std::string alikeLineEnds(const std::string& text) {
#ifdef _WIN32
  std::string out;
  out.reserve(text.size());
  // A CR is dropped when an LF comes right after it. One standing alone or at the very end stays,
  // so "a\r\r\nb\r" becomes "a\r\nb\r".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
#else
  return text;
#endif
}

std::string ConsoleCapture::output() const { return alikeLineEnds(out_.str()); }
std::string ConsoleCapture::localScreen() const { return alikeLineEnds(screen_.str()); }

ConsoleCapture::ConsoleCapture(const std::string& input) : in_(input), saved_(consoleStreams()) {
  // The global streams now point into this object. saved_ was filled in the initializer list,
  // before this assignment, and so still holds the streams in use before.
  consoleStreams() = ConsoleStreams{&in_, &out_, &screen_};
}

// Captures may be nested as long as the inner one ends first, since each puts back the streams it
// found.
ConsoleCapture::~ConsoleCapture() { consoleStreams() = saved_; }

#ifdef _WIN32
namespace {

using Clock = std::chrono::steady_clock;

// The exit code a killed program is given, and the signal it stands for.
constexpr UINT kKilledExitCode = 137;
constexpr int kKillSignal = 9;

std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The first call has no buffer and returns the length needed; the second fills it. As the text
  // length is passed, no terminator is counted. A length of zero is an error to this function,
  // hence the early return for empty text.
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// One argument quoted as the C run time splits a command line: backslashes
// are literal except before a quote.
std::wstring quoted(const std::wstring& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line. Backslashes
  // alone need none.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // The backslashes held back are doubled and one more escapes the quote, so one backslash and a
    // quote become three backslashes and a quote. Before another character they go out as they
    // were.
    if (c == L'"') text.append(backslashes * 2 + 1, L'\\');
    else text.append(backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  // Backslashes at the end stand before the closing quote, so they are doubled; otherwise the last
  // one would escape it and the argument would run on into the next.
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

// Starts `program` in `workDir` with the three handles as its standard
// streams (they must be inheritable); the process handle, or null.
HANDLE startProcess(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& workDir, HANDLE in, HANDLE out, HANDLE err) {
  const std::wstring application = std::filesystem::path(program).make_preferred().wstring();
  std::wstring commandLine = quoted(application);
  for (const auto& a : arguments) commandLine += L" " + quoted(wide(a));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring directory = workDir.wstring();
  // CreateProcessW may write into the command line, so it gets a writable buffer. TRUE lets the
  // program inherit the three handles; without it they would mean nothing there.
  if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        directory.c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start " << program << ": Windows error " << ::GetLastError();
    return nullptr;
  }
  ::CloseHandle(process.hThread);
  // The caller owns this handle and has to close it.
  return process.hProcess;
}

// A pipe whose one end, `inherited`, a started program gets; the other end
// stays ours alone.
bool makePipe(HANDLE& ours, HANDLE& inherited, bool programReads) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!::CreatePipe(&read, &write, &attributes, 0)) return false;
  // Both ends were created inheritable, and ours is then taken out of inheritance. A program
  // holding a copy of the write end of its own input would never see that input end.
  ours = programReads ? write : read;
  inherited = programReads ? read : write;
  ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  return true;
}

void readAll(HANDLE pipe, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

// Process handles of the programs started by startProgram, by process id.
std::mutex startedMutex;
// An open handle keeps Windows from giving the process id to another program, so an entry stays
// valid until takeStarted removes it. startedMutex guards every use.
std::unordered_map<int, HANDLE> started;

HANDLE takeStarted(int pid) {
  std::lock_guard<std::mutex> guard(startedMutex);
  const auto found = started.find(pid);
  if (found == started.end()) return nullptr;
  // The handle passes to the caller, who closes it. A second wait or kill for the same id finds
  // nothing.
  const HANDLE process = found->second;
  started.erase(found);
  return process;
}

ProgramEnd endOf(HANDLE process, bool killed) {
  ProgramEnd end;
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  // A killed program reports the signal and keeps the default exit status of -1, as on the other
  // hosts.
  if (killed) end.signal = kKillSignal;
  else end.exitStatus = static_cast<int>(code);
  return end;
}

// Kills the program unless it has ended already; true when it was killed.
bool killAndWait(HANDLE process) {
  // A wait of zero only asks. A program that ended by itself just before the kill is left with its
  // own exit code. TerminateProcess may return before the end, hence the wait after it.
  if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return false;
  ::TerminateProcess(process, kKilledExitCode);
  ::WaitForSingleObject(process, INFINITE);
  return true;
}

ProgramResult runWithPipes(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workDir, const std::string& input,
                           std::optional<std::chrono::milliseconds> limit) {
  ProgramResult result;
  HANDLE inOurs, inTheirs, outOurs, outTheirs, errOurs, errTheirs;
  if (!makePipe(inOurs, inTheirs, true) || !makePipe(outOurs, outTheirs, false) ||
      !makePipe(errOurs, errTheirs, false)) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  const HANDLE process = startProcess(program, arguments, workDir, inTheirs, outTheirs, errTheirs);
  // Our copies of the program's ends must go, or the readers would wait for ever on a pipe that we
  // hold open ourselves. When the start failed, this also lets the three threads finish.
  for (HANDLE h : {inTheirs, outTheirs, errTheirs}) ::CloseHandle(h);
  // The input is written and both outputs are read at once, so a program
  // writing much to one of them never blocks.
  std::thread feeder([&] {
    std::size_t written = 0;
    while (written < input.size()) {
      DWORD done = 0;
      // Writing fails once the program has closed its input or ended; the rest of the input is
      // then dropped without a failure. Closing the handle afterwards is what tells the program
      // that its input is over.
      if (!::WriteFile(inOurs, input.data() + written, static_cast<DWORD>(input.size() - written), &done,
                       nullptr))
        break;
      written += done;
    }
    ::CloseHandle(inOurs);
  });
  std::thread outReader([&] { readAll(outOurs, result.out); });
  std::thread errReader([&] { readAll(errOurs, result.err); });
  if (process != nullptr) {
    const DWORD wait = limit ? static_cast<DWORD>(limit->count()) : INFINITE;
    // The kill closes the program's ends of the pipes, which lets the readers below come to an
    // end. Without a limit the wait is INFINITE and cannot time out.
    if (::WaitForSingleObject(process, wait) == WAIT_TIMEOUT) result.timedOut = killAndWait(process);
  }
  // The threads use `input`, `result` and our handles, so they are joined before the handles are
  // closed and the texts are read.
  outReader.join();
  errReader.join();
  feeder.join();
  ::CloseHandle(outOurs);
  ::CloseHandle(errOurs);
  if (process != nullptr) {
    const ProgramEnd end = endOf(process, result.timedOut);
    result.exitStatus = end.exitStatus;
    ::CloseHandle(process);
  }
  if (result.timedOut)
    ADD_FAILURE() << program << " was still running after " << limit->count() << " ms and was killed";
  // The programs end their console lines in CR LF here, as Windows
  // programs do; the tests compare them with their line ends made alike.
  result.out = alikeLineEnds(result.out);
  result.err = alikeLineEnds(result.err);
  return result;
}

HANDLE inheritable(HANDLE handle) {
  // The copy can be inherited while the test's own handle stays as it was. The caller closes the
  // copy after the start.
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
  return copy;
}

}  // namespace

int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& workDir, int outFd, int errFd) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  // Opened for reading and writing because it serves as the input and, for a negative descriptor,
  // as either output too.
  const HANDLE null = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &attributes, OPEN_EXISTING, 0, nullptr);
  const HANDLE out = outFd < 0 ? null : inheritable(reinterpret_cast<HANDLE>(::_get_osfhandle(outFd)));
  const HANDLE err = errFd < 0 ? null : inheritable(reinterpret_cast<HANDLE>(::_get_osfhandle(errFd)));
  const HANDLE process = startProcess(program, arguments, workDir, null, out, err);
  if (out != null) ::CloseHandle(out);
  if (err != null) ::CloseHandle(err);
  ::CloseHandle(null);
  if (process == nullptr) return -1;
  const int pid = static_cast<int>(::GetProcessId(process));
  std::lock_guard<std::mutex> guard(startedMutex);
  started[pid] = process;
  return pid;
}

ProgramEnd waitProgram(int pid, std::chrono::milliseconds limit) {
  const HANDLE process = takeStarted(pid);
  if (process == nullptr) {
    ADD_FAILURE() << "no started program " << pid;
    return {};
  }
  // Ending within the limit gives the program's own exit status, with no signal and no failure.
  if (::WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
    const ProgramEnd end = endOf(process, false);
    ::CloseHandle(process);
    return end;
  }
  ProgramEnd end = endOf(process, killAndWait(process));
  ::CloseHandle(process);
  end.timedOut = true;
  ADD_FAILURE() << "a program was still running after " << limit.count() << " ms and was killed";
  return end;
}

ProgramEnd killProgram(int pid) {
  const HANDLE process = takeStarted(pid);
  // Unlike waitProgram, an unknown id is no failure here; the result keeps its default values.
  if (process == nullptr) return {};
  const ProgramEnd end = endOf(process, killAndWait(process));
  ::CloseHandle(process);
  return end;
}

#else
namespace {

using Clock = std::chrono::steady_clock;

// In the child after fork: connects the three standard streams, enters
// `workDir` and runs the program; never returns.
[[noreturn]] void execInChild(const std::string& program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& workDir, int inFd, int outFd, int errFd,
                              bool defaultSignals) {
  // As a shell starts it: a signal the test ignores for itself (a closed
  // pipe, a write past a file size limit) is not ignored by the program.
  if (defaultSignals) {
    // An ignored signal stays ignored across execv, so both are put back here, in the child alone.
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
  }
  ::dup2(inFd, 0);
  ::dup2(outFd, 1);
  ::dup2(errFd, 2);
  // Above 2 these are spare copies after dup2. startProgram may pass one descriptor for several
  // streams; closing it a second time then fails without effect.
  for (int fd : {inFd, outFd, errFd})
    if (fd > 2) ::close(fd);
  // A relative `program` is looked up from `workDir`, because the change of directory comes first.
  // Exit status 126 tells that the directory could not be entered, 127 that the program could not
  // be run. _exit leaves out the exit handlers and buffered output copied from the test.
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
    // -1 lets poll wait without limit. That holds with no deadline and also after the kill, when
    // the closing pipes end the loop.
    int wait = -1;
    if (deadline != Clock::time_point::max() && !killed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // Never below zero, since poll takes a negative time as no limit: 40 ms past the deadline
      // gives 0, not -40.
      wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // poll returns 0 only when its time ran out, so the deadline has passed. The loop goes on to
    // collect what the pipes still hold.
    if (ready == 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed pipe has descriptor -1, which poll passes over. POLLHUP can come without POLLIN;
      // the read then returns 0 and the pipe is closed below.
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
    // The child gives up the test's ends. If it kept the write end of its own input, it would
    // never see that input end.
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
    // With SIGPIPE ignored, writing to a program that no longer reads returns an error. The rest
    // of the input is dropped and the output is still collected.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(inPipe[1]);
  // drain closes both read ends itself. It can see them end because this process closed its copies
  // of the write ends after the fork.
  result.timedOut = drain(outPipe[0], errPipe[0], result.out, result.err, pid, deadline);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (result.timedOut)
    ADD_FAILURE() << program << " was still running after " << limit->count() << " ms and was killed";
  return result;
}

ProgramEnd endOf(int status) {
  // Exactly one field is filled for an ended program: exit(3) gives status 3 and signal 0, a
  // SIGKILL gives status -1 and signal 9.
  ProgramEnd end;
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace

int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& workDir, int outFd, int errFd) {
  // Close-on-exec covers this descriptor alone; the copies that dup2 makes as standard streams
  // stay open in the program.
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
    // waitpid knows no time limit, so it is asked every 2 ms without blocking and returns 0 while
    // the program runs. It is asked before the clock is read, so a program already ended counts
    // even with a limit of zero.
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
  // Tried again after an interrupting signal, or the ended program would stay a zombie and
  // `status` would be unset.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return endOf(status);
}

#endif

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workDir, const std::string& input) {
  return runWithPipes(program, arguments, workDir, input, std::nullopt);
}

ProgramResult runProgramWithin(const std::string& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& workDir, std::chrono::milliseconds limit,
                               const std::string& input) {
  return runWithPipes(program, arguments, workDir, input, limit);
}

std::map<std::string, std::string> filesUnder(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).generic_string();
    // Links are asked for first because is_regular_file follows them and would record the target's
    // bytes. The walk does not enter a linked folder.
    if (it->is_symlink())
      files[name] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      files[name] = readBytes(it->path());
    else if (!it->is_directory())
      files[name] = "<not a regular file>";
  }
  return files;
}

std::vector<std::string> temporariesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".new") || name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

std::string treeDifference(const std::map<std::string, std::string>& expected,
                           const std::map<std::string, std::string>& actual) {
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) return name + " is missing";
    if (found->second == bytes) continue;
    // The comparison stops at the end of the shorter text. Expected "abc" and found "ab" give byte
    // 2, with 3 bytes expected and 2 found.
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

std::vector<std::string> completionWords(const std::string& name) {
  const std::string script = readBytes(std::filesystem::path(TALLIX_SOURCE_DIR) / "completion" / "tallix");
  // The newline pins the name to the start of a line, so a longer name that ends the same way is
  // not taken for it.
  const std::string opening = "\n" + name + "=(";
  const std::size_t start = script.find(opening);
  // A name not found is handed on as `end`, so the one check below covers a missing array and a
  // missing bracket. The first closing bracket ends the array, even inside quotes.
  const std::size_t end = start == std::string::npos ? start : script.find(')', start);
  if (end == std::string::npos) {
    ADD_FAILURE() << "completion/tallix assigns no array " << name;
    return {};
  }
  std::istringstream list(script.substr(start + opening.size(), end - start - opening.size()));
  std::vector<std::string> words;
  for (std::string word; list >> word;) {
    // Two characters at least, so a lone quote is not taken for a pair. A quoted -x has four
    // characters and gives the two between.
    if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') word = word.substr(1, word.size() - 2);
    words.push_back(word);
  }
  return words;
}

#ifndef _WIN32
std::optional<std::filesystem::path> findOnPath(const std::string& name) {
  namespace fs = std::filesystem;
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    // An empty entry of PATH is passed over and does not mean the current folder. Folders pass the
    // X_OK test too, so they are ruled out by themselves.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}
#endif

}  // namespace tallix::test
