#include "reports/security_levels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/common/display_file.h"
#include "reports/common/display_skeleton.h"
#include "reports/common/frame_rule.h"
#include "reports/common/packed_rows.h"
#include "reports/common/sort_codes.h"
#include "shared/database_files.h"
#include "shared/dates.h"
#include "shared/list_file.h"
#include "shared/packed_text.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// A level first met when the table is full is not counted anywhere.
constexpr std::size_t kLevelRows = 31;
static_assert(kLevelRows <= PackedRowIndex::kMaxRows);
constexpr std::array<std::size_t, 13> kCellWidths{10, 5, 5, 4, 4, 4, 4, 4, 4, 4, 5, 4, 8};

struct SecurityLevelRow {
  std::string level;  // the stored ten-character field, left-aligned
  ActivityCounts counts;
};

struct SecurityLevelTable {
  std::vector<SecurityLevelRow> rows;  // in order of first appearance until sorted
  // While counting, the rows by their level packed (packText).
  PackedRowIndex index;
  ActivityCounts totals;
};

Column levelColumn(DatabaseFileKind file) {
  switch (file) {
    case DatabaseFileKind::downloads: return downloadColumns::securityLevel;
    case DatabaseFileKind::uploads: return uploadColumns::securityLevel;
    case DatabaseFileKind::doors: return doorColumns::securityLevel;
    case DatabaseFileKind::calls: return callColumns::securityLevel;
    case DatabaseFileKind::messages: return messageColumns::securityLevel;
  }
  return callColumns::securityLevel;
}

void countRecord(ActivityCounts& counts, DatabaseFileKind file, std::string_view line) {
  switch (file) {
    case DatabaseFileKind::downloads: ++counts.downloads; return;
    case DatabaseFileKind::uploads: ++counts.uploads; return;
    case DatabaseFileKind::doors: ++counts.doorRuns; return;
    case DatabaseFileKind::messages: ++counts.messages; return;
    case DatabaseFileKind::calls: countCall(counts, line); return;
  }
}

// The row of a level: the first one holding it, a new one while there is
// room, or none.
SecurityLevelRow* rowOf(SecurityLevelTable& table, std::string_view level, const PackedText& key) {
  const std::size_t found = table.index.find(key);
  if (found != PackedRowIndex::kNoRow) return &table.rows[found];
  if (table.rows.size() == kLevelRows) return nullptr;
  table.index.add(key);
  return &table.rows.emplace_back(SecurityLevelRow{std::string(level), {}});
}

// The files the job reads, in order, each with its progress line. Only the
// calls date the title, and the first call of the period dates it even
// when its level is excluded or finds no row.
struct LevelPass {
  DatabaseFileKind file;
  const char* progress;
  Dating dating;
};
constexpr LevelPass kPasses[] = {
    {DatabaseFileKind::downloads, "reading downloads...", Dating::none},
    {DatabaseFileKind::uploads, "reading uploads...", Dating::none},
    {DatabaseFileKind::doors, "reading doors...", Dating::none},
    {DatabaseFileKind::calls, "reading calls...", Dating::title},
    {DatabaseFileKind::messages, "reading messages...", Dating::none},
};

void countPass(DisplayRun& run, const LevelPass& pass, const std::vector<PackedText>& excluded,
               SecurityLevelTable& table) {
  const DatabaseFileKind file = pass.file;
  forEachRecordInPeriod(run, databasePath(run.configuration, file), pass.dating, [&](std::string_view record) {
    const std::string_view level = takeField(record, levelColumn(file));
    const PackedText key = packText(level);
    const bool isExcluded =
        !excluded.empty() && std::find(excluded.begin(), excluded.end(), key) != excluded.end();
    if (isExcluded) return;
    if (SecurityLevelRow* row = rowOf(table, level, key)) countRecord(row->counts, file, record);
  });
}

using SortKey = std::int64_t (*)(const ActivityCounts&);

// What each of kSecuritySortCodes sorts by, in its order; the empty code,
// the last, sorts by level instead.
constexpr std::array<SortKey, kSecuritySortCodes.size()> kSortKeys{
    [](const ActivityCounts& c) { return c.downloads; },
    [](const ActivityCounts& c) { return c.uploads; },
    [](const ActivityCounts& c) { return c.fastLogins; },
    [](const ActivityCounts& c) { return c.newFileScans; },
    [](const ActivityCounts& c) { return c.packetUploads; },
    [](const ActivityCounts& c) { return c.packetDownloads; },
    [](const ActivityCounts& c) { return c.sysopPages; },
    [](const ActivityCounts& c) { return c.messages; },
    [](const ActivityCounts& c) { return c.doorRuns; },
    [](const ActivityCounts& c) { return c.calls; },
    averageMinutes,
    [](const ActivityCounts& c) { return c.totalMinutes; },
    nullptr,
};
static_assert(kSecuritySortCodes.back().empty() && kSortKeys.back() == nullptr);

// Sorted stably, as a bubble sort that never exchanges equal keys leaves
// the rows: ties keep their order of first appearance.
void sortLevels(SecurityLevelTable& table, const std::string& sortCode) {
  const std::size_t place = sortCodePlace(kSecuritySortCodes, sortCode);
  if (place == kSecuritySortCodes.size()) return;
  const SortKey key = kSortKeys[place];
  const bool byLevel = key == nullptr;
  // Row a stands before row b when it must: the smaller level, or the
  // larger count.
  std::stable_sort(table.rows.begin(), table.rows.end(),
                   [&](const SecurityLevelRow& a, const SecurityLevelRow& b) {
                     return byLevel ? a.level < b.level : key(a.counts) > key(b.counts);
                   });
}

void writeDisplay(TextWriter& out, const DisplayRun& run, const std::string& shownToText,
                  const SecurityLevelTable& table) {
  const ColourSet& c = run.colours;
  const auto& h = c.headingColour;
  writeHeader(out, run, "Security Level statistics for the period from ", shownToText, topRule(kCellWidths));
  out.writeLine(tableRow(c, {{h[0], " Security "},
                             {h[1], " down"},
                             {h[2], "  up "},
                             {h[3], "fast"},
                             {h[4], " new"},
                             {h[5], " TC "},
                             {h[0], " TC "},
                             {h[1], "page"},
                             {h[2], "msgs"},
                             {h[3], "door"},
                             {h[4], "total"},
                             {h[5], " avg"},
                             {h[0], "  total "}}));
  out.writeLine(tableRow(c, {{h[0], "  Level   "},
                             {h[1], " load"},
                             {h[2], " load"},
                             {h[3], " log"},
                             {h[4], "file"},
                             {h[5], " up "},
                             {h[0], "down"},
                             {h[1], "    "},
                             {h[2], "    "},
                             {h[3], " use"},
                             {h[4], "calls"},
                             {h[5], "mins"},
                             {h[0], "  time  "}}));
  writeFrameLine(out, c, separatorRule(kCellWidths));
  for (const SecurityLevelRow& row : table.rows) out.writeLine(levelValueRow(c, row.level, row.counts));
  writeFrameLine(out, c, separatorRule(kCellWidths));
  out.writeLine(levelValueRow(c, "  Totals  ", table.totals));
  writeFooter(out, c, bottomRule(kCellWidths));
}

}  // namespace

std::string levelValueRow(const ColourSet& c, const std::string& firstCell, const ActivityCounts& counts) {
  const auto& d = c.dataColour;
  return tableRow(c, {{d[0], field(firstCell, 10)},
                      {d[1], field(counts.downloads, 5)},
                      {d[2], field(counts.uploads, 5)},
                      {d[3], field(counts.fastLogins, 4)},
                      {d[4], field(counts.newFileScans, 4)},
                      {d[5], field(counts.packetUploads, 4)},
                      {d[0], field(counts.packetDownloads, 4)},
                      {d[1], field(counts.sysopPages, 4)},
                      {d[2], field(counts.messages, 4)},
                      {d[3], field(counts.doorRuns, 4)},
                      {d[4], field(counts.calls, 5)},
                      {d[5], field(averageMinutes(counts), 4)},
                      {d[0], field(formatMinutes(counts.totalMinutes), 8)}});
}

void buildSecurityLevelDisplay(const std::string& configFileName, const ReportPeriod& period,
                               const std::string& sortCode) {
  consoleWriteLine("building security stats...");
  consoleWriteLine("reading data files...");
  DisplayRun run = startDisplayRun(configFileName, period);
  const Configuration& config = run.configuration;
  SecurityLevelTable table;
  table.rows.reserve(kLevelRows);
  TextWriter out = createDisplayFile(config, &Configuration::securityDisplayPath, configFileName);
  // The levels of "EXCLUDE.SEC" are left out of the table.
  std::vector<PackedText> excluded;
  for (const std::string& entry :
       readListFile(config.dataPath + kLevelExclusionsName, callColumns::securityLevel.width, EntryAlignment::left))
    excluded.push_back(packText(entry));

  std::string shownToText;
  for (const LevelPass& pass : kPasses) {
    consoleWriteLine(pass.progress);
    countPass(run, pass, excluded, table);
    // The end date is that of the last line of calls.tlx, whatever the
    // messages after it hold.
    if (pass.file == DatabaseFileKind::calls) shownToText = shownTo(run);
  }

  consoleWriteLine("sorting...");
  sortLevels(table, sortCode);
  for (const SecurityLevelRow& row : table.rows) addCounts(table.totals, row.counts);
  endDatabaseReading(run.database);

  consoleWriteLine("writing output file...");
  writeDisplay(out, run, shownToText, table);
  out.close();
}

}  // namespace tallix
