/*
 * Counts how often each value of one column occurs in a database file, and draws ranked names with
 * their counts as a framed table, three pairs to a line. The two functions share only the run: the
 * tally leaves the dates it met there, and the writer draws the title from the run and from an end
 * date its caller has already turned into text.
 */
#include "reports/rankings.h"

#include "shared/text.h"

namespace tallix {
namespace {

// These widths must equal the horizontal runs in the three frame lines below, or the borders
// break: 3 * (20 + 4) cells and 7 borders make 79 columns.
constexpr std::size_t kRankedNameWidth = 20;
constexpr std::size_t kRankedCountWidth = 4;

// The frame lines of the three name-and-count column pairs.
constexpr const char* kPairsTopLine =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCB\xCD\xCD\xCD\xCD"
    "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCB\xCD\xCD\xCD\xCD"
    "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCB\xCD\xCD\xCD\xCD\xBB";
constexpr const char* kPairsSeparatorLine =
    "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCE\xCD\xCD\xCD\xCD"
    "\xCE\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCE\xCD\xCD\xCD\xCD"
    "\xCE\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCE\xCD\xCD\xCD\xCD\xB9";
// The bottom line ends with one blank after its corner.
constexpr const char* kPairsBottomLine =
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCA\xCD\xCD\xCD\xCD"
    "\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCA\xCD\xCD\xCD\xCD"
    "\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCA\xCD\xCD\xCD\xCD\xBC ";

}  // namespace

// Each call replaces the run's last-read date, so a caller that wants this file's end date must
// take it before reading another.
void tallyDatabaseFile(DisplayRun& run, TallyTable& table, const std::string& path, Column key) {
  TextReader file = TextReader::open(path);
  startTallyPass(table);
  // Armed again for each file, and before the loop, since the first record counted disarms it.
  armFirstRecord(run);
  forEachRecordInPeriod(run, file, [&](std::string_view record) {
    countKey(table, takeField(record, key));
    // Every record in the period counts for the title's start date, whatever its key holds.
    return true;
  });
  sortTallyTable(table);
  file.close();
}

// The name headings are written unpadded, so each must already fill its 20 columns. With no rows,
// the headings and the frame are still written.
void writeRankingPairs(TextWriter& out, const DisplayRun& run, const std::string& title,
                       const std::string& shownToText,
                       const std::array<std::string_view, 3>& nameHeadings,
                       const std::vector<RankingRow>& rows) {
  const ColourSet& colours = run.colours;
  writeHeader(out, run, title, shownToText, kPairsTopLine);
  const auto& heading = colours.headingColour;
  out.writeLine(tableRow(colours, {{heading[0], std::string(nameHeadings[0])},
                                   {heading[1], "  # "},
                                   {heading[2], std::string(nameHeadings[1])},
                                   {heading[3], "  # "},
                                   {heading[4], std::string(nameHeadings[2])},
                                   {heading[5], "  # "}}));
  writeFrameLine(out, colours, kPairsSeparatorLine);
  const auto& data = colours.dataColour;
  for (const RankingRow& row : rows) {
    out.writeLine(tableRow(colours, {{data[0], field(row[0].name, kRankedNameWidth)},
                                     {data[1], field(row[0].count, kRankedCountWidth)},
                                     {data[2], field(row[1].name, kRankedNameWidth)},
                                     {data[3], field(row[1].count, kRankedCountWidth)},
                                     {data[4], field(row[2].name, kRankedNameWidth)},
                                     {data[5], field(row[2].count, kRankedCountWidth)}}));
  }
  writeFooter(out, colours, kPairsBottomLine);
}

}  // namespace tallix
