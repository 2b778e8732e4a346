// The door on a line that DOOR32.SYS names, run in the test's process: the
// drop file's rules, and the screen on a socket and on a serial line that
// the test makes and holds the caller's end of.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>
#include <string>
#include <thread>

#include "callview/caller_statistics_door.h"
#include "callview/door32_board.h"
#include "platform/run_error.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using std::chrono::milliseconds;
using test::ConsoleCapture;
using test::crlf;
using test::door32Sys;
using test::janeDoeScreen;
using test::readBytes;
using test::writeBytes;

// What send and recv take as a length.
#ifdef _WIN32
using SocketLength = int;
#else
using SocketLength = std::size_t;
#endif

// A connected pair of stream sockets: the door's end, named in DOOR32.SYS,
// and the caller's, which the test reads. A Unix-domain pair on POSIX; on
// Windows, which has no such call, a loopback TCP connection made here.
class SocketPair {
 public:
  SocketPair() {
#ifdef _WIN32
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    const SOCKET caller = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (::connect(caller, reinterpret_cast<sockaddr*>(&address), size) != 0) return;
    const SOCKET door = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    door_ = static_cast<std::int64_t>(door);
    caller_ = static_cast<std::int64_t>(caller);
#else
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    // The caller's end is never a door's.
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    door_ = ends[0];
    caller_ = ends[1];
#endif
  }
  ~SocketPair() {
    closeDoorEnd();
    hangUp();
  }
  bool ready() const { return door_ >= 0 && caller_ >= 0; }
  std::int64_t doorEnd() const { return door_; }

  // Everything that arrives within `quiet` of the last byte.
  std::string received(milliseconds quiet = milliseconds(300)) {
    std::string bytes;
    char buffer[65536];
    while (readable(quiet)) {
      const long got = ::recv(caller(), buffer, static_cast<SocketLength>(sizeof buffer), 0);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }
  // The caller types.
  void type(const std::string& text) { ::send(caller(), text.data(), static_cast<SocketLength>(text.size()), 0); }
  // Whether anything the caller typed is still waiting for the door.
  bool doorHasInput() {
    char byte;
#ifdef _WIN32
    u_long waiting = 0;
    ::ioctlsocket(static_cast<SOCKET>(door_), FIONREAD, &waiting);
    (void)byte;
    return waiting > 0;
#else
    return ::recv(static_cast<int>(door_), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
#endif
  }
  void hangUp() {
    if (caller_ < 0) return;
#ifdef _WIN32
    // At once, as a dropped telnet connection: a TCP peer that closes in
    // order takes the door's first send into its buffer still.
    linger now{1, 0};
    ::setsockopt(caller(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
    ::closesocket(static_cast<SOCKET>(caller_));
#else
    ::close(static_cast<int>(caller_));
#endif
    caller_ = -1;
  }
  void closeDoorEnd() {
    if (door_ < 0) return;
#ifdef _WIN32
    ::closesocket(static_cast<SOCKET>(door_));
#else
    ::close(static_cast<int>(door_));
#endif
    door_ = -1;
  }

 private:
#ifdef _WIN32
  SOCKET caller() const { return static_cast<SOCKET>(caller_); }
  bool readable(milliseconds wait) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(caller(), &set);
    timeval limit{0, static_cast<long>(wait.count() * 1000)};
    return ::select(0, &set, nullptr, nullptr, &limit) > 0;
  }
#else
  int caller() const { return static_cast<int>(caller_); }
  bool readable(milliseconds wait) {
    pollfd fd{caller(), POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(wait.count())) > 0;
  }
#endif
  std::int64_t door_ = -1;
  std::int64_t caller_ = -1;
};

class Door32Test : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    test::writeJaneDoeBoard(dir(), 1);
    writeBytes(file("USERINFO.DAT"), crlf({test::kJaneDoe}));
  }

  static DoorSettings settings(bool door32 = false, milliseconds pause = milliseconds(0)) {
    DoorSettings door;
    door.serialPorts = {"", "", "", ""};
    door.pause = pause;
    door.door32 = door32;
    return door;
  }

  // The door's run-time error, or code 0 when it ran to its end.
  static RunError runDoor(const DoorSettings& door) {
    try {
      runCallerStatisticsDoor(door);
    } catch (const RunError& error) {
      return error;
    }
    return RunError{};
  }
};

// Which drop file names the caller's line: a local DOOR32.SYS writes the
// screen to standard output, the DOOR.SYS beside it ("FILE") to a file.
TEST_F(Door32Test, WhichDropFileDecides) {
  struct Case {
    const char* name;
    bool doorSys;
    const char* door32File;  // nullptr: none
    bool door32Option;
    bool toStandardOutput;  // else to the file FILE, or an error
    int error;
  } cases[] = {
      {"DOOR.SYS alone", true, nullptr, false, false, 0},
      {"DOOR32.SYS alone", false, "DOOR32.SYS", false, true, 0},
      {"door32.sys in small letters, as BBS software on Linux writes it", false, "door32.sys", false, true, 0},
      {"both: DOOR.SYS decides", true, "DOOR32.SYS", false, false, 0},
      {"both, with --door32", true, "DOOR32.SYS", true, true, 0},
      {"--door32 without DOOR32.SYS", true, nullptr, true, false, kFileNotFound},
      {"neither", false, nullptr, false, false, kFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"DOOR.SYS", "DOOR32.SYS", "door32.sys", "FILE"}) std::filesystem::remove(file(name));
    if (c.doorSys) writeBytes(file("DOOR.SYS"), crlf({"FILE", "19200"}));
    if (c.door32File) writeBytes(file(c.door32File), door32Sys("0", "0"));
    ConsoleCapture console;
    const RunError error = runDoor(settings(c.door32Option));
    EXPECT_EQ(error.code, c.error) << error.message;
    if (c.error == kFileNotFound) {
      EXPECT_NE(error.message.find(c.doorSys ? "DOOR32.SYS" : "DOOR.SYS"), std::string::npos) << error.message;
    }
    EXPECT_EQ(console.output(), c.toStandardOutput ? test::alikeLineEnds(janeDoeScreen(1)) : "");
    EXPECT_EQ(std::filesystem::exists(file("FILE")), c.error == 0 && !c.toStandardOutput);
  }
}

// USERINFO.DAT names the caller wherever it is; without it line 6 of
// DOOR32.SYS does, cut to 20 characters, but only when DOOR32.SYS is in
// use.
TEST_F(Door32Test, TheCallersNameWithoutUserInfo) {
  std::filesystem::remove(file("USERINFO.DAT"));
  writeBytes(file("DOOR32.SYS"), door32Sys("0", "0", test::kJaneDoe));
  {
    ConsoleCapture console;
    runCallerStatisticsDoor(settings());
    EXPECT_EQ(console.output(), test::alikeLineEnds(janeDoeScreen(1)));
  }
  writeBytes(file("calls.tlx"), crlf({test::callLine("93/01/05", "10:00", "7", "N00000", "JANE DOE OF SPRINGFI")}));
  writeBytes(file("DOOR32.SYS"), door32Sys("0", "0", "JANE DOE OF SPRINGFIELD"));
  {
    ConsoleCapture console;
    runCallerStatisticsDoor(settings());
    EXPECT_EQ(console.output().rfind(test::alikeLineEnds("Statistics for JANE DOE OF SPRINGFI\r\n"), 0), 0u);
  }
  // A DOOR32.SYS that ends before line 6: the empty name, no one's.
  writeBytes(file("DOOR32.SYS"), crlf({"0", "0", "38400"}));
  {
    ConsoleCapture console;
    runCallerStatisticsDoor(settings());
    EXPECT_EQ(console.output().rfind(test::alikeLineEnds("Statistics for \r\n"), 0), 0u);
  }
  // With DOOR.SYS deciding, USERINFO.DAT must be there.
  writeBytes(file("DOOR.SYS"), crlf({"COM0:"}));
  ConsoleCapture console;
  const RunError error = runDoor(settings());
  EXPECT_EQ(error.code, kFileNotFound);
  EXPECT_NE(error.message.find("USERINFO.DAT"), std::string::npos) << error.message;
}

TEST_F(Door32Test, ADropFileThatCannotBeReadIsErrorOneHundred) {
  const std::string largest = std::to_string(largestCallerHandle());
  const std::string commType = "line 1, the comm type, is not 0 (local), 1 (serial) or 2 (telnet)";
  const std::string handle = "line 2, the comm or socket handle, is no whole number from 0 to " + largest;
  struct Case {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"", "line 1 is missing: the file ends after 0 lines, before the comm type and the handle"},
      {"2\r\n", "line 2 is missing: the file ends after 1 line, before the comm type and the handle"},
      {door32Sys("3", "5"), commType},
      {door32Sys("-1", "5"), commType},
      {door32Sys("telnet", "5"), commType},
      {door32Sys("2 ", "5"), commType},
      {door32Sys("", "5"), commType},
      {door32Sys("2", ""), handle},
      {door32Sys("2", "-4"), handle},
      {door32Sys("2", "5x"), handle},
      {door32Sys("1", "99999999999999999999"), handle},
      {door32Sys("1", std::to_string(largestCallerHandle() + 1)), handle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    writeBytes(file("DOOR32.SYS"), c.bytes);
    ConsoleCapture console;
    const RunError error = runDoor(settings());
    EXPECT_EQ(error.code, kDiskReadError);
    EXPECT_EQ(error.message, "cannot read DOOR32.SYS: " + c.reason);
    EXPECT_EQ(console.output(), "");
  }
}

// The screen on a telnet socket: every byte 255 twice, the lines in CR LF,
// more than a writer's buffer (spooled while the database is read), and
// the socket left open, as blocking as it was, for the BBS.
TEST_F(Door32Test, ATelnetCallerGetsTheScreenAsATelnetStream) {
  SocketPair line;
  ASSERT_TRUE(line.ready());
  constexpr int kDownloads = 3000;
  test::writeJaneDoeBoard(dir(), kDownloads);
  writeBytes(file("DOOR32.SYS"), door32Sys("2", std::to_string(line.doorEnd())));
  const auto before = test::filesUnder(dir());
  std::string received;
  std::thread caller([&] { received = line.received(milliseconds(2000)); });
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  caller.join();
  const std::string expected = test::withIacDoubled(janeDoeScreen(kDownloads));
  EXPECT_GT(expected.size(), std::size_t{1} << 16);
  ASSERT_EQ(received.size(), expected.size());
  EXPECT_EQ(received.substr(0, 40), "Statistics for             JANE\xFF\xFF" "DOE\r\n\r\n");
  EXPECT_TRUE(received == expected);
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(test::treeDifference(before, test::filesUnder(dir())), "");
  // Still the BBS's: open, and still sending.
  line.type("x");
  EXPECT_TRUE(line.doorHasInput());
}

// What the caller types in the pause is read and dropped, and his hanging
// up ends the pause.
TEST_F(Door32Test, ThePauseDropsWhatTheCallerTypesAndEndsWhenHeHangsUp) {
  SocketPair line;
  ASSERT_TRUE(line.ready());
  writeBytes(file("DOOR32.SYS"), door32Sys("2", std::to_string(line.doorEnd())));
  {
    std::thread caller([&] {
      EXPECT_EQ(line.received(), test::withIacDoubled(janeDoeScreen(1)));
      line.type("quit\r\n");
    });
    ConsoleCapture console;
    runCallerStatisticsDoor(settings(false, milliseconds(1500)));
    caller.join();
    EXPECT_FALSE(line.doorHasInput());
  }
  std::thread caller([&] {
    line.received();
    line.hangUp();
  });
  ConsoleCapture console;
  const auto start = std::chrono::steady_clock::now();
  runCallerStatisticsDoor(settings(false, milliseconds(20000)));
  caller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(10000));
}

// A caller who has hung up: error 101 (never a signal), and no pause.
TEST_F(Door32Test, ACallerWhoHungUpIsAWriteFailure) {
  SocketPair line;
  ASSERT_TRUE(line.ready());
  line.hangUp();
  std::this_thread::sleep_for(milliseconds(100));  // for the hang-up to reach the door's end
  writeBytes(file("DOOR32.SYS"), door32Sys("2", std::to_string(line.doorEnd())));
  ConsoleCapture console;
  const auto start = std::chrono::steady_clock::now();
  const RunError error = runDoor(settings(false, milliseconds(5000)));
  EXPECT_EQ(error.code, kDiskWriteError);
  EXPECT_EQ(error.message.rfind("cannot write handle " + std::to_string(line.doorEnd()) +
                                    " (comm type 2, telnet): ",
                                0),
            0u)
      << error.message;
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
}

// A handle that is not open, or not of its comm type: error 5 naming both.
TEST_F(Door32Test, AHandleOfTheWrongKindIsRefused) {
  SocketPair line;
  ASSERT_TRUE(line.ready());
  const std::string socket = std::to_string(line.doorEnd());
  struct Case {
    std::string type;
    std::string handle;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"1", socket, "(comm type 1, serial): "},
      {"2", "4000", "(comm type 2, telnet): "},
      {"1", "4000", "(comm type 1, serial): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.handle);
    writeBytes(file("DOOR32.SYS"), door32Sys(c.type, c.handle));
    ConsoleCapture console;
    const RunError error = runDoor(settings());
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_EQ(error.message.rfind("cannot use handle " + c.handle + " " + c.reason, 0), 0u) << error.message;
    EXPECT_EQ(console.output(), "");
  }
  EXPECT_EQ(line.received(milliseconds(50)), "");
}

#ifdef CALLVIEW_PROGRAM
// The program with the door's end of the pair inherited, as BBS software
// starts a door: the telnet stream arrives, and the caller's hanging up
// ends the ten seconds' pause.
TEST_F(Door32Test, TheProgramServesAnInheritedSocket) {
  SocketPair line;
  ASSERT_TRUE(line.ready());
#ifdef _WIN32
  // Wine (8.0) hands the handle on, but the child's Winsock does not take
  // it for a socket (getsockopt answers WSAENOTSOCK): there the tests above
  // run the Winsock path on the pair in the test's own process.
  if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
    GTEST_SKIP() << "wine gives a program no inherited SOCKET";
  ASSERT_TRUE(::SetHandleInformation(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(line.doorEnd())),
                                     HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
#endif
  writeBytes(file("DOOR32.SYS"), door32Sys("2", std::to_string(line.doorEnd())));
  std::string received;
  std::thread caller([&] {
    received = line.received(milliseconds(3000));
    line.hangUp();
  });
  const auto start = std::chrono::steady_clock::now();
  const auto result = test::runProgram(CALLVIEW_PROGRAM, {"--door32"}, dir());
  caller.join();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(received == test::withIacDoubled(janeDoeScreen(1))) << received;
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(9000));
}
#endif

#ifndef _WIN32
// A serial line: the slave side of a pseudo-terminal standing in for the
// port, read from its master side. The bytes go as they are (no telnet
// doubling), and the port's settings stay as the BBS made them.
TEST_F(Door32Test, ASerialCallerGetsTheScreenOnHisPort) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios raw;
  ASSERT_EQ(::tcgetattr(slave, &raw), 0);
  ::cfmakeraw(&raw);
  ::cfsetospeed(&raw, B38400);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
  writeBytes(file("DOOR32.SYS"), door32Sys("1", std::to_string(slave)));
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  std::string received;
  char buffer[4096];
  pollfd ready{master, POLLIN, 0};
  while (::poll(&ready, 1, 200) > 0) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(received, janeDoeScreen(1));
  termios after;
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(::cfgetospeed(&after), B38400);
  EXPECT_EQ(after.c_lflag, raw.c_lflag);
  EXPECT_EQ(::fcntl(slave, F_GETFD), 0);  // still open
  // A telnet line on a terminal is refused.
  writeBytes(file("DOOR32.SYS"), door32Sys("2", std::to_string(slave)));
  const RunError error = runDoor(settings());
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_EQ(error.message, "cannot use handle " + std::to_string(slave) + " (comm type 2, telnet): the handle is no socket");
  ::close(slave);
  ::close(master);
}
#endif

}  // namespace
}  // namespace tallix
