// What every framed display job shares: its start (configuration, colours,
// period), reading database lines through one line buffer with the period
// filter and the first-record date, and writing the header, framed rows and
// footer.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "reports/colour_file.h"
#include "shared/configuration.h"

namespace tallix {

// The state of one display job while it reads and writes.
struct DisplayRun {
  Configuration configuration;
  ColourSet colours;
  // The most recently read database line, counted or not; the title's end
  // date is taken from it.
  std::string lineBuffer;
  // The date (shown form) of the first record counted since the flag was
  // last armed; empty when none was.
  std::string shownFrom;
  bool firstRecordArmed = false;
};

// Reads the configuration, then the colour file from its dataPath, then
// resolves the period text into reportPeriod().startDate. The line buffer
// and shownFrom start empty.
DisplayRun startDisplayRun(const std::string& configFileName, const std::string& periodText);

// Reads the next line of a database file into the line buffer (up to 100
// characters). Returns false at the end of the file.
bool readDatabaseLine(DisplayRun& run, TextReader& file);

// Whether the line buffer passes the period filter.
bool lineInPeriod(const DisplayRun& run);

// Arms the first-record flag at the start of a reading pass.
void armFirstRecord(DisplayRun& run);
// Called for each record counted: the first one after the flag was armed
// sets shownFrom from the line buffer's date.
void noteCounted(DisplayRun& run);

// The shown form of the line buffer's date: "/" when no line was read.
std::string shownTo(const DisplayRun& run);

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
