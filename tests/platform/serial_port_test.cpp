#include "platform/serial_port.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/run_error.h"
#include "support/scoped_variable.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::ConsoleCapture;
using test::readBytes;
using test::ScopedVariable;

// The host's own devices of COM1 to COM9: Linux has none past COM4.
#ifdef _WIN32
const SerialPortDevices kHostPorts{"\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM3",
                                   "\\\\.\\COM4", "\\\\.\\COM5", "\\\\.\\COM6",
                                   "\\\\.\\COM7", "\\\\.\\COM8", "\\\\.\\COM9"};
#else
const SerialPortDevices kHostPorts{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
#endif

// The host's ports with some of them replaced.
SerialPortDevices hostPortsWith(std::initializer_list<std::pair<std::size_t, std::string>> replaced) {
  SerialPortDevices ports = kHostPorts;
  for (const auto& [index, device] : replaced) ports[index] = device;
  return ports;
}

// The port path itself is tested through the door, with a pseudo-terminal
// standing in for the serial port.
class SerialPortTest : public test::ScratchDirTest {};

TEST_F(SerialPortTest, DosPortNamesMapToTheHostDevices) {
  // COM1 to COM4 in any case, as DOS finds them; COM5 to COM9 in capitals
  // only, so that "com5" stays a file as "com0" does.
  struct Case {
    const char* name;
    std::optional<std::size_t> index;
  } cases[] = {
      {"COM1", 0}, {"COM2", 1}, {"com3", 2}, {"Com4", 3}, {"COM5", 4}, {"COM9", 8},
      {"com5", std::nullopt}, {"Com9", std::nullopt}, {"cOM7", std::nullopt}, {"COM0", std::nullopt},
      {"COM:", std::nullopt}, {"COMA", std::nullopt}, {"COM", std::nullopt},  {"COM1:", std::nullopt},
      {"LPT1", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(serialPortIndex(c.name), c.index) << c.name;
  EXPECT_EQ(hostSerialPorts(), kHostPorts);
}

TEST_F(SerialPortTest, ComZeroIsTheStandardOutput) {
  for (const char* name : {"COM0", ""}) {
    ConsoleCapture console;
    TextWriter out = openCallerDevice(name, hostSerialPorts());
    out.writeLine("hello");
    out.close();
    EXPECT_EQ(console.output(), test::alikeLineEnds("hello\r\n")) << "'" << name << "'";
  }
  EXPECT_FALSE(std::filesystem::exists(file("COM0")));
}

TEST_F(SerialPortTest, OtherNamesAreFiles) {
#ifdef _WIN32
  // Windows keeps com5 to com9, in any case, as device names in every folder.
  for (const char* name : {"com0", "PORT"}) {
#else
  for (const char* name : {"com0", "com5", "PORT"}) {
#endif
    ConsoleCapture console;
    TextWriter out = openCallerDevice(name, hostSerialPorts());
    out.writeLine(name);
    out.close();
    EXPECT_EQ(readBytes(file(name)), std::string(name) + "\r\n");
    EXPECT_EQ(console.output(), "");
    EXPECT_NE(console.localScreen().find(std::string("port ") + name + " is not a serial port; the caller's screen goes to the file " + name),
              std::string::npos)
        << console.localScreen();
  }
}

#ifndef _WIN32
// POSIX only: FIFOs. A pipe at the port's name is written as it stands, and
// is no file to warn of; one that no program reads fails at once rather
// than keep the caller waiting for ever.
TEST_F(SerialPortTest, APipeAtThePortsNameIsWrittenOrRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(file("PIPE").c_str(), 0600), 0);
  {
    ConsoleCapture console;
    EXPECT_THROW(openCallerDevice("PIPE", hostSerialPorts()), RunError);
  }
  const int reader = ::open(file("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ConsoleCapture console;
  TextWriter out = openCallerDevice("PIPE", hostSerialPorts());
  out.writeLine("through");
  out.close();
  char received[16] = {};
  EXPECT_EQ(::read(reader, received, sizeof received), 9);
  EXPECT_EQ(std::string(received), "through\r\n");
  EXPECT_EQ(console.localScreen(), "");
  ::close(reader);
}
#endif

TEST_F(SerialPortTest, MissingPortIsAnErrorAndNeverAFile) {
  const std::string missing = (dir() / "ttyS9").string();
  try {
    openCallerDevice("COM3", SerialPortDevices{"", "", missing, ""});
    FAIL() << "a missing port must end the run";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
    EXPECT_NE(error.message.find("COM3"), std::string::npos) << error.message;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SerialPortTest, EnvironmentVariablesPointPortsAtOtherDevices) {
  const char* const byId = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
  struct Case {
    const char* name;
    std::array<const char*, kSerialPortCount> values;  // CALLVIEW_COM1 to CALLVIEW_COM9; nullptr: not set
    SerialPortDevices expected;
  } cases[] = {
      {"none set", {}, kHostPorts},
      {"a USB adapter on COM1", {"/dev/ttyUSB0"}, hostPortsWith({{0, "/dev/ttyUSB0"}})},
      {"an empty value is no value", {"", "/dev/pts/7", "", nullptr, ""},
       hostPortsWith({{1, "/dev/pts/7"}})},
      {"all four", {"/dev/a", "/dev/b", "/dev/c", "/dev/d"},
       hostPortsWith({{0, "/dev/a"}, {1, "/dev/b"}, {2, "/dev/c"}, {3, "/dev/d"}})},
      // A link is the sysop's own word for the device, taken as written.
      {"COM5 and COM9, one by a link", {nullptr, nullptr, nullptr, nullptr, "/dev/ttyACM0", nullptr, nullptr, nullptr, byId},
       hostPortsWith({{4, "/dev/ttyACM0"}, {8, byId}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<ScopedVariable>> variables;
    for (std::size_t i = 0; i < kSerialPortCount; ++i)
      variables.push_back(std::make_unique<ScopedVariable>(serialPortVariable(i).c_str(), c.values[i]));
    EXPECT_EQ(hostSerialPorts(), c.expected);
  }
}

// The line names the variable that would give the port its device.
TEST_F(SerialPortTest, APortWithoutADeviceIsAnErrorAndNeverAFile) {
  for (const char* name : {"COM2", "COM7"}) {
    SCOPED_TRACE(name);
    try {
      openCallerDevice(name, SerialPortDevices{"dev1", "", "dev3", "dev4", "dev5", "dev6", ""});
      FAIL() << "a port without a device must end the run";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kFileNotFound);
      EXPECT_EQ(error.message, std::string("cannot open ") + name + ": the port has no device; set CALLVIEW_" +
                                   name + " to the device of " + name);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir()));
  }
}

#ifdef _WIN32
// Windows gives a port to one program at a time. One that another program
// (the BBS) still holds is refused at once, naming the port; a file held
// open stands in for the port here.
TEST_F(SerialPortTest, APortAnotherProgramHoldsIsRefusedAtOnce) {
  const std::string held = file("port").string();
  std::optional<TextWriter> holder = TextWriter::create(held);
  try {
    openCallerDevice("COM2", SerialPortDevices{"", held, "", ""});
    FAIL() << "two holders of one port";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_NE(error.message.find("COM2 (" + held + ")"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("held by another program"), std::string::npos) << error.message;
  }
  holder.reset();
  TextWriter port = openCallerDevice("COM2", SerialPortDevices{"", held, "", ""});
  port.writeLine("free again");
  port.close();
  EXPECT_EQ(readBytes(file("port")), "free again\r\n");
}
#endif

}  // namespace
}  // namespace tallix
