// The door as a telnet board runs it, through the programs themselves: a
// board of the test's own listens on a loopback port, takes one caller,
// writes DOOR32.SYS naming the caller's socket and starts callview with the
// socket inherited, as BBS software does. The caller is Debian's telnet
// client on a pseudo-terminal in raw mode, whose screen is what the test
// reads. POSIX only: Windows has neither the client nor a pseudo-terminal.
#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "callview/caller_statistics_door.h"
#include "callview/door32_board.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using test::crlf;
using test::door32Sys;
using test::writeBytes;

// A started program: its process id, and its end once waited for.
struct Child {
  pid_t pid = -1;
  int status = -1;

  // Waits at most `limit`; a program still running then is killed, and
  // the wait fails the test.
  bool waitWithin(milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
      int raw = 0;
      const pid_t done = ::waitpid(pid, &raw, WNOHANG);
      if (done == pid) {
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
      }
      ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ADD_FAILURE() << "process " << pid << " still ran after " << limit.count() << " ms";
    return false;
  }
};

// Forks and runs `setup` in the child, then `program`; every descriptor the
// test holds without FD_CLOEXEC is inherited.
Child start(const std::vector<std::string>& command, const std::function<void()>& setup) {
  Child child;
  child.pid = ::fork();
  if (child.pid == 0) {
    setup();
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// The test's board: a loopback port that takes one caller, and what
// callview wrote on its standard streams.
class TelnetBoardTest : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(file("door"));
    std::filesystem::create_directories(file("tmp"));
    board_ = file("door");
    test::writeJaneDoeBoard(board_, 40);
    writeBytes(board_ / "USERINFO.DAT", crlf({test::kJaneDoe}));
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener_, 1), 0);
    ASSERT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
  }
  void TearDown() override {
    if (caller_ >= 0) ::close(caller_);
    if (listener_ >= 0) ::close(listener_);
    ScratchDirTest::TearDown();
  }

  // Takes the caller, as the BBS does, on a socket that its doors inherit.
  bool acceptCaller() {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, 10000) != 1) return false;
    caller_ = ::accept(listener_, nullptr, nullptr);  // no FD_CLOEXEC: the door's
    return caller_ >= 0;
  }

  // Runs the door for the caller: DOOR32.SYS names his line (caller_), the
  // socket is inherited, and standard output and error go to files. Its
  // spool may go only to the folder "tmp" (TMPDIR).
  Child startDoor(const std::vector<std::string>& arguments, const std::string& commType = "2") {
    writeBytes(board_ / "DOOR32.SYS", door32Sys(commType, std::to_string(caller_)));
    std::vector<std::string> command = {CALLVIEW_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string out = file("door.out").string(), err = file("door.err").string();
    const std::string tmp = file("tmp").string();
    const std::string board = board_.string();
    return start(command, [&] {
      ::signal(SIGPIPE, SIG_DFL);  // as a BBS starts it
      ::setenv("TMPDIR", tmp.c_str(), 1);
      const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int none = ::open("/dev/null", O_RDONLY);
      if (outFd < 0 || errFd < 0 || none < 0 || ::chdir(board.c_str()) != 0) ::_exit(126);
      ::dup2(none, 0);
      ::dup2(outFd, 1);
      ::dup2(errFd, 2);
    });
  }

  std::filesystem::path board_;
  int listener_ = -1;
  int caller_ = -1;
  int port_ = 0;
};

// The screen of a local caller, the one that COM0 gets.
std::string localScreen(const std::filesystem::path& board) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(board);
  writeBytes("DOOR.SYS", crlf({"COM0:"}));
  DoorSettings door;
  door.pause = milliseconds(0);
  test::ConsoleCapture console;
  runCallerStatisticsDoor(door);
  std::filesystem::remove("DOOR.SYS");
  std::filesystem::current_path(previous);
  return console.output();
}

// What the caller types in the door's pause, which the client echoes.
const std::string kTyped = "hello\r";
const std::string kTypedEcho = "hello^M";

// What telnet showed, without its own lines before the screen ("Trying
// 127.0.0.1...", "Connected to ...", "Escape character is '^]'.") and
// after it (its echo of what the caller typed, "Connection closed by
// foreign host.").
std::string withoutClientLines(std::string shown) {
  for (const char* own : {"Trying ", "Connected to ", "Escape character is "}) {
    if (!shown.starts_with(own)) continue;
    const std::size_t end = shown.find('\n');
    shown.erase(0, end == std::string::npos ? shown.size() : end + 1);
  }
  const std::size_t closed = shown.rfind("Connection closed by foreign host.");
  if (closed != std::string::npos) shown.erase(closed);
  if (shown.ends_with(kTypedEcho)) shown.erase(shown.size() - kTypedEcho.size());
  return shown;
}

TEST_F(TelnetBoardTest, ATelnetClientShowsTheLocalCallersScreen) {
  const std::string expected = localScreen(board_);
  ASSERT_EQ(expected, test::janeDoeScreen(40));
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  Child telnet = start({"telnet", "-8", "127.0.0.1", std::to_string(port_)}, [&] {
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);  // the client's terminal
    termios raw;
    if (fd < 0 || ::tcgetattr(fd, &raw) != 0) ::_exit(126);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    ::dup2(fd, 0);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  });
  ASSERT_TRUE(acceptCaller());
  const Clock::time_point started = Clock::now();
  Child door = startDoor({"--door32"});

  // The client's screen until it ends; the caller types at it once the
  // door's screen is there, in its pause.
  std::string shown;
  bool typed = false;
  bool doorEnded = false;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 100) == 1) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the client has gone
      shown.append(buffer, static_cast<std::size_t>(got));
    }
    if (!typed && withoutClientLines(shown).size() >= expected.size()) {
      ASSERT_EQ(::write(master, kTyped.data(), kTyped.size()), static_cast<ssize_t>(kTyped.size()));
      typed = true;
    }
    if (!doorEnded && ::waitpid(door.pid, &door.status, WNOHANG) == door.pid) {
      doorEnded = true;
      door.status = WIFEXITED(door.status) ? WEXITSTATUS(door.status) : -1;
      EXPECT_GE(Clock::now() - started, milliseconds(10000));
      // What the caller typed went to the door, not to the BBS.
      char byte;
      EXPECT_EQ(::recv(caller_, &byte, 1, MSG_PEEK | MSG_DONTWAIT), -1);
      // The BBS takes the caller back and hangs up.
      ::close(caller_);
      caller_ = -1;
    }
    if (Clock::now() - started > milliseconds(30000)) break;
  }
  telnet.waitWithin(milliseconds(5000));
  if (!doorEnded) door.waitWithin(milliseconds(1000));
  ::close(master);
  EXPECT_TRUE(typed);
  EXPECT_EQ(door.status, 0) << test::readBytes(file("door.err"));
  const std::string screen = withoutClientLines(shown);
  EXPECT_EQ(screen.size(), expected.size());
  EXPECT_TRUE(screen == expected) << shown.substr(0, 300);
  // Her name's byte 255 is shown once.
  EXPECT_NE(screen.find("JANE\xFF" "DOE\r\n"), std::string::npos);
  EXPECT_EQ(test::readBytes(file("door.out")), "");
  EXPECT_EQ(test::readBytes(file("door.err")),
            "preparing individual caller display file...\nreading statistics...\nreading uploads and downloads...\n");
}

// A caller who hangs up in the middle of a long listing: error 101 at once,
// no pause, and nothing left behind, neither in the board nor in the folder
// of temporary files.
TEST_F(TelnetBoardTest, ACallerWhoHangsUpInTheListingEndsTheDoorWithError101) {
  test::writeJaneDoeBoard(board_, 200000);  // some 11 MB, more than the socket holds
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(acceptCaller());
  writeBytes(board_ / "DOOR32.SYS", door32Sys("2", std::to_string(caller_)));
  const auto before = test::filesUnder(board_);
  Child door = startDoor({});
  // The caller reads into the listing, then hangs up.
  std::string shown;
  char buffer[4096];
  while (shown.find(test::kJaneDoeDownload) == std::string::npos) {
    const ssize_t got = ::read(client, buffer, sizeof buffer);
    ASSERT_GT(got, 0);
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  const Clock::time_point hungUp = Clock::now();
  ::close(client);
  ASSERT_TRUE(door.waitWithin(milliseconds(20000)));
  EXPECT_LT(Clock::now() - hungUp, milliseconds(8000));
  EXPECT_EQ(door.status, 101);
  const std::string err = test::readBytes(file("door.err"));
  EXPECT_NE(err.find("Runtime error 101 at write handle " + std::to_string(caller_)), std::string::npos) << err;
  EXPECT_EQ(test::treeDifference(before, test::filesUnder(board_)), "");
  EXPECT_TRUE(std::filesystem::is_empty(file("tmp")));
}

// A serial caller: the door inherits the slave side of a pseudo-terminal,
// standing in for the BBS's open port, and the screen is read from the
// master side.
TEST_F(TelnetBoardTest, ASerialCallerOnAnInheritedPort) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);  // inherited
  ASSERT_GE(slave, 0);
  termios raw;
  ASSERT_EQ(::tcgetattr(slave, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
  caller_ = slave;
  Child door = startDoor({}, "1");
  std::string shown;
  const Clock::time_point end = Clock::now() + milliseconds(20000);
  while (Clock::now() < end) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 100) == 1) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
    }
    int raw2 = 0;
    if (::waitpid(door.pid, &raw2, WNOHANG) == door.pid) {
      door.status = WIFEXITED(raw2) ? WEXITSTATUS(raw2) : -1;
      break;
    }
  }
  EXPECT_EQ(door.status, 0) << test::readBytes(file("door.err"));
  EXPECT_EQ(shown, test::janeDoeScreen(40));
  ::close(master);
}

}  // namespace
}  // namespace tallix
#endif
