/*
 * Tallies database files by a key column and writes rankings as a framed table of three
 * name-and-count pairs side by side. The tally has to run before the table is written, since the
 * header shows the start date that the reading left in the run.
 */
#include "reports/common/rankings.h"

#include "platform/console.h"
#include "reports/common/frame_rule.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// Both the frame lines and the data cells take their widths from here, so they change together.
// Three pairs of 20 + 4 and seven bars make 79 characters, colour strings not counted.
constexpr std::size_t kRankedNameWidth = 20;
constexpr std::size_t kRankedCountWidth = 4;

// The columns of the three name-and-count pairs.
constexpr std::array<std::size_t, 6> kPairWidths{kRankedNameWidth, kRankedCountWidth, kRankedNameWidth,
                                                 kRankedCountWidth, kRankedNameWidth, kRankedCountWidth};

}  // namespace

void tallyDatabaseFile(DisplayRun& run, TallyTable& table, const std::string& path, Column key,
                       const std::string& sortingLine) {
  // Passes a test that accepts every record to the overload that takes one.
  tallyDatabaseFile(run, table, path, key, sortingLine, [](std::string_view) { return true; });
}

void writeRankingPairs(TextWriter& out, const DisplayRun& run, const std::string& title,
                       const std::string& shownToText,
                       const std::array<std::string_view, 3>& nameHeadings,
                       const std::vector<RankingRow>& rows) {
  const ColourSet& colours = run.colours;
  writeHeader(out, run, title, shownToText, topRule(kPairWidths));
  const auto& heading = colours.headingColour;
  // Headings are not laid out by field(): each name heading must arrive 20 characters wide, as "
  // # " already fills its 4, or the row will not meet the frame.
  out.writeLine(tableRow(colours, {{heading[0], std::string(nameHeadings[0])},
                                   {heading[1], "  # "},
                                   {heading[2], std::string(nameHeadings[1])},
                                   {heading[3], "  # "},
                                   {heading[4], std::string(nameHeadings[2])},
                                   {heading[5], "  # "}}));
  writeFrameLine(out, colours, separatorRule(kPairWidths));
  const auto& data = colours.dataColour;
  // Each row holds one line's three pairs, left to right. Without rows the table is just its
  // header, headings and footer.
  for (const RankingRow& row : rows) {
    out.writeLine(tableRow(colours, {{data[0], field(row[0].name, kRankedNameWidth)},
                                     {data[1], field(row[0].count, kRankedCountWidth)},
                                     {data[2], field(row[1].name, kRankedNameWidth)},
                                     {data[3], field(row[1].count, kRankedCountWidth)},
                                     {data[4], field(row[2].name, kRankedNameWidth)},
                                     {data[5], field(row[2].count, kRankedCountWidth)}}));
  }
  // The bottom line ends with one blank after its corner.
  writeFooter(out, colours, bottomRule(kPairWidths) + " ");
}

}  // namespace tallix
