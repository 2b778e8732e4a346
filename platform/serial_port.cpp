#include "platform/serial_port.h"

#include <optional>

#include "platform/host.h"
#include "platform/letter_case.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

// The number of a port past COM9 that the name gives, COM10 to COM256 as
// Windows numbers them: "COM" in capitals and a number with no leading
// zero; 0 for any other name. A number past 256 is given as it is.
unsigned longPortNumber(const std::string& name) {
  if (name.size() < 5 || name.compare(0, 3, "COM") != 0 || name[3] < '1' || name[3] > '9') return 0;
  std::size_t end = 3;
  unsigned number = 0;
  while (end < name.size() && name[end] >= '0' && name[end] <= '9' && number < 100000)
    number = number * 10 + static_cast<unsigned>(name[end++] - '0');
  return end >= 5 ? number : 0;
}

// Both DOS and the host read these as directories or drives.
bool holdsPath(const std::string& name) {
  return name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..";
}

}  // namespace

std::string callerDeviceName(const std::string& portName) {
  const unsigned number = longPortNumber(portName);
  if (number != 0) return "COM" + std::to_string(number);
  return portName.substr(0, 4);
}

std::string serialPortVariable(std::size_t index) { return "CALLVIEW_COM" + std::to_string(index + 1); }

SerialPortDevices hostSerialPorts() {
  Host& host = currentHost();
  SerialPortDevices ports;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    ports[i] = host.serialPort(i);
    const auto device = host.environment(serialPortVariable(i));
    if (device && !device->empty()) ports[i] = *device;
  }
  return ports;
}

// COM5 to COM9, which DOS never had, only in the capitals the BBS writes,
// so that "com5" stays a file as "com0" does.
std::optional<std::size_t> serialPortIndex(const std::string& deviceName) {
  if (deviceName.size() != 4 || deviceName[3] < '1' || deviceName[3] > '9') return std::nullopt;
  const std::string word = deviceName.substr(0, 3);
  const bool anyCase = deviceName[3] <= '4';
  const std::string upper{capitalOf(word[0]), capitalOf(word[1]), capitalOf(word[2])};
  if ((anyCase ? upper : word) != "COM") return std::nullopt;
  return static_cast<std::size_t>(deviceName[3] - '1');
}

TextWriter openCallerDevice(const std::string& deviceName, const SerialPortDevices& ports) {
  // Only the exact upper-case word means the local keyboard; "com0" is a
  // file like any other name.
  if (deviceName.empty() || deviceName == "COM0") return TextWriter::standardOutput();
  if (holdsPath(deviceName))
    failRun(kAccessDenied, "open", deviceName, "a port name may not hold a path");
  if (const unsigned number = longPortNumber(deviceName); number != 0) {
    // Never a file, and never the port its first four characters name.
    if (number > kLastPortNumber)
      failRun(kFileNotFound, "open", deviceName, "there is no such port: the ports end at COM256");
    Host& host = currentHost();
    const std::size_t index = number - 1;
    std::string device = host.serialPort(index);
    const auto named = host.environment(serialPortVariable(index));
    if (named && !named->empty()) device = *named;
    if (device.empty())
      failRun(kFileNotFound, "open", deviceName,
              "the port has no device; set " + serialPortVariable(index) + " to the device of " + deviceName);
    return TextWriter::openExisting(device, deviceName + " (" + device + ")");
  }
  const auto index = serialPortIndex(deviceName);
  if (!index) {
    // The drop folder is the BBS's, and a link there may point anywhere.
    TextWriter file = TextWriter::createWithoutLinks(deviceName);
    // A mistyped port sends the caller's screen into a file: the sysop
    // hears of it. A name the host keeps for a device of its own (Windows's
    // CON or LPT1) is no file.
    if (file.writesRegularFile())
      warn("port " + deviceName + " is not a serial port; the caller's screen goes to the file " + deviceName);
    return file;
  }
  const std::string& device = ports[*index];
  // A port without a device, or whose device is missing, must not turn into
  // a plain file under the port's name or the device's.
  if (device.empty())
    failRun(kFileNotFound, "open", deviceName,
            "the port has no device; set " + serialPortVariable(*index) + " to the device of " + deviceName);
  return TextWriter::openExisting(device, deviceName + " (" + device + ")");
}

}  // namespace tallix
