#include "callview/caller_statistics_door.h"

#include <optional>

#include "callview/door32_drop_file.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"

namespace tallix {
namespace {

constexpr std::size_t kDropNameWidth = 20;
constexpr std::size_t kPortNameWidth = 10;
constexpr const char* kUserInfo = "USERINFO.DAT";
constexpr const char* kDoorSys = "DOOR.SYS";

// The first line of a drop file, empty when the file is empty.
std::string firstLine(const std::string& fileName, std::size_t width) {
  TextReader file = TextReader::open(fileName);
  std::string line;
  file.readLine(line, width);
  file.close();
  return line;
}

// Whether DOOR32.SYS names the caller's line: it does when asked for, and
// where there is no DOOR.SYS; otherwise DOOR.SYS decides, as for a board
// that writes every drop file for every door.
bool usesDoor32(const DoorSettings& settings) {
  const bool door32 = fileExists(kDoor32DropFile);
  if (settings.door32 && !door32)
    failRun(kFileNotFound, "open", kDoor32DropFile, "--door32 asks for it, but there is none here");
  return settings.door32 || (door32 && !fileExists(kDoorSys));
}

// The caller's output by the first line of DOOR.SYS.
TextWriter openDoorSysDevice(const DoorSettings& settings) {
  const std::string portName = firstLine(kDoorSys, kPortNameWidth);
  // Blanks would be a file of that name: no BBS means it.
  if (!portName.empty() && portName.find_first_not_of(' ') == std::string::npos)
    failRun(kAccessDenied, "use", kDoorSys, "line 1, the port, holds blanks only");
  return openCallerDevice(callerDeviceName(portName), settings.serialPorts);
}

// The caller's output by DOOR32.SYS's comm type.
TextWriter openDoor32Line(const CallerLine& line) {
  if (line.type == CommType::kLocal) return TextWriter::standardOutput();
  checkCallerLine(line);
  return TextWriter::onCallerLine(line);
}

}  // namespace

void writeDoorStatistics(TextWriter& out, const std::string& name, const CallerTotals& totals) {
  out.writeLine("Statistics for " + name);
  out.writeLine("");
  out.writeLine(callerTotalsHeading());
  out.writeLine(callerTotalsLine(totals, std::to_string(totals.totalMinutes)));
}

void runCallerStatisticsDoor(const DoorSettings& settings) {
  localScreenWriteLine("preparing individual caller display file...");
  localScreenWriteLine("reading statistics...");
  const Configuration configuration = readConfiguration(settings.configFileName);
  CallerTotals totals;

  std::optional<Door32DropFile> door32;
  if (usesDoor32(settings)) door32 = readDoor32DropFile(kDoor32DropFile);
  // USERINFO.DAT names the caller whenever it is there.
  std::string name = door32 && !fileExists(kUserInfo) ? door32->realName : firstLine(kUserInfo, kDropNameWidth);
  TextWriter out = door32 ? openDoor32Line(door32->line) : openDoorSysDevice(settings);
  // The caller's screen goes out once the lock is let go: at 2,400 bps a
  // long list of transfers takes minutes, which no import should wait for.
  out.holdUntilClose();

  // Every record counts, whatever its date.
  PeriodReading reading;
  reading.database = beginDatabaseReading(configuration);
  countCallerCalls(configuration, reading, name, totals);
  countCallerRecords(configuration, name, totals, reading);

  writeDoorStatistics(out, name, totals);

  localScreenWriteLine("reading uploads and downloads...");
  writeCallerListings(out, configuration, reading.database, name);
  // Writers need not wait for the modem line, nor for the caller's pause.
  endDatabaseReading(reading.database);
  out.close();

  // What a telnet caller types meanwhile is his, not the BBS's next
  // prompt's.
  if (door32 && door32->line.type == CommType::kTelnet)
    pauseOnTelnetLine(door32->line, settings.pause);
  else
    currentHost().pause(settings.pause);
}

}  // namespace tallix
