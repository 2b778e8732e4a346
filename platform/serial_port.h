// The caller's connection as the door program reaches it: DOS names its
// serial ports COM1 to COM4, and a BBS names COM5 to COM9 too; the host has
// devices for them (/dev/ttyS0 to /dev/ttyS3 on Linux, \\.\COM1 to \\.\COM9
// on Windows, or what CALLVIEW_COM1 to CALLVIEW_COM9 name), and "COM0" is
// the BBS's word for a caller at its own keyboard, reached through standard
// output.
//
// The port is written as a text file, lines ended by CR LF; speed, handshake
// and carrier stay as the BBS set up the port.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/text_file.h"

namespace tallix {

// COM1 to COM9.
constexpr std::size_t kSerialPortCount = 9;
// Windows numbers its ports up to COM256.
constexpr unsigned kLastPortNumber = 256;

// The host devices of COM1 to COM9, in that order; empty for a port without
// one.
using SerialPortDevices = std::array<std::string, kSerialPortCount>;

// The environment variable that names the device of a port (index 0 for
// COM1): CALLVIEW_COM1 to CALLVIEW_COM9.
std::string serialPortVariable(std::size_t index);

// The environment variable of each port names its device (a USB adapter, a
// virtual port), used as the sysop wrote it, a link such as a
// /dev/serial/by-id name included; a port without one, or with an empty
// one, is the host's own device: /dev/ttyS0 to /dev/ttyS3 for COM1 to COM4
// and none for COM5 to COM9 on Linux, \\.\COM1 to \\.\COM9 on Windows.
SerialPortDevices hostSerialPorts();

// The place in SerialPortDevices of a DOS serial port name (0 for COM1):
// COM1 to COM4 in any case, as DOS finds its devices, and COM5 to COM9 in
// capitals, as the BBS writes them; none for any other name.
std::optional<std::size_t> serialPortIndex(const std::string& deviceName);

// The name of the output device in a port name as DOOR.SYS gives it (at
// most 10 characters): its first four characters ("COM1:" names COM1), but
// the whole number of a port from COM10 to COM256, in capitals and with no
// leading zero ("COM10:" names COM10, never COM1), and of a larger number
// too, which names no port.
std::string callerDeviceName(const std::string& portName);

// Opens the caller's output device for writing: the empty name and exactly
// "COM0" give the standard output. A serial port name gives its device,
// which must exist (a port is never created as a file) and which another
// program may not hold for itself (Windows gives a port to one program at a
// time, and a POSIX program may claim a terminal alone: a port the BBS still
// holds is error 5 naming it, at once); a port without a device is error 2
// naming the variable to set. COM10 to COM256 are found as COM5 to COM9
// are (their variable, or the host's own device: \\.\COM10 on Windows,
// none on Linux); a larger number is error 2. Any other name is created as
// a file by that name in the current directory, never through a link there
// (error 5), and a line on standard error says that the caller's screen
// goes to a file. A name that holds a path ("/", "\" or ":", or is "." or
// "..") is refused with error 5, so that a drop file cannot send the
// caller's statistics elsewhere. A failure is the run-time error.
TextWriter openCallerDevice(const std::string& deviceName, const SerialPortDevices& ports);

}  // namespace tallix
