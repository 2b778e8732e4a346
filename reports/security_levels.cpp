#include "reports/security_levels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/display_file.h"
#include "reports/display_skeleton.h"
#include "reports/frame_rule.h"
#include "shared/dates.h"
#include "shared/list_file.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// A level first met when the table is full is not counted anywhere.
constexpr std::size_t kLevelRows = 31;
constexpr std::array<std::size_t, 13> kCellWidths{10, 5, 5, 4, 4, 4, 4, 4, 4, 4, 5, 4, 8};

struct SecurityLevelTable {
  std::vector<SecurityLevelRow> rows;  // in order of first appearance until sorted
  SecurityLevelRow totals;
};

enum class Pass { kDownloads, kUploads, kDoors, kCalls, kMessages };

Column levelColumn(Pass pass) {
  switch (pass) {
    case Pass::kDownloads: return downloadColumns::securityLevel;
    case Pass::kUploads: return uploadColumns::securityLevel;
    case Pass::kDoors: return doorColumns::securityLevel;
    case Pass::kCalls: return callColumns::securityLevel;
    case Pass::kMessages: return messageColumns::securityLevel;
  }
  return callColumns::securityLevel;
}

void countRecord(SecurityLevelRow& row, Pass pass, std::string_view line) {
  switch (pass) {
    case Pass::kDownloads: ++row.downloads; return;
    case Pass::kUploads: ++row.uploads; return;
    case Pass::kDoors: ++row.doorRuns; return;
    case Pass::kMessages: ++row.messages; return;
    case Pass::kCalls: countLevelCall(row, line); return;
  }
}

// The row of a level: the first one holding it, a new one while there is
// room, or none.
SecurityLevelRow* rowOf(SecurityLevelTable& table, std::string_view level) {
  for (SecurityLevelRow& row : table.rows)
    if (row.level == level) return &row;
  if (table.rows.size() == kLevelRows) return nullptr;
  return &table.rows.emplace_back(SecurityLevelRow{std::string(level)});
}

void countPass(DisplayRun& run, const std::string& path, Pass pass, const std::vector<std::string>& excluded,
               SecurityLevelTable& table) {
  if (pass == Pass::kCalls) armFirstRecord(run);
  forEachRecordInPeriod(run, path, [&](std::string_view record) {
    const std::string_view level = takeField(record, levelColumn(pass));
    const bool isExcluded = std::find(excluded.begin(), excluded.end(), level) != excluded.end();
    if (!isExcluded) {
      if (SecurityLevelRow* row = rowOf(table, level)) countRecord(*row, pass, record);
    }
    // The first call of the period dates the title, even when its level is
    // excluded or finds no row; only calls date it.
    return pass == Pass::kCalls;
  });
}

// The number a count code sorts by; nullptr for the empty code and for a
// text that is no code. A code is written wholly in upper or wholly in
// lower case.
const std::int64_t SecurityLevelRow::*sortKey(const std::string& sortCode) {
  struct Code {
    const char* upper;
    const char* lower;
    const std::int64_t SecurityLevelRow::*key;
  };
  static constexpr Code kCodes[] = {
      {"DL", "dl", &SecurityLevelRow::downloads},      {"UL", "ul", &SecurityLevelRow::uploads},
      {"FL", "fl", &SecurityLevelRow::fastLogins},     {"NF", "nf", &SecurityLevelRow::newFileScans},
      {"TU", "tu", &SecurityLevelRow::packetUploads},  {"TD", "td", &SecurityLevelRow::packetDownloads},
      {"P", "p", &SecurityLevelRow::sysopPages},       {"M", "m", &SecurityLevelRow::messages},
      {"G", "g", &SecurityLevelRow::doorRuns},         {"TC", "tc", &SecurityLevelRow::calls},
      {"AV", "av", &SecurityLevelRow::averageMinutes}, {"TM", "tm", &SecurityLevelRow::totalMinutes},
  };
  for (const Code& code : kCodes)
    if (sortCode == code.upper || sortCode == code.lower) return code.key;
  return nullptr;
}

// Sorted stably, as a bubble sort that never exchanges equal keys leaves
// the rows: ties keep their order of first appearance.
void sortLevels(SecurityLevelTable& table, const std::string& sortCode) {
  const bool byLevel = sortCode.empty();
  const auto key = sortKey(sortCode);
  if (!byLevel && key == nullptr) return;
  // Row a stands before row b when it must: the smaller level, or the
  // larger count.
  std::stable_sort(table.rows.begin(), table.rows.end(),
                   [&](const SecurityLevelRow& a, const SecurityLevelRow& b) {
                     return byLevel ? a.level < b.level : a.*key > b.*key;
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
  for (const SecurityLevelRow& row : table.rows) out.writeLine(levelValueRow(c, row.level, row));
  writeFrameLine(out, c, separatorRule(kCellWidths));
  out.writeLine(levelValueRow(c, "  Totals  ", table.totals));
  writeFooter(out, c, bottomRule(kCellWidths));
}

}  // namespace

void countLevelCall(SecurityLevelRow& row, std::string_view line) {
  const CallFlags flags = callFlags(line);
  ++row.calls;
  row.fastLogins += flags.fastLogin;
  row.newFileScans += flags.newFilesScan;
  row.packetUploads += flags.packetUpload;
  row.packetDownloads += flags.packetDownload;
  row.sysopPages += flags.sysopPaged;
  row.totalMinutes += readInt16(takeField(line, callColumns::minutes));
  row.averageMinutes = row.totalMinutes / row.calls;
}

SecurityLevelRow levelTotals(const std::vector<SecurityLevelRow>& rows) {
  SecurityLevelRow t;
  for (const SecurityLevelRow& row : rows) {
    t.downloads += row.downloads;
    t.uploads += row.uploads;
    t.fastLogins += row.fastLogins;
    t.newFileScans += row.newFileScans;
    t.packetUploads += row.packetUploads;
    t.packetDownloads += row.packetDownloads;
    t.sysopPages += row.sysopPages;
    t.messages += row.messages;
    t.doorRuns += row.doorRuns;
    t.calls += row.calls;
    t.totalMinutes += row.totalMinutes;
  }
  t.averageMinutes = t.calls == 0 ? 0 : t.totalMinutes / t.calls;
  return t;
}

std::string levelValueRow(const ColourSet& c, const std::string& firstCell, const SecurityLevelRow& row) {
  const auto& d = c.dataColour;
  return tableRow(c, {{d[0], field(firstCell, 10)},
                      {d[1], field(row.downloads, 5)},
                      {d[2], field(row.uploads, 5)},
                      {d[3], field(row.fastLogins, 4)},
                      {d[4], field(row.newFileScans, 4)},
                      {d[5], field(row.packetUploads, 4)},
                      {d[0], field(row.packetDownloads, 4)},
                      {d[1], field(row.sysopPages, 4)},
                      {d[2], field(row.messages, 4)},
                      {d[3], field(row.doorRuns, 4)},
                      {d[4], field(row.calls, 5)},
                      {d[5], field(row.averageMinutes, 4)},
                      {d[0], field(formatMinutes(row.totalMinutes), 8)}});
}

void buildSecurityLevelDisplay(const std::string& configFileName, const std::string& periodText,
                               const std::string& sortCode) {
  consoleWriteLine("building security stats...");
  consoleWriteLine("reading data files...");
  DisplayRun run = startDisplayRun(configFileName, periodText);
  const Configuration& config = run.configuration;
  SecurityLevelTable table;
  table.rows.reserve(kLevelRows);
  TextWriter out = createDisplayFile(config.securityDisplayPath);
  // The levels of "EXCLUDE.SEC" are left out of the table.
  const std::vector<std::string> excluded =
      readListFile(config.dataPath + "EXCLUDE.SEC", callColumns::securityLevel.width, EntryAlignment::left);

  consoleWriteLine("reading downloads...");
  countPass(run, config.downloadPath, Pass::kDownloads, excluded, table);
  consoleWriteLine("reading uploads...");
  countPass(run, config.uploadPath, Pass::kUploads, excluded, table);
  consoleWriteLine("reading doors...");
  countPass(run, config.doorsPath, Pass::kDoors, excluded, table);
  consoleWriteLine("reading calls...");
  countPass(run, config.callsPath, Pass::kCalls, excluded, table);
  const std::string shownToText = shownTo(run);
  consoleWriteLine("reading messages...");
  countPass(run, config.messagesPath, Pass::kMessages, excluded, table);

  consoleWriteLine("sorting...");
  sortLevels(table, sortCode);
  table.totals = levelTotals(table.rows);

  consoleWriteLine("writing output file...");
  writeDisplay(out, run, shownToText, table);
  out.close();
}

}  // namespace tallix
