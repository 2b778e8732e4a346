#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/run_error.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::ConsoleCapture;
using test::readBytes;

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
  EXPECT_EQ(hostSerialPorts(),
            (SerialPortDevices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}));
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
  for (const char* name : {"com0", "COM5", "PORT"}) {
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

}  // namespace
}  // namespace tallix
