#include "reports/area_statistics.h"

#include <array>
#include <string>

#include "platform/console.h"
#include "reports/common/display_file.h"
#include "reports/common/display_skeleton.h"
#include "reports/common/frame_rule.h"
#include "reports/common/rankings.h"
#include "reports/common/tally_table.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kCapacity = 3000;
constexpr std::size_t kAreaWidth = 4;
constexpr std::size_t kCountWidth = 4;
constexpr std::size_t kBoxesPerLine = 6;
// A box: an area and its count.
constexpr std::array<std::size_t, 2> kBoxWidths{kAreaWidth, kCountWidth};

// One box of a heading line: its two texts between bars, then two blanks.
std::string headingBox(const char* area, const char* count) {
  const std::string bar(1, box::kVertical);
  return bar + area + bar + count + bar + "  ";
}

std::string sixTimes(const std::string& box) {
  std::string line;
  for (std::size_t b = 0; b < kBoxesPerLine; ++b) line += box;
  return line;
}

// The entries in table order, six boxes to a line, at least one line; the
// boxes of a line that is not full are empty, with a count of 0.
void writeBoxLines(TextWriter& out, const TallyTable& table) {
  std::size_t first = 1;
  do {
    std::string line;
    for (std::size_t b = 0; b < kBoxesPerLine; ++b) {
      if (b > 0) line += ' ';
      line += box::kVertical;
      line += field(table.key(first + b), kAreaWidth);
      line += box::kVertical;
      line += field(table.count(first + b), kCountWidth);
      line += box::kVertical;
      line += ' ';
    }
    out.writeLine(line);
    first += kBoxesPerLine;
  } while (first <= table.size());
}

// A table's top line, its two heading lines (each one box, six times) and
// separator, then its box lines. Its bottom line is left to the caller: the
// last one of the file has no line end.
void writeAreaTable(TextWriter& out, const std::string& headingBox1,
                    const std::string& headingBox2, const TallyTable& table) {
  out.writeLine(sixTimes(topRule(kBoxWidths) + "  "));
  out.writeLine(sixTimes(headingBox1));
  out.writeLine(sixTimes(headingBox2));
  out.writeLine(sixTimes(separatorRule(kBoxWidths) + "  "));
  writeBoxLines(out, table);
}

}  // namespace

void buildAreaStatisticsDisplay(const std::string& configFileName, const ReportPeriod& period,
                                const std::string& /*thirdText*/) {
  consoleWriteLine("preparing file and message area statistics...");
  consoleWriteLine("reading database...");
  TallyTable messageAreas(kCapacity, kAreaWidth);
  TallyTable fileAreas(kCapacity, kAreaWidth);
  DisplayRun run = startDisplayRun(configFileName, period);
  TextWriter out = createDisplayFile(run.configuration, &Configuration::areaStatsDisplayPath, configFileName);

  // The download pass dates the title anew, so the start date shown is
  // that of the first download counted, or, failing that, of the first
  // message.
  const Configuration& configuration = run.configuration;
  tallyDatabaseFile(run, messageAreas, configuration.messagesPath, messageColumns::messageArea,
                    "sorting messages...");
  tallyDatabaseFile(run, fileAreas, configuration.downloadPath, downloadColumns::area, "sorting files...");
  endDatabaseReading(run.database);

  consoleWriteLine("writing output file...");
  const std::string shownPeriod = run.shownFrom + " to " + shownTo(run);
  const std::string bottom = sixTimes(bottomRule(kBoxWidths) + "  ");

  out.writeLine(" Top files downloaded for the period from " + shownPeriod);
  out.writeLine(" ");
  writeAreaTable(out, headingBox("File", "  # "), headingBox("Area", " DL "), fileAreas);
  out.writeLine(bottom);

  out.writeLine("  Top messages entered for the period from " + shownPeriod);
  writeAreaTable(out, headingBox(" Msg", "  # "), headingBox("Area", " msg"), messageAreas);
  // The last line of the file has no line end.
  out.write(bottom);
  out.close();
}

}  // namespace tallix
