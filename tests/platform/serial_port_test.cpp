#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/run_error.h"
#include "support/scoped_variable.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::ConsoleCapture;
using test::readBytes;
using test::ScopedVariable;

// The host's own devices of COM1 to COM4.
#ifdef _WIN32
const SerialPortDevices kHostPorts{"\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM3", "\\\\.\\COM4"};
#else
const SerialPortDevices kHostPorts{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
#endif

// The port path itself is tested through the door, with a pseudo-terminal
// standing in for the serial port.
class SerialPortTest : public test::ScratchDirTest {};

TEST_F(SerialPortTest, DosPortNamesMapToTheHostDevices) {
  const SerialPortDevices ports{"dev1", "dev2", "dev3", "dev4"};
  struct Case {
    const char* name;
    const char* device;
  } cases[] = {
      {"COM1", "dev1"}, {"COM2", "dev2"}, {"com3", "dev3"}, {"Com4", "dev4"},
      {"COM0", ""},     {"COM5", ""},     {"COM", ""},      {"COM1:", ""},
      {"LPT1", ""},     {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(serialPortDevice(c.name, ports), c.device) << c.name;
  EXPECT_EQ(hostSerialPorts(), kHostPorts);
}

TEST_F(SerialPortTest, ComZeroIsTheStandardOutput) {
  for (const char* name : {"COM0", ""}) {
    ConsoleCapture console;
    TextWriter out = openCallerDevice(name, hostSerialPorts());
    out.writeLine("hello");
    out.close();
    EXPECT_EQ(console.output(), "hello\r\n") << "'" << name << "'";
  }
  EXPECT_FALSE(std::filesystem::exists(file("COM0")));
}

TEST_F(SerialPortTest, OtherNamesAreFiles) {
#ifdef _WIN32
  // Windows keeps COM5 to COM9 as device names in every folder.
  for (const char* name : {"com0", "PORT"}) {
#else
  for (const char* name : {"com0", "COM5", "PORT"}) {
#endif
    ConsoleCapture console;
    TextWriter out = openCallerDevice(name, hostSerialPorts());
    out.writeLine(name);
    out.close();
    EXPECT_EQ(readBytes(file(name)), std::string(name) + "\r\n");
    EXPECT_EQ(console.output(), "");
  }
}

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
  struct Case {
    const char* name;
    const char* values[4];  // CALLVIEW_COM1 to CALLVIEW_COM4; nullptr: not set
    SerialPortDevices expected;
  } cases[] = {
      {"none set", {nullptr, nullptr, nullptr, nullptr}, kHostPorts},
      {"a USB adapter on COM1", {"/dev/ttyUSB0", nullptr, nullptr, nullptr},
       {"/dev/ttyUSB0", kHostPorts[1], kHostPorts[2], kHostPorts[3]}},
      {"an empty value is no value", {"", "/dev/pts/7", "", nullptr},
       {kHostPorts[0], "/dev/pts/7", kHostPorts[2], kHostPorts[3]}},
      {"all four", {"/dev/a", "/dev/b", "/dev/c", "/dev/d"}, {"/dev/a", "/dev/b", "/dev/c", "/dev/d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable com1("CALLVIEW_COM1", c.values[0]), com2("CALLVIEW_COM2", c.values[1]),
        com3("CALLVIEW_COM3", c.values[2]), com4("CALLVIEW_COM4", c.values[3]);
    EXPECT_EQ(hostSerialPorts(), c.expected);
  }
}

TEST_F(SerialPortTest, APortWithoutADeviceIsAnErrorAndNeverAFile) {
  try {
    openCallerDevice("COM2", SerialPortDevices{"dev1", "", "dev3", "dev4"});
    FAIL() << "a port without a device must end the run";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
    EXPECT_EQ(error.message, "cannot open COM2: the port has no device");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir()));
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
