#include "reports/area_statistics.h"

#include <string>

#include "platform/console.h"
#include "reports/display_file.h"
#include "reports/display_skeleton.h"
#include "reports/tally_table.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kCapacity = 3000;
constexpr std::size_t kAreaWidth = 4;
constexpr std::size_t kCountWidth = 4;
constexpr std::size_t kBoxesPerLine = 6;

std::string sixTimes(const std::string& box) {
  std::string line;
  for (std::size_t b = 0; b < kBoxesPerLine; ++b) line += box;
  return line;
}

// Counts one field of every record of the file in the period.
void tallyPass(DisplayRun& run, TallyTable& table, const std::string& path, Column area) {
  TextReader file = TextReader::open(path);
  startTallyPass(table);
  armFirstRecord(run);
  while (readDatabaseLine(run, file)) {
    if (!lineInPeriod(run)) continue;
    noteCounted(run);
    countKey(table, takeField(run.lineBuffer, area));
  }
  sortTallyTable(table);
  file.close();
}

// The entries in table order, six boxes to a line, at least one line; the
// boxes of a line that is not full are empty, with a count of 0.
void writeBoxLines(TextWriter& out, const TallyTable& table) {
  std::size_t first = 1;
  do {
    std::string line;
    for (std::size_t b = 0; b < kBoxesPerLine; ++b) {
      line += b == 0 ? "\xBA" : " \xBA";
      line += field(tallyKey(table, first + b), kAreaWidth);
      line += "\xBA";
      line += field(tallyCount(table, first + b), kCountWidth);
      line += "\xBA ";
    }
    out.writeLine(line);
    first += kBoxesPerLine;
  } while (first <= table.n);
}

}  // namespace

void buildAreaStatisticsDisplay(const std::string& configFileName, const std::string& periodText,
                                const std::string& /*thirdText*/) {
  consoleWriteLine("preparing file and message area statistics...");
  consoleWriteLine("reading database...");
  TallyTable messageAreas = makeTallyTable(kCapacity, kAreaWidth, "sorting messages...");
  TallyTable fileAreas = makeTallyTable(kCapacity, kAreaWidth, "sorting files...");
  DisplayRun run = startDisplayRun(configFileName, periodText);
  TextWriter out = createDisplayFile(run.configuration.areaStatsDisplayPath);

  // The download pass arms the first-record flag again, so the start date
  // shown is that of the first download counted, or, failing that, of the
  // first message.
  tallyPass(run, messageAreas, run.configuration.messagesPath, messageColumns::messageArea);
  tallyPass(run, fileAreas, run.configuration.downloadPath, downloadColumns::area);

  consoleWriteLine("writing output file...");
  const std::string period = run.shownFrom + " to " + shownTo(run);
  const std::string top = sixTimes("\xC9\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xBB  ");
  const std::string middle = sixTimes("\xCC\xCD\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xCD\xB9  ");
  const std::string bottom = sixTimes("\xC8\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xBC  ");

  out.writeLine(" Top files downloaded for the period from " + period);
  out.writeLine(" ");
  out.writeLine(top);
  out.writeLine(sixTimes("\xBA" "File" "\xBA" "  # " "\xBA" "  "));
  out.writeLine(sixTimes("\xBA" "Area" "\xBA" " DL " "\xBA" "  "));
  out.writeLine(middle);
  writeBoxLines(out, fileAreas);
  out.writeLine(bottom);

  out.writeLine("  Top messages entered for the period from " + period);
  out.writeLine(top);
  out.writeLine(sixTimes("\xBA" " Msg" "\xBA" "  # " "\xBA" "  "));
  out.writeLine(sixTimes("\xBA" "Area" "\xBA" " msg" "\xBA" "  "));
  out.writeLine(middle);
  writeBoxLines(out, messageAreas);
  // The last line of the file has no line end.
  out.write(bottom);
  out.close();
}

}  // namespace tallix
