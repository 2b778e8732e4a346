// What the rankings share: filling a tally table from one database file,
// and the framed table of three name-and-count column pairs in which the
// top callers and the top downloaders are shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "platform/text_reader.h"
#include "reports/common/display_skeleton.h"
#include "database/records_in_period.h"
#include "reports/common/tally_table.h"
#include "database/records.h"

namespace tallix {

// One filling of a ranking's table from a database file: starts a table
// pass, counts the `key` field of every line in the period that `counts`
// takes, then sorts the table and closes the file. `sortingLine` is written
// on the console at every sort, those of a table that fills up and the
// last. A line that `counts` refuses neither counts nor dates the title.
template <class Counts>
void tallyDatabaseFile(DisplayRun& run, TallyTable& table, const std::string& path, Column key,
                       const std::string& sortingLine, Counts counts) {
  TextReader file = openDatabaseFile(run.database, path);
  table.startPass();
  forEachRecordInPeriod(run, file, Dating::title, [&](std::string_view record) {
    if (!counts(record)) return false;
    if (table.countKey(takeField(record, key))) consoleWriteLine(sortingLine);
    return true;
  });
  table.sort();
  consoleWriteLine(sortingLine);
  file.close();
}

// The same for every line in the period.
void tallyDatabaseFile(DisplayRun& run, TallyTable& table, const std::string& path, Column key,
                       const std::string& sortingLine);

// One place of a ranking; a place that no entry fills has an empty name
// and a count of 0.
struct RankedPlace {
  std::string name;
  std::int32_t count = 0;
};
using RankingRow = std::array<RankedPlace, 3>;

// The display of one framed table of three name-and-count column pairs
// (names in width 20, counts in width 4), as the top callers and top
// downloaders displays show their rankings: the usual header with `title`,
// the heading row naming each pair's name column, a separator, one table
// row per entry of `rows`, and the usual footer.
void writeRankingPairs(TextWriter& out, const DisplayRun& run, const std::string& title,
                       const std::string& shownToText,
                       const std::array<std::string_view, 3>& nameHeadings,
                       const std::vector<RankingRow>& rows);

}  // namespace tallix
