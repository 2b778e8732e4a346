/*
 * Gives framed displays their common start and their header, row and footer lines. startDisplayRun
 * fills the DisplayRun, and writeHeader takes the start date shown from it, so the header has to
 * wait until the database passes have set that date.
 */
#include "reports/common/display_skeleton.h"

#include "shared/dates.h"
#include "database/records.h"

namespace tallix {

DisplayRun startDisplayRun(const std::string& configFileName, const ReportPeriod& period) {
  DisplayRun run;
  run.configuration = readConfiguration(configFileName);
  // The colour file is found through dataPath, so the configuration must be read first.
  run.colours = readColourFile(run.configuration.dataPath);
  writeRefusedDateLine(period);
  run.startDate = period.startDate;
  run.database = beginDatabaseReading(run.configuration);
  return run;
}

void writeHeader(TextWriter& out, const DisplayRun& run, const std::string& title,
                 const std::string& shownToText, const std::string& topFrameLine) {
  const ColourSet& colours = run.colours;
  out.writeLine(colours.openingText);
  out.writeLine(colours.titleColour + title + run.shownFrom + " to " + shownToText);
  // The "Prepared by" line carries the colour string alone.
  out.writeLine(colours.preparedColour);
  writeFrameLine(out, colours, topFrameLine);
}

void writeFrameLine(TextWriter& out, const ColourSet& colours, const std::string& frameLine) {
  out.writeLine(colours.frameColour + frameLine);
}

std::string tableRow(const ColourSet& colours, std::initializer_list<Cell> cells) {
  std::string row;
  for (const Cell& cell : cells) {
    // The cell's colour string must follow the bar, because frameBar starts with the frame's own.
    // Two cells give three bars.
    row += colours.frameBar;
    row += cell.colour;
    row += cell.text;
  }
  row += colours.frameBar;
  return row;
}

void writeFooter(TextWriter& out, const ColourSet& colours, const std::string& bottomFrameLine) {
  writeFrameLine(out, colours, bottomFrameLine);
  out.writeLine(colours.closingText);
}

}  // namespace tallix
