#include "platform/serial_port.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/run_error.h"

namespace tallix {
namespace {

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

SerialPortDevices hostSerialPorts() {
  return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
}

std::string serialPortDevice(const std::string& deviceName, const SerialPortDevices& ports) {
  if (deviceName.size() != 4) return {};
  const std::string word{upperLetter(deviceName[0]), upperLetter(deviceName[1]),
                         upperLetter(deviceName[2])};
  if (word != "COM" || deviceName[3] < '1' || deviceName[3] > '4') return {};
  return ports[static_cast<std::size_t>(deviceName[3] - '1')];
}

TextWriter openCallerDevice(const std::string& deviceName, const SerialPortDevices& ports) {
  // Only the exact upper-case word means the local keyboard; "com0" is a
  // file like any other name.
  if (deviceName.empty() || deviceName == "COM0") return TextWriter::standardOutput();
  const std::string device = serialPortDevice(deviceName, ports);
  if (device.empty()) return TextWriter::create(deviceName);
  // A missing port must not turn into a plain file under the device's name.
  struct stat info;
  if (::stat(device.c_str(), &info) != 0) {
    const int error = errno;
    failRun(dosErrorFromErrno(error, true), "open", deviceName + " (" + device + ")",
            std::strerror(error));
  }
  return TextWriter::create(device);
}

}  // namespace tallix
