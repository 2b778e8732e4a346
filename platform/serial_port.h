// The caller's connection as the door program reaches it: DOS names its
// serial ports COM1 to COM4, the host has devices for them (/dev/ttyS0 to
// /dev/ttyS3 on Linux, \\.\COM1 to \\.\COM4 on Windows, or what
// CALLVIEW_COM1 to CALLVIEW_COM4 name), and
// "COM0" is the BBS's word for a caller at its own keyboard, reached through
// standard output.
//
// The port is written as a text file, lines ended by CR LF; speed, handshake
// and carrier stay as the BBS set up the port.
#pragma once

#include <array>
#include <string>

#include "platform/text_file.h"

namespace tallix {

// The host devices of COM1 to COM4, in that order.
using SerialPortDevices = std::array<std::string, 4>;

// The environment variable CALLVIEW_COM1 to CALLVIEW_COM4 names the device
// of its port (a USB adapter, a virtual port); a port without one, or with
// an empty one, is /dev/ttyS0 to /dev/ttyS3 (\\.\COM1 to \\.\COM4 on
// Windows).
SerialPortDevices hostSerialPorts();

// The host path of a DOS serial port name, COM1 to COM4 in any case; empty
// for any other name.
std::string serialPortDevice(const std::string& deviceName, const SerialPortDevices& ports);

// Opens the caller's output device for writing: the empty name and exactly
// "COM0" give the standard output; COM1 to COM4 (any case) their device,
// which must exist (a port is never created as a file) and which another
// program may not hold for itself (Windows gives a port to one program at a
// time, and a POSIX program may claim a terminal alone: a port the BBS still
// holds is error 5 naming it, at once); any other name is
// created as a file by that name in the current directory. A name that
// holds a path ("/", "\" or ":", or is "." or "..") is refused with error 5,
// so that a drop file cannot send the caller's statistics elsewhere. A
// failure is the run-time error.
TextWriter openCallerDevice(const std::string& deviceName, const SerialPortDevices& ports);

}  // namespace tallix
