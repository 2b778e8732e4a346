// DOOR32.SYS, the drop file of 32-bit doors: one field a line, of which the
// door reads three. Line 1 is the comm type (0 local, 1 serial, 2 telnet),
// line 2 the handle of the caller's line that the door inherited, line 6
// the user's real name; the others (baud rate, the BBS's name, the user's
// record number and handle, security level, time left, emulation, node)
// are the BBS's.
#pragma once

#include <string>

#include "platform/caller_line.h"

namespace tallix {

// The drop file's bare name, found in any case (BBS software on Linux
// writes door32.sys).
inline constexpr const char* kDoor32DropFile = "DOOR32.SYS";

struct Door32DropFile {
  CallerLine line;
  std::string realName;  // line 6, at most 20 characters; empty when missing
};

// Reads the drop file `fileName`. A file of fewer than two lines, or a
// line 1 or 2 that is no whole number in its range (a comm type other than
// 0, 1 or 2 included), is error 100 naming the file and the line.
Door32DropFile readDoor32DropFile(const std::string& fileName);

}  // namespace tallix
