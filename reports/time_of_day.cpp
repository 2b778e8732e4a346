#include "reports/time_of_day.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/common/display_file.h"
#include "reports/common/display_skeleton.h"
#include "reports/common/frame_rule.h"
#include "shared/database_files.h"
#include "shared/numbers.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr int kHours = 24;

// The ten columns, in display order.
enum HourColumn : std::size_t {
  kCalls,
  kDoors,
  kMessages,
  kUploads,
  kDownloads,
  kSysopPages,
  kFastLogins,
  kNewFileScans,
  kPacketUploads,
  kPacketDownloads,
  kHourColumns
};

// Counts are kept in 64 bits, so a busy database never wraps a total.
using HourRow = std::array<std::int64_t, kHourColumns>;

struct HourTable {
  std::array<HourRow, kHours> hours{};
  HourRow totals{};
};

constexpr std::array<std::size_t, 11> kCellWidths{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
constexpr std::size_t kCountWidth = 5;

// The hour part of a record's time, columns 9 and 10, as a whole number. A
// record whose hour is no number from 0 to 23 has no row and is skipped.
std::optional<int> recordHour(std::string_view line) {
  return parseWholeNumber<int>(takeField(line, Column{kTimeColumn.first, 2}), 0, kHours - 1);
}

// The files the job counts, in order, each into a column of the hour rows.
// Only the calls date the title, and they are counted last.
struct HourPass {
  DatabaseFileKind file;
  HourColumn column;
  Dating dating;
};
constexpr HourPass kPasses[] = {
    {DatabaseFileKind::downloads, kDownloads, Dating::none},
    {DatabaseFileKind::uploads, kUploads, Dating::none},
    {DatabaseFileKind::doors, kDoors, Dating::none},
    {DatabaseFileKind::messages, kMessages, Dating::none},
    {DatabaseFileKind::calls, kCalls, Dating::title},
};

// Adds every record of the period in `file` to its hour row; a call also
// counts its flags there.
void countPass(DisplayRun& run, TextReader& file, const HourPass& pass, HourTable& table) {
  const bool calls = pass.file == DatabaseFileKind::calls;
  forEachRecordInPeriod(run, file, pass.dating, [&](std::string_view record) {
    // A record without a valid hour has no row, and is not taken.
    const auto hour = recordHour(record);
    if (!hour) return false;
    HourRow& row = table.hours[static_cast<std::size_t>(*hour)];
    ++row[pass.column];
    if (calls) {
      const CallFlags flags = callFlags(record);
      row[kFastLogins] += flags.fastLogin;
      row[kNewFileScans] += flags.newFilesScan;
      row[kPacketUploads] += flags.packetUpload;
      row[kPacketDownloads] += flags.packetDownload;
      row[kSysopPages] += flags.sysopPaged;
    }
    return true;
  });
}

std::string hourLabel(const ColourSet& colours, int hour) {
  if (hour == 0) return colours.headingColour[0] + "12 AM";
  if (hour == 12) return colours.headingColour[0] + " Noon";
  if (hour < 12) return colours.headingColour[1] + field(hour, 2) + colours.headingColour[2] + " AM";
  return colours.headingColour[3] + field(hour - 12, 2) + colours.headingColour[4] + " PM";
}

std::string countsRow(const ColourSet& colours, const std::string& firstCell, const HourRow& counts,
                      const std::string& countColour) {
  std::string row = colours.frameBar + firstCell;
  for (std::int64_t count : counts) row += colours.frameBar + countColour + field(count, kCountWidth);
  return row + colours.frameBar;
}

void writeDisplay(TextWriter& out, const DisplayRun& run, const HourTable& table) {
  const ColourSet& c = run.colours;
  const auto& h = c.headingColour;
  writeHeader(out, run, "Time of Day statistics for the period from ", shownTo(run), topRule(kCellWidths));
  out.writeLine(tableRow(c, {{h[0], "  HR "},
                             {h[1], "calls"},
                             {h[2], "doors"},
                             {h[3], " msgs"},
                             {h[4], "  up "},
                             {h[5], " down"},
                             {h[0], "pages"},
                             {h[1], " fast"},
                             {h[2], " new "},
                             {h[3], "TC up"},
                             {h[4], "TC dn"}}));
  // The first four cells of the second heading line are empty and drawn in
  // the frame colour.
  const std::string emptyCell = std::string(1, box::kVertical) + "     ";
  out.writeLine(c.frameColour + emptyCell + emptyCell + emptyCell + emptyCell + box::kVertical + h[4] + "loads" +
                tableRow(c, {{h[5], "loads"},
                             {h[0], "     "},
                             {h[1], "login"},
                             {h[2], "files"},
                             {h[3], "loads"},
                             {h[4], "loads"}}));
  writeFrameLine(out, c, separatorRule(kCellWidths));
  for (int hour = 0; hour < kHours; ++hour)
    out.writeLine(countsRow(c, hourLabel(c, hour), table.hours[static_cast<std::size_t>(hour)], c.dataColour[0]));
  writeFrameLine(out, c, separatorRule(kCellWidths));
  out.writeLine(countsRow(c, h[2] + "Total", table.totals, c.dataColour[1]));
  writeFooter(out, c, bottomRule(kCellWidths));
}

}  // namespace

void buildTimeOfDayDisplay(const std::string& configFileName, const ReportPeriod& period) {
  consoleWriteLine("preparing time of day statistics...");
  consoleWriteLine("reading statistics...");
  HourTable table;
  DisplayRun run = startDisplayRun(configFileName, period);
  const Configuration& config = run.configuration;

  std::vector<TextReader> files;
  for (DatabaseFileKind file : kAllDatabaseFiles) files.push_back(openDatabaseFile(run.database, databasePath(config, file)));
  TextWriter out = createDisplayFile(config, &Configuration::timeOfDayDisplayPath, configFileName);

  for (const HourPass& pass : kPasses) countPass(run, files[indexOf(pass.file)], pass, table);
  for (TextReader& file : files) file.close();
  endDatabaseReading(run.database);

  for (const HourRow& row : table.hours)
    for (std::size_t column = 0; column < kHourColumns; ++column) table.totals[column] += row[column];

  consoleWriteLine("writing output file...");
  writeDisplay(out, run, table);
  out.close();
}

}  // namespace tallix
