#include "platform/serial_port.h"

#include <optional>

#include "platform/host.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// 0 to 3 for COM1 to COM4 in any case; nothing for any other name.
std::optional<std::size_t> comPortIndex(const std::string& deviceName) {
  if (deviceName.size() != 4) return std::nullopt;
  const std::string word{upperLetter(deviceName[0]), upperLetter(deviceName[1]),
                         upperLetter(deviceName[2])};
  if (word != "COM" || deviceName[3] < '1' || deviceName[3] > '4') return std::nullopt;
  return static_cast<std::size_t>(deviceName[3] - '1');
}

// Both DOS and the host read these as directories or drives.
bool holdsPath(const std::string& name) {
  return name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..";
}

}  // namespace

SerialPortDevices hostSerialPorts() {
  Host& host = currentHost();
  SerialPortDevices ports;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    ports[i] = host.serialPort(i);
    const auto device = host.environment("CALLVIEW_COM" + std::to_string(i + 1));
    if (device && !device->empty()) ports[i] = *device;
  }
  return ports;
}

std::string serialPortDevice(const std::string& deviceName, const SerialPortDevices& ports) {
  const auto index = comPortIndex(deviceName);
  return index ? ports[*index] : std::string();
}

TextWriter openCallerDevice(const std::string& deviceName, const SerialPortDevices& ports) {
  // Only the exact upper-case word means the local keyboard; "com0" is a
  // file like any other name.
  if (deviceName.empty() || deviceName == "COM0") return TextWriter::standardOutput();
  if (holdsPath(deviceName))
    failRun(kAccessDenied, "open", deviceName, "a port name may not hold a path");
  const auto index = comPortIndex(deviceName);
  if (!index) return TextWriter::create(deviceName);
  const std::string& device = ports[*index];
  // A port without a device, or whose device is missing, must not turn into
  // a plain file under the port's name or the device's.
  if (device.empty()) failRun(kFileNotFound, "open", deviceName, "the port has no device");
  return TextWriter::openExisting(device, deviceName + " (" + device + ")");
}

}  // namespace tallix
