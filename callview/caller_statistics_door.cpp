#include "callview/caller_statistics_door.h"

#include "platform/console.h"
#include "platform/host.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kDropNameWidth = 20;
constexpr std::size_t kPortNameWidth = 10;
constexpr std::size_t kDeviceNameWidth = 4;  // "COM1:" names the device COM1

// The first line of a drop file, empty when the file is empty.
std::string firstLine(const std::string& fileName, std::size_t width) {
  TextReader file = TextReader::open(fileName);
  std::string line;
  file.readLine(line, width);
  file.close();
  return line;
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

  std::string name = firstLine("USERINFO.DAT", kDropNameWidth);
  const std::string portName = firstLine("DOOR.SYS", kPortNameWidth);
  TextWriter out =
      openCallerDevice(bounded(portName, kDeviceNameWidth), settings.serialPorts);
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

  currentHost().pause(settings.pause);
}

}  // namespace tallix
