#include "reports/door_usage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/common/display_file.h"
#include "reports/common/display_skeleton.h"
#include "reports/common/frame_rule.h"
#include "reports/common/packed_rows.h"
#include "reports/common/sort_codes.h"
#include "shared/dates.h"
#include "shared/numbers.h"
#include "shared/packed_text.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// A door first met when the table is full is not counted at all.
constexpr std::size_t kDoorRows = 48;
static_assert(kDoorRows <= PackedRowIndex::kMaxRows);
constexpr std::size_t kCellWidth = 10;
constexpr std::array<std::size_t, 4> kCellWidths{kCellWidth, kCellWidth, kCellWidth, kCellWidth};

// The counts and the sum are 64-bit, so that no busy door wraps.
struct DoorRow {
  std::string doorNumber;  // the stored three-character field, right-aligned
  std::int64_t timesUsed = 0;
  std::int64_t totalMinutes = 0;
  std::int64_t averageMinutes = 0;
};

struct DoorTable {
  std::vector<DoorRow> rows;  // in order of first use until sorted
  // While counting, the rows by their door text packed (packText).
  PackedRowIndex index;
  DoorRow totals;
};

void countDoors(DisplayRun& run, TextReader& file, DoorTable& table) {
  forEachRecordInPeriod(run, file, Dating::title, [&](std::string_view record) {
    const std::string_view door = takeField(record, doorColumns::doorNumber);
    const PackedText key = packText(door);
    const std::size_t found = table.index.find(key);
    DoorRow* row = nullptr;
    if (found != PackedRowIndex::kNoRow) {
      row = &table.rows[found];
    } else {
      // The first door of the period dates the title even when the table
      // has no room for it.
      if (table.rows.size() == kDoorRows) return;
      row = &table.rows.emplace_back(DoorRow{std::string(door)});
      table.index.add(key);
    }
    row->totalMinutes += readWholeNumber<std::int16_t>(takeField(record, doorColumns::doorMinutes));
    ++row->timesUsed;
  });
}

std::int64_t averageOf(std::int64_t totalMinutes, std::int64_t times) {
  return times == 0 ? 0 : totalMinutes / times;
}

// What each of kDoorSortCodes sorts by, in its order.
using DoorKey = std::int64_t DoorRow::*;
constexpr std::array<DoorKey, kDoorSortCodes.size()> kSortKeys{&DoorRow::averageMinutes, &DoorRow::totalMinutes,
                                                              &DoorRow::timesUsed};

// Sorted stably, as a bubble sort that never exchanges equal keys leaves
// the rows: ties keep their order of first use.
void sortDoors(DoorTable& table, const std::string& sortCode) {
  std::vector<DoorRow>& rows = table.rows;
  // Every row shows its average, whatever the code.
  for (DoorRow& row : rows) row.averageMinutes = averageOf(row.totalMinutes, row.timesUsed);
  if (sortCode.empty()) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DoorRow& a, const DoorRow& b) { return a.doorNumber < b.doorNumber; });
    return;
  }
  const std::size_t place = sortCodePlace(kDoorSortCodes, sortCode);
  if (place == kDoorSortCodes.size()) return;
  const DoorKey key = kSortKeys[place];
  std::stable_sort(rows.begin(), rows.end(), [key](const DoorRow& a, const DoorRow& b) { return a.*key > b.*key; });
}

void addTotals(DoorTable& table) {
  for (const DoorRow& row : table.rows) {
    table.totals.timesUsed += row.timesUsed;
    table.totals.totalMinutes += row.totalMinutes;
  }
  table.totals.averageMinutes = averageOf(table.totals.totalMinutes, table.totals.timesUsed);
}

void writeDisplay(TextWriter& out, const DisplayRun& run, const std::string& shownToText,
                  const DoorTable& table) {
  const ColourSet& c = run.colours;
  const auto& h = c.headingColour;
  const auto& d = c.dataColour;
  writeHeader(out, run, "Door usage statistics for the period from ", shownToText, topRule(kCellWidths));
  out.writeLine(
      tableRow(c, {{h[0], "   Door   "}, {h[1], "   Times  "}, {h[2], "  average "}, {h[3], "   Total  "}}));
  out.writeLine(
      tableRow(c, {{h[0], "  Number  "}, {h[1], "  entered "}, {h[2], "  minutes "}, {h[3], "   time   "}}));
  writeFrameLine(out, c, separatorRule(kCellWidths));
  for (const DoorRow& row : table.rows)
    out.writeLine(tableRow(c, {{d[0], field(row.doorNumber, kCellWidth)},
                               {d[1], field(row.timesUsed, kCellWidth)},
                               {d[2], field(row.averageMinutes, kCellWidth)},
                               {d[3], field(formatMinutes(row.totalMinutes), kCellWidth)}}));
  writeFrameLine(out, c, separatorRule(kCellWidths));
  const DoorRow& totals = table.totals;
  out.writeLine(tableRow(c, {{h[4], "  Totals  "},
                             {d[4], field(totals.timesUsed, kCellWidth)},
                             {d[5], field(totals.averageMinutes, kCellWidth)},
                             {d[0], field(formatMinutes(totals.totalMinutes), kCellWidth)}}));
  writeFooter(out, c, bottomRule(kCellWidths));
}

}  // namespace

void buildDoorUsageDisplay(const std::string& configFileName, const ReportPeriod& period,
                           const std::string& sortCode) {
  consoleWriteLine("preparing door statistics...");
  DisplayRun run = startDisplayRun(configFileName, period);
  TextWriter out = createDisplayFile(run.configuration, &Configuration::doorsDisplayPath, configFileName);
  DoorTable table;
  table.rows.reserve(kDoorRows);

  TextReader doors = openDatabaseFile(run.database, run.configuration.doorsPath);
  countDoors(run, doors, table);
  doors.close();
  endDatabaseReading(run.database);
  const std::string shownToText = shownTo(run);

  consoleWriteLine("sorting...");
  sortDoors(table, sortCode);
  addTotals(table);

  consoleWriteLine("writing door usage display file...");
  writeDisplay(out, run, shownToText, table);
  out.close();
}

}  // namespace tallix
