#include "reports/time_of_day.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/display_file.h"
#include "reports/display_skeleton.h"
#include "reports/frame_rule.h"
#include "shared/records.h"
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
  const std::string_view text = takeField(line, Column{kTimeColumn.first, 2});
  // Two digits, as the import writes every hour; anything else takes the
  // whole-number rule.
  if (text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9') {
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    if (hour < kHours) return hour;
    return std::nullopt;
  }
  const auto hour = parseWholeNumber(text, 0, kHours - 1);
  if (!hour) return std::nullopt;
  return static_cast<int>(*hour);
}

// Adds every record of the period in `file` to one column of its hour row.
void countFile(DisplayRun& run, TextReader& file, HourTable& table, HourColumn column) {
  forEachRecordInPeriod(run, file, [&](std::string_view record) {
    if (auto hour = recordHour(record)) ++table.hours[static_cast<std::size_t>(*hour)][column];
    return false;  // only calls date the title
  });
}

// The calls pass also sets the title's start date: only calls count for it.
void countCalls(DisplayRun& run, TextReader& file, HourTable& table) {
  armFirstRecord(run);
  forEachRecordInPeriod(run, file, [&](std::string_view record) {
    auto hour = recordHour(record);
    if (!hour) return false;
    HourRow& row = table.hours[static_cast<std::size_t>(*hour)];
    ++row[kCalls];
    const CallFlags flags = callFlags(record);
    row[kFastLogins] += flags.fastLogin;
    row[kNewFileScans] += flags.newFilesScan;
    row[kPacketUploads] += flags.packetUpload;
    row[kPacketDownloads] += flags.packetDownload;
    row[kSysopPages] += flags.sysopPaged;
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

void buildTimeOfDayDisplay(const std::string& configFileName, const std::string& periodText) {
  consoleWriteLine("preparing time of day statistics...");
  consoleWriteLine("reading statistics...");
  HourTable table;
  DisplayRun run = startDisplayRun(configFileName, periodText);
  const Configuration& config = run.configuration;

  TextReader downloads = TextReader::open(config.downloadPath);
  TextReader uploads = TextReader::open(config.uploadPath);
  TextReader doors = TextReader::open(config.doorsPath);
  TextReader calls = TextReader::open(config.callsPath);
  TextReader messages = TextReader::open(config.messagesPath);
  TextWriter out = createDisplayFile(config.timeOfDayDisplayPath);

  countFile(run, downloads, table, kDownloads);
  countFile(run, uploads, table, kUploads);
  countFile(run, doors, table, kDoors);
  countFile(run, messages, table, kMessages);
  countCalls(run, calls, table);

  for (const HourRow& row : table.hours)
    for (std::size_t column = 0; column < kHourColumns; ++column) table.totals[column] += row[column];

  consoleWriteLine("writing output file...");
  writeDisplay(out, run, table);
  downloads.close();
  uploads.close();
  doors.close();
  calls.close();
  messages.close();
  out.close();
}

}  // namespace tallix
