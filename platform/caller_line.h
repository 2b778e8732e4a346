// The caller's connection as BBS software of today hands it to a door: an
// open handle that the door inherited, named in the drop file DOOR32.SYS
// beside its comm type. A serial line is a terminal (a file descriptor on
// POSIX, a Win32 HANDLE of a comm port on Windows); a telnet line is a
// socket (a file descriptor, or a Winsock SOCKET), whose data stream sends
// a byte 255 (telnet's IAC) twice.
//
// The door only writes the screen to the handle and, on a telnet line,
// reads what the caller types during its pause. It never closes the
// handle, shuts the socket down, makes it blocking or non-blocking, or
// changes a setting of the port: the BBS takes the caller back on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tallix {

// Line 1 of DOOR32.SYS.
enum class CommType { kLocal = 0, kSerial = 1, kTelnet = 2 };

struct CallerLine {
  CommType type = CommType::kLocal;
  std::int64_t handle = 0;  // line 2 of DOOR32.SYS
};

// The largest handle the host can hand a door: a descriptor is an int on
// POSIX; a HANDLE or SOCKET value has 32 significant bits on Windows.
std::int64_t largestCallerHandle();

// How errors name the line: "handle 7 (comm type 2, telnet)".
std::string callerLineName(const CallerLine& line);

// The telnet data stream of `bytes`: every byte 255 twice, nothing else
// changed.
std::string telnetData(std::string_view bytes);

// Ends the run with error 5, naming the handle and the comm type, unless
// the handle is open and of the kind its comm type says: a socket for
// telnet (on Windows once Winsock is started), a terminal for serial (on
// Windows a character device with a comm state).
void checkCallerLine(const CallerLine& line);

// Sends all of `data` on a serial or telnet line as it stands (telnet's
// doubling is the caller's): a send that takes part of it goes on with the
// rest, and a socket that the BBS made non-blocking is waited on. False,
// with `error` set, when the caller has gone: never a signal.
bool sendOnCallerLine(const CallerLine& line, std::string_view data, std::error_code& error);

// The door's pause on a telnet line: waits `length`, reading what the
// caller types as it comes and dropping it, so that it does not reach the
// BBS's next prompt. Ends early when the caller has gone (a read of 0
// bytes, or an error).
void pauseOnTelnetLine(const CallerLine& line, std::chrono::milliseconds length);

}  // namespace tallix
