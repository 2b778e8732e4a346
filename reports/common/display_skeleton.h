// What every framed display job shares: its start (configuration, colours,
// period), reading database lines (records_in_period.h), and writing the
// header, framed rows and footer.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "reports/common/colour_file.h"
#include "database/records_in_period.h"
#include "shared/configuration.h"
#include "shared/dates.h"

namespace tallix {

// The state of one display job while it reads and writes: its
// configuration and colours, and the reading of its database files.
struct DisplayRun : PeriodReading {
  Configuration configuration;
  ColourSet colours;
};

// Reads the configuration, then the colour file from its dataPath, then
// takes the period: a refused date is named on the console, and the start
// date becomes the run's; then begins the reading of the database
// (database_reading.h), which the job ends after its last line read. No
// line is read yet and shownFrom is empty.
DisplayRun startDisplayRun(const std::string& configFileName, const ReportPeriod& period);

// The usual header: openingText; titleColour, the title (ending in "for the
// period from "), shownFrom, " to ", shownTo; preparedColour alone; then
// frameColour and the top frame line.
void writeHeader(TextWriter& out, const DisplayRun& run, const std::string& title,
                 const std::string& shownToText, const std::string& topFrameLine);

// A separator or bottom line: frameColour and the literal line.
void writeFrameLine(TextWriter& out, const ColourSet& colours, const std::string& frameLine);

// One cell of a framed table row: its colour string and its text, already
// laid out in the column's width (see field() in shared/text.h).
struct Cell {
  std::string_view colour;
  std::string text;
};

// A framed row: for each cell frameBar, its colour and its text; then
// frameBar again. Without the line end.
std::string tableRow(const ColourSet& colours, std::initializer_list<Cell> cells);

// The usual footer: frameColour and the bottom frame line, then closingText.
void writeFooter(TextWriter& out, const ColourSet& colours, const std::string& bottomFrameLine);

}  // namespace tallix
