#include "callview/caller_statistics_door.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "database/database_lock.h"
#include "support/case_names.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/instant_pauses.h"
#include "support/scoped_variable.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using std::chrono::milliseconds;
using test::ConsoleCapture;
using test::crlf;
using test::doorLine;
using test::downloadLine;
using test::messageLine;
using test::readBytes;
using test::uploadLine;
using test::writeBytes;
using test::writeDatabase;

#ifndef _WIN32
// POSIX only: Windows has no pseudo-terminal to stand in for a serial port,
// so the two tests through one are left out there.
//
// A pseudo-terminal pair standing in for the caller's serial port: what the
// door writes to the slave device is read from the master. The slave is set
// raw, as a BBS sets its port up, so that CR LF passes unchanged, and held
// open so that the master keeps the data after the door has closed the port.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slavePath_ = ::ptsname(master_);
    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    termios settings;
    if (slave_ < 0 || ::tcgetattr(slave_, &settings) != 0) return;
    ::cfmakeraw(&settings);
    ::tcsetattr(slave_, TCSANOW, &settings);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return slave_ >= 0; }
  const std::string& devicePath() const { return slavePath_; }

  // Everything the door sent.
  std::string received() {
    std::string bytes;
    char buffer[4096];
    pollfd fd{master_, POLLIN, 0};
    while (::poll(&fd, 1, 200) > 0 && (fd.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};
#endif

using test::ScopedVariable;

// Every file and folder under `root` with its size, to show that a run
// wrote nothing.
std::set<std::string> treeOf(const std::filesystem::path& root) {
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    entries.insert(std::filesystem::relative(entry.path(), root).string() + " " +
                   (entry.is_regular_file() ? std::to_string(entry.file_size()) : "folder"));
  return entries;
}

// Every call in these tests starts at 10:00.
std::string callLine(const std::string& date, const std::string& minutes,
                     const std::string& flags, const std::string& name) {
  return test::callLine(date, "10:00", minutes, flags, name);
}

// JOHN DOE: a call years back (which completes the name), two calls in 1993
// (20 + 30 + 45 minutes), and a JOHN DOESKIN who is somebody else.
const test::DatabaseFiles kJohnDoeDatabase = {
    .calls = {
        callLine("85/06/01", "20", "N10000", "JOHN DOE"),
        callLine("93/01/05", "30", "N01000", "JOHN DOE"),
        callLine("93/01/05", "10", "N00000", "JOHN DOESKIN"),
        callLine("93/01/06", "45", "D00001", "JOHN DOE"),
    },
    .messages = {
        messageLine("85/06/01", "JOHN DOE"),
        messageLine("93/01/05", "JOHN DOESKIN"),
    },
    .doors = {
        doorLine("93/01/05", "JOHN DOE"),
        doorLine("93/01/06", "JOHN DOE"),
    },
    .uploads = {
        uploadLine("93/01/05", "11:00", "2400", " ", "UP.ZIP", "Zmodem", "JOHN DOE"),
    },
    .downloads = {
        downloadLine("85/06/01", "10:00", "1200", "N", "110", "OLD.ARC", "Xmodem", "JOHN DOE"),
        downloadLine("93/01/06", "12:00", "14400", "Y", "1650", "DOOM.ZIP", "Zmodem",
                     "JOHN DOESKIN"),
    },
};

const std::string kJohnDoeStatistics = crlf({
    "Statistics for             JOHN DOE",
    "",
    "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
    "   3    1     1      1      2     1      1        1      0       0      95",
    "",
    "Uploads for             JOHN DOE",
    "",
    "  Date    Time  Baud MNP   Protocol      Filename ",
    "01/05/93 11:00  2400        Zmodem       UP.ZIP",
    "",
    "Downloads for             JOHN DOE",
    "",
    "  Date    Time  Baud MNP CPS   Protocol      Filename ",
    "06/01/85 10:00  1200  N  110     Xmodem        OLD.ARC",
});

const char* const kProgressLines =
    "preparing individual caller display file...\n"
    "reading statistics...\n"
    "reading uploads and downloads...\n";

class CallerStatisticsDoorTest : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    writeDatabase(dir(), kJohnDoeDatabase);
    writeBytes(file("USERINFO.DAT"), crlf({"JOHN DOE", "SOMEWHERE, USA"}));
  }

  DoorSettings settings() const {
    DoorSettings door;
    door.serialPorts = {"", "", "", ""};
    door.pause = milliseconds(0);
    return door;
  }
};

#ifndef _WIN32
TEST_F(CallerStatisticsDoorTest, WritesToTheCallersSerialPort) {
  PseudoTerminal line;
  ASSERT_TRUE(line.ready());
  writeBytes(file("DOOR.SYS"), crlf({"COM2:", "19200", "8"}));
  DoorSettings door = settings();
  door.serialPorts[1] = line.devicePath();
  ConsoleCapture console;
  runCallerStatisticsDoor(door);
  EXPECT_EQ(line.received(), kJohnDoeStatistics);
  EXPECT_EQ(console.outputBytes(), "");
  EXPECT_EQ(console.localScreen(), kProgressLines);
}
#endif

TEST_F(CallerStatisticsDoorTest, LocalCallerReadsStandardOutput) {
  writeBytes(file("DOOR.SYS"), crlf({"COM0:"}));
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  // The progress lines stay on the local screen, apart from the caller.
  EXPECT_EQ(console.outputBytes(), kJohnDoeStatistics);
  EXPECT_EQ(console.localScreen(), kProgressLines);
}

TEST_F(CallerStatisticsDoorTest, LowerCaseComZeroIsAFile) {
  // The BBS's drop files are found whatever the case of their names.
  std::filesystem::rename(file("USERINFO.DAT"), file("userinfo.dat"));
  writeBytes(file("door.sys"), crlf({"com0"}));
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  EXPECT_EQ(readBytes(file("com0")), kJohnDoeStatistics);
  EXPECT_EQ(console.outputBytes(), "");
}

TEST_F(CallerStatisticsDoorTest, OnlyTwentyCharactersOfTheNameAreRead) {
  writeBytes(file("USERINFO.DAT"), crlf({"JOHN JACOB JINGLEHEIMERSC"}));
  writeBytes(file("calls.tlx"), crlf({
      callLine("93/01/05", "7", "N00000", "JOHN JACOB JINGLEHEI"),
      callLine("93/01/06", "9", "N00000", "JOHN JACOB JINGLEHE"),
  }));
  writeBytes(file("DOOR.SYS"), crlf({"COM0"}));
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  const std::string head = crlf({
      "Statistics for JOHN JACOB JINGLEHEI",
      "",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "   1    0     0      0      0     0      0        0      0       0       7",
  });
  EXPECT_EQ(console.outputBytes().substr(0, head.size()), head);
}

// 34 calls of 999 minutes make 33966 minutes, more than 16 bits hold.
TEST_F(CallerStatisticsDoorTest, TotalsDoNotWrapPastSixteenBits) {
  test::DatabaseFiles files;
  for (int i = 0; i < 34; ++i)
    files.calls.push_back(callLine("93/01/05", "999", "N11111", "JOHN DOE"));
  writeDatabase(dir(), files);
  writeBytes(file("DOOR.SYS"), crlf({"COM0"}));
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  const std::string head = crlf({
      "Statistics for             JOHN DOE",
      "",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "  34    0     0      0      0    34     34       34     34      34   33966",
  });
  EXPECT_EQ(console.outputBytes().substr(0, head.size()), head);
}

// 2,200,000 calls of 999 minutes make 2,197,800,000 minutes, past what 32
// bits hold. The calls are counted through the calls pass's step for one
// call record, so that no file of 100 MB is needed.
TEST_F(CallerStatisticsDoorTest, MinutesPastThirtyTwoBitsAreSentWhole) {
  CallerTotals totals;
  const std::string call = callLine("93/01/05", "999", "N00000", "JOHN DOE");
  for (int i = 0; i < 2200000; ++i) countCall(totals, call);
  ConsoleCapture console;
  TextWriter out = TextWriter::standardOutput();
  writeDoorStatistics(out, "            JOHN DOE", totals);
  out.close();
  EXPECT_EQ(console.outputBytes(), crlf({
      "Statistics for             JOHN DOE",
      "",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "2200000    0     0      0      0     0      0        0      0       02197800000",
  }));
}

TEST_F(CallerStatisticsDoorTest, EmptyUserInfoMatchesNobody) {
  writeBytes(file("USERINFO.DAT"), "");
  // A line too short to hold a name must not count as the empty name's.
  writeBytes(file("messages.tlx"), crlf({"", messageLine("93/01/05", "JOHN DOE")}));
  writeBytes(file("DOOR.SYS"), crlf({"COM0"}));
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  EXPECT_EQ(console.outputBytes(), crlf({
      "Statistics for ",
      "",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "   0    0     0      0      0     0      0        0      0       0       0",
      "",
      "Uploads for ",
      "",
      "  Date    Time  Baud MNP   Protocol      Filename ",
      "",
      "Downloads for ",
      "",
      "  Date    Time  Baud MNP CPS   Protocol      Filename ",
  }));
}

TEST_F(CallerStatisticsDoorTest, DatabaseFoundThroughTheConfiguration) {
  std::filesystem::create_directory(file("data"));
  for (const char* name : {"calls.tlx", "messages.tlx", "doors.tlx", "upload.tlx", "download.tlx"})
    std::filesystem::rename(file(name), file("data") / name);
  test::ConfigLines().set(1, "DATA\\").write(file("door.cfg"));
  writeBytes(file("DOOR.SYS"), crlf({"COM0"}));
  DoorSettings door = settings();
  door.configFileName = "door.cfg";
  ConsoleCapture console;
  runCallerStatisticsDoor(door);
  EXPECT_EQ(console.outputBytes(), kJohnDoeStatistics);
}

TEST_F(CallerStatisticsDoorTest, PausesBeforeTheNormalEnd) {
  writeBytes(file("DOOR.SYS"), crlf({"COM0"}));
  DoorSettings door = settings();
  door.pause = milliseconds(300);
  ConsoleCapture console;
  const auto start = std::chrono::steady_clock::now();
  runCallerStatisticsDoor(door);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(300));
}

// The door reads the database under a shared lock: it waits for an import
// or reorganize that holds it (here for its whole time, which the test host
// lets pass at once), and lets go before its pause, so that the nightly
// import never waits for a caller reading his screen.
class LockTried : public test::InstantPauses {
 protected:
  // Whether an import would get the database's lock now.
  bool writerWouldGetIn() {
    std::error_code ignored;
    const FileHandle lock = open("tallix.lck", OpenKind::kLock, Blocking::kNever, ignored);
    return lock && tryLock(lock, LockKind::kExclusive, ignored) == LockResult::kLocked;
  }
};

class LockTriedInThePause : public LockTried {
 public:
  void pause(std::chrono::milliseconds length) override {
    InstantPauses::pause(length);
    writerGotIn = writerWouldGetIn();
  }
  bool writerGotIn = false;
};

TEST_F(CallerStatisticsDoorTest, TheDoorWaitsForAWriterAndLetsGoBeforeItsPause) {
  writeBytes(file("DOOR.SYS"), crlf({"COM0:"}));
  {
    const FileLock writer = lockDatabase(Configuration{});
    test::InstantPauses pauses;
    ConsoleCapture console;
    try {
      runCallerStatisticsDoor(settings());
      ADD_FAILURE() << "the door read beside a writer";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kAccessDenied);
      EXPECT_EQ(error.message,
                "cannot lock tallix.lck: waited 30 seconds for the import or reorganize that has the database in use");
    }
    EXPECT_EQ(pauses.paused, kDatabaseLockWait);
    EXPECT_EQ(console.outputBytes(), "");
  }
  LockTriedInThePause host;
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  EXPECT_EQ(console.outputBytes(), kJohnDoeStatistics);
  EXPECT_TRUE(host.writerGotIn);
}

// Every write of the door tries the lock as an import would: the caller's
// screen must go out only once the door has let the database go.
class LockTriedAtEveryWrite : public LockTried {
 public:
  bool write(const FileHandle& file, std::string_view data, std::error_code& error) override {
    (writerWouldGetIn() ? writesWithTheLockFree : writesUnderTheLock) += 1;
    return InstantPauses::write(file, data, error);
  }
  int writesWithTheLockFree = 0;
  int writesUnderTheLock = 0;
};

// More than a writer's buffer of transfers (a slow modem line takes minutes
// for them): none of it is sent while the import would have to wait.
TEST_F(CallerStatisticsDoorTest, TheCallersScreenGoesOutOnceTheLockIsLetGo) {
  test::DatabaseFiles files = kJohnDoeDatabase;
  constexpr int kDownloads = 2000;
  files.downloads.assign(kDownloads, downloadLine("93/01/06", "12:00", "2400", "N", "230", "DOOM.ZIP", "Zmodem",
                                                  "JOHN DOE"));
  writeDatabase(dir(), files);
  writeBytes(file("tallix.lck"), "");
  writeBytes(file("DOOR.SYS"), crlf({"PORT"}));
  LockTriedAtEveryWrite host;
  ConsoleCapture console;
  runCallerStatisticsDoor(settings());
  const std::string screen = readBytes(file("PORT"));
  EXPECT_GT(screen.size(), std::size_t{1} << 16);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 4 + 5 + 4 + kDownloads);
  EXPECT_GE(host.writesWithTheLockFree, 1);
  EXPECT_EQ(host.writesUnderTheLock, 0);
}

TEST_F(CallerStatisticsDoorTest, FailuresEndAtOnceWithoutThePause) {
  struct Case {
    const char* missing;
    bool outputOpened;
  } cases[] = {{"USERINFO.DAT", false}, {"DOOR.SYS", false}, {"upload.tlx", true}};
  for (const Case& c : cases) {
    writeDatabase(dir(), kJohnDoeDatabase);
    writeBytes(file("USERINFO.DAT"), crlf({"JOHN DOE"}));
    writeBytes(file("DOOR.SYS"), crlf({"PORT"}));
    std::filesystem::remove(file("PORT"));
    std::filesystem::remove(file(c.missing));
    DoorSettings door = settings();
    door.pause = milliseconds(5000);
    ConsoleCapture console;
    const auto start = std::chrono::steady_clock::now();
    try {
      runCallerStatisticsDoor(door);
      ADD_FAILURE() << "a missing " << c.missing << " must end the door";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kFileNotFound) << c.missing;
      EXPECT_NE(error.message.find(c.missing), std::string::npos) << error.message;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000)) << c.missing;
    EXPECT_EQ(std::filesystem::exists(file("PORT")), c.outputOpened) << c.missing;
  }
}

TEST_F(CallerStatisticsDoorTest, MissingSerialPortIsAnError) {
  writeBytes(file("DOOR.SYS"), crlf({"COM4:"}));
  DoorSettings door = settings();
  door.serialPorts[3] = (dir() / "no-such-port").string();
  ConsoleCapture console;
  try {
    runCallerStatisticsDoor(door);
    FAIL() << "a missing port must end the door";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
  }
  EXPECT_FALSE(std::filesystem::exists(door.serialPorts[3]));
}

// A port name that holds a path would send the caller's statistics
// wherever it points; it is refused before anything is opened or sent.
TEST_F(CallerStatisticsDoorTest, PortNamesHoldingAPathAreRefused) {
  // The door runs one folder down, so that a name leading up stays inside
  // this test's folder.
  const std::filesystem::path doorDir = dir() / "door";
  std::filesystem::create_directory(doorDir);
  writeDatabase(doorDir, kJohnDoeDatabase);
  writeBytes(doorDir / "USERINFO.DAT", crlf({"JOHN DOE"}));
  std::filesystem::current_path(doorDir);
  const bool rootHeldZz = std::filesystem::exists("/zz");
  const bool rootHeldZy = std::filesystem::exists("/zy");
  for (const char* name : {"../a", "..\\b", "/zz", "\\zy", "d/x", "e\\x", "C:", "C:zz", "..", "."}) {
    SCOPED_TRACE(name);
    writeBytes(doorDir / "DOOR.SYS", crlf({name}));
    const std::set<std::string> before = treeOf(dir());
    ConsoleCapture console;
    try {
      runCallerStatisticsDoor(settings());
      ADD_FAILURE() << "the port name must be refused";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kAccessDenied);
      EXPECT_EQ(error.message, std::string("cannot open ") + name + ": a port name may not hold a path");
    }
    EXPECT_EQ(treeOf(dir()), before);
    EXPECT_EQ(console.outputBytes(), "");
  }
  EXPECT_EQ(std::filesystem::exists("/zz"), rootHeldZz);
  EXPECT_EQ(std::filesystem::exists("/zy"), rootHeldZy);
  // Not to leave anything behind where a refusal failed.
  if (!rootHeldZz) std::filesystem::remove("/zz");
  if (!rootHeldZy) std::filesystem::remove("/zy");
}

// CALLVIEW_COM2 points COM2 at another device: a pseudo-terminal, as a
// virtual port is, or a file standing in for one. CALLVIEW_COM7 names its
// port through a link, as /dev/serial/by-id does, which the sysop's word
// lets the door follow.
#ifndef _WIN32
TEST_F(CallerStatisticsDoorTest, AVariablePointsAPortAtAnotherDevice) {
  PseudoTerminal line;
  ASSERT_TRUE(line.ready());
  // A device exists before it is written to.
  writeBytes(file("capture"), "");
  std::filesystem::create_symlink(line.devicePath(), file("usb-FTDI_FT232R-if00-port0"));
  struct Case {
    const char* name;
    const char* variable;
    const char* doorSys;
    std::string device;
    std::function<std::string()> received;
  };
  const Case cases[] = {
      {"pseudo-terminal", "CALLVIEW_COM2", "COM2:", line.devicePath(), [&] { return line.received(); }},
      {"file, port named in small letters", "CALLVIEW_COM2", "com2", file("capture").string(),
       [&] { return readBytes(file("capture")); }},
      {"a link to the pseudo-terminal", "CALLVIEW_COM7", "COM7:", file("usb-FTDI_FT232R-if00-port0").string(),
       [&] { return line.received(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable variable(c.variable, c.device);
    writeBytes(file("DOOR.SYS"), crlf({c.doorSys}));
    DoorSettings door;  // the host's ports, as the program takes them
    door.pause = milliseconds(0);
    ConsoleCapture console;
    runCallerStatisticsDoor(door);
    EXPECT_EQ(c.received(), kJohnDoeStatistics);
    EXPECT_EQ(console.outputBytes(), "");
    EXPECT_EQ(console.localScreen(), kProgressLines);
    EXPECT_FALSE(std::filesystem::exists(file(std::string(c.doorSys).substr(0, 4))));
  }
}
#endif

TEST_F(CallerStatisticsDoorTest, AVariablePointingAtNoDeviceIsAnError) {
  const std::string missing = (dir() / "ttyUSB9").string();
  ScopedVariable com2("CALLVIEW_COM2", missing);
  writeBytes(file("DOOR.SYS"), crlf({"COM2:"}));
  DoorSettings door;
  door.pause = milliseconds(0);
  ConsoleCapture console;
  try {
    runCallerStatisticsDoor(door);
    FAIL() << "a missing device must end the door";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
    EXPECT_NE(error.message.find("COM2 (" + missing + ")"), std::string::npos) << error.message;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(file("COM2")));
}

// Two port names that once reached the wrong place: COM10 cut to COM1,
// another caller's port, and a line of blanks written as a file named " ".
// COM10 to COM256 name their own ports, found through their variables; a
// device stands in as a file.
TEST_F(CallerStatisticsDoorTest, LongPortNumbersAndBlankPortNames) {
  writeBytes(file("com1-device"), "");
  writeBytes(file("com10-device"), "");
  ScopedVariable com1("CALLVIEW_COM1", file("com1-device").string());
  ScopedVariable com10("CALLVIEW_COM10", file("com10-device").string());
  ScopedVariable com256("CALLVIEW_COM256", file("com10-device").string());
  ScopedVariable com11("CALLVIEW_COM11", nullptr);
  struct Case {
    const char* port;  // the first line of DOOR.SYS
    int error;         // 0: the screen reaches com10-device
    std::string message;
  };
  std::vector<Case> cases = {
      {"COM10:", 0, ""},
      {"COM10", 0, ""},
      {"COM256:", 0, ""},
      {"COM257:", kFileNotFound, "cannot open COM257: there is no such port: the ports end at COM256"},
      {" ", kAccessDenied, "cannot use DOOR.SYS: line 1, the port, holds blanks only"},
      {"          ", kAccessDenied, "cannot use DOOR.SYS: line 1, the port, holds blanks only"},
  };
#ifndef _WIN32
  // Windows has a device of its own for every port.
  cases.push_back({"COM11:", kFileNotFound,
                   "cannot open COM11: the port has no device; set CALLVIEW_COM11 to the device of COM11"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.port + "'");
    writeBytes(file("com10-device"), "");
    writeBytes(file("DOOR.SYS"), crlf({c.port, "19200"}));
    DoorSettings door;
    door.pause = milliseconds(0);
    ConsoleCapture console;
    try {
      runCallerStatisticsDoor(door);
      EXPECT_EQ(c.error, 0);
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, c.error);
      EXPECT_EQ(error.message, c.message);
    }
    EXPECT_EQ(readBytes(file("com10-device")), c.error == 0 ? kJohnDoeStatistics : "");
    EXPECT_EQ(readBytes(file("com1-device")), "");
    EXPECT_FALSE(std::filesystem::exists(file(" ")));
    EXPECT_FALSE(std::filesystem::exists(file("COM1")));
  }
}

#ifdef CALLVIEW_PROGRAM
// The program itself: its argument names the configuration, and it waits
// ten seconds before it hands the caller back.
TEST_F(CallerStatisticsDoorTest, ProgramRunsTheDoorAndPauses) {
  test::ConfigLines().write(file("door.cfg"));
  writeBytes(file("DOOR.SYS"), crlf({"COM0:"}));
  const auto start = std::chrono::steady_clock::now();
  const auto result = test::runProgram(CALLVIEW_PROGRAM, {"door.cfg"}, dir());
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(10000));
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, test::alikeLineEnds(kJohnDoeStatistics));
  EXPECT_EQ(result.err, kProgressLines);
}

// Command lines through the program. A first argument that begins with "-"
// is a mistyped option, refused with status 64 before anything is opened:
// run in an empty folder, the door gets no further than that, not even to
// the missing drop files. Arguments after the configuration name, such as
// the node number a BBS passes every door, are only named, and the door
// runs; one such run is in the table, as every run waits its ten seconds.
TEST_F(CallerStatisticsDoorTest, ProgramCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string err;  // before the progress lines when the door runs
    bool runs;        // in the folder of the drop files, with door.cfg
  };
  auto refused = [](const std::string& problem) {
    return "callview: " + problem + "\nTry 'callview --help'.\n";
  };
  const Case cases[] = {
      {{"--bogus"}, 64, refused("unknown option --bogus"), false},
      {{"-1"}, 64, refused("unknown option -1"), false},
      {{"-"}, 64, refused("unknown option -"), false},
      {{"--bogus", "door.cfg", "-1"}, 64, refused("unknown option --bogus"), false},
      {{"door.cfg", "-1", "--bogus", "-", "COM2"}, 0,
       "callview: argument -1 ignored\n"
       "callview: argument --bogus ignored\n"
       "callview: argument - ignored\n"
       "callview: argument COM2 ignored\n",
       true},
  };
  test::ConfigLines().write(file("door.cfg"));
  writeBytes(file("DOOR.SYS"), crlf({"COM0:"}));
  const std::filesystem::path empty = dir() / "empty";
  std::filesystem::create_directory(empty);
  for (const Case& c : cases) {
    SCOPED_TRACE("callview " + test::joinedWords(c.arguments));
    const std::set<std::string> before = treeOf(dir());
    const auto result = test::runProgram(CALLVIEW_PROGRAM, c.arguments, c.runs ? dir() : empty);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.out, test::alikeLineEnds(c.runs ? kJohnDoeStatistics : ""));
    EXPECT_EQ(result.err, c.err + (c.runs ? kProgressLines : ""));
    EXPECT_EQ(treeOf(dir()), before);
  }
}

TEST_F(CallerStatisticsDoorTest, ProgramEndsWithTheRunTimeError) {
  std::filesystem::remove(file("calls.tlx"));
  writeBytes(file("DOOR.SYS"), crlf({"COM0:"}));
  const auto start = std::chrono::steady_clock::now();
  const auto result = test::runProgram(CALLVIEW_PROGRAM, {}, dir());
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(5000));
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Runtime error 2 at "), std::string::npos) << result.err;
}
// Where the caller's screen goes, by the first line of DOOR.SYS, through the
// program. A port past COM4 is a port, whose device its variable names, and
// never a file; any other name is a file, and the sysop is told; a link at
// that name is never written through. Each case runs in a board of its own:
// the drop folder "door" and, beside it, what a variable or a link may point
// at. Nothing in the board is created or changed but the one file that gets
// the caller's screen. The two cases that run to the end wait ten seconds
// each.
TEST_F(CallerStatisticsDoorTest, ProgramSendsTheScreenWhereThePortNameSays) {
  struct Case {
    const char* name;
    const char* port;      // the first line of DOOR.SYS
    const char* variable;  // set to the stand-in device "ttyUSB0"; nullptr: none
    const char* link;      // what a link at "door/LINK" points to; nullptr: no link
    int exitStatus;
    std::string errAfterReading;  // standard error after "reading statistics..."
    const char* screen;           // the file that gets the caller's screen; nullptr: none
  };
  const std::string refusedLink =
      "callview: cannot create LINK: the name is a link, which is never written through\n"
      "Runtime error 5 at create LINK.\n";
  std::vector<Case> cases = {
      {"a port past COM4, its device named by its variable", "COM5:", "CALLVIEW_COM5", nullptr, 0,
       "reading uploads and downloads...\n", "ttyUSB0"},
      {"a mistyped port: a file, and a line that says so", "MODEM:", nullptr, nullptr, 0,
       "callview: port MODE is not a serial port; the caller's screen goes to the file MODE\n"
       "reading uploads and downloads...\n",
       "door/MODE"},
  };
#ifndef _WIN32
  // Windows has a device of its own for COM9; POSIX only: symbolic links.
  cases.push_back({"a port past COM4 without its variable", "COM9:", nullptr, nullptr, 2,
                   "callview: cannot open COM9: the port has no device; set CALLVIEW_COM9 to the device of COM9\n"
                   "Runtime error 2 at open COM9.\n",
                   nullptr});
  cases.push_back({"a link at the port's name", "LINK", nullptr, "../victim.txt", 5, refusedLink, nullptr});
  cases.push_back({"a link that points nowhere yet", "LINK", nullptr, "../nowhere.txt", 5, refusedLink, nullptr});
#endif
  // As a sysop who set no variable for the ports past COM4.
  std::vector<std::unique_ptr<ScopedVariable>> unset;
  for (std::size_t i = 4; i < kSerialPortCount; ++i)
    unset.push_back(std::make_unique<ScopedVariable>(serialPortVariable(i).c_str(), nullptr));
  const std::filesystem::path board = dir() / "board";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(board);
    std::filesystem::create_directories(board / "door");
    writeDatabase(board / "door", kJohnDoeDatabase);
    writeBytes(board / "door" / "USERINFO.DAT", crlf({"JOHN DOE"}));
    writeBytes(board / "door" / "DOOR.SYS", crlf({c.port, "19200"}));
    writeBytes(board / "ttyUSB0", "");
    writeBytes(board / "victim.txt", "not ours");
    if (c.link) std::filesystem::create_symlink(c.link, board / "door" / "LINK");
    std::optional<ScopedVariable> variable;
    if (c.variable) variable.emplace(c.variable, (board / "ttyUSB0").string());
    std::map<std::string, std::string> expected = test::filesUnder(board);
    if (c.screen) expected[c.screen] = kJohnDoeStatistics;

    const auto result = test::runProgram(CALLVIEW_PROGRAM, {}, board / "door");
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "preparing individual caller display file...\nreading statistics...\n" + c.errAfterReading);
    EXPECT_EQ(test::treeDifference(expected, test::filesUnder(board)), "");
  }
}

TEST_F(CallerStatisticsDoorTest, ProgramRefusesAPortNameHoldingAPath) {
  const std::filesystem::path doorDir = dir() / "door";
  std::filesystem::create_directory(doorDir);
  writeDatabase(doorDir, kJohnDoeDatabase);
  writeBytes(doorDir / "USERINFO.DAT", crlf({"JOHN DOE"}));
  writeBytes(doorDir / "DOOR.SYS", crlf({"../a", "19200"}));
  const auto result = test::runProgram(CALLVIEW_PROGRAM, {}, doorDir);
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "preparing individual caller display file...\n"
            "reading statistics...\n"
            "callview: cannot open ../a: a port name may not hold a path\n"
            "Runtime error 5 at open ../a.\n");
  EXPECT_FALSE(std::filesystem::exists(file("a")));
}
#endif

}  // namespace
}  // namespace tallix
