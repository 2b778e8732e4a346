// The callview door: finds the online caller in the BBS's drop files, tallies
// the caller's records over the whole database and sends the caller's
// statistics and transfers to the caller's port, or to the line that
// DOOR32.SYS names. Progress lines go to the local screen, never to the
// caller.
#pragma once

#include <chrono>
#include <string>

#include "platform/serial_port.h"
#include "platform/text_file.h"
#include "reports/common/caller_statistics.h"

namespace tallix {

struct DoorSettings {
  std::string configFileName;  // empty: the configuration reader's default
  SerialPortDevices serialPorts = hostSerialPorts();
  // Lets the caller read the screen before the BBS takes the line back.
  std::chrono::milliseconds pause{10000};
  // DOOR32.SYS names the caller's line even where DOOR.SYS stands beside
  // it (--door32).
  bool door32 = false;
};

// One run of the door, in the current directory, where the BBS wrote
// "USERINFO.DAT" (the caller's name) and "DOOR.SYS" (the caller's port) or
// "DOOR32.SYS" (the caller's line, and a name where USERINFO.DAT is
// missing). DOOR.SYS decides when both are there, unless `door32` is set;
// `door32` without DOOR32.SYS is error 2 naming it.
void runCallerStatisticsDoor(const DoorSettings& settings);

// The four statistics lines sent to the caller: the name, an empty line,
// the headings and the totals, the time online in minutes.
void writeDoorStatistics(TextWriter& out, const std::string& name, const CallerTotals& totals);

}  // namespace tallix
