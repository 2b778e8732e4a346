#include "reports/top_downloaders.h"

#include <string>

#include "platform/console.h"
#include "reports/display_file.h"
#include "reports/display_skeleton.h"
#include "reports/tally_table.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kCapacity = 3000;
constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kCountWidth = 4;
constexpr std::size_t kMostPlaces = 45;
constexpr std::size_t kColumns = 3;

}  // namespace

void buildTopDownloadersDisplay(const std::string& configFileName,
                                const std::string& periodText) {
  consoleWriteLine("preparing topdownloaders display...");
  TallyTable table = makeTallyTable(kCapacity, kNameWidth, "sorting callers...");
  DisplayRun run = startDisplayRun(configFileName, periodText);
  const ColourSet& colours = run.colours;
  TextWriter out = createDisplayFile(run.configuration.topDownloadersDisplayPath);

  consoleWriteLine("reading database...");
  TextReader file = TextReader::open(run.configuration.downloadPath);
  startTallyPass(table);
  armFirstRecord(run);
  while (readDatabaseLine(run, file)) {
    if (!lineInPeriod(run)) continue;
    noteCounted(run);
    countKey(table, takeField(run.lineBuffer, downloadColumns::callerName));
  }
  sortTallyTable(table);
  file.close();

  // The places run down the first pair of columns, then the second, then
  // the third; the last row is filled up with empty places, so that one or
  // two downloaders, or the tenth of ten, are shown too.
  std::size_t ranked = 0;
  while (ranked < kMostPlaces && tallyCount(table, ranked + 1) != 0) ++ranked;
  const std::size_t rows = (ranked + kColumns - 1) / kColumns;

  consoleWriteLine("writing output file...");
  writeHeader(out, run, "Top Downloaders for the period from ", shownTo(run),
              "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD\xBB");
  const auto& heading = colours.headingColour;
  out.writeLine(tableRow(colours, {{heading[0], "         Name       "},
                                   {heading[1], "  # "},
                                   {heading[2], "         Name       "},
                                   {heading[3], "  # "},
                                   {heading[4], "         Name       "},
                                   {heading[5], "  # "}}));
  writeFrameLine(out, colours,
                 "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD\xB9");
  const auto& data = colours.dataColour;
  // A place beyond the ranked ones reads as an empty name and a count of 0.
  const auto name = [&](std::size_t place) {
    return field(place <= ranked ? tallyKey(table, place) : "", kNameWidth);
  };
  const auto count = [&](std::size_t place) {
    return field(place <= ranked ? tallyCount(table, place) : 0, kCountWidth);
  };
  for (std::size_t r = 1; r <= rows; ++r) {
    out.writeLine(tableRow(colours, {{data[0], name(r)},
                                     {data[1], count(r)},
                                     {data[2], name(rows + r)},
                                     {data[3], count(rows + r)},
                                     {data[4], name(2 * rows + r)},
                                     {data[5], count(2 * rows + r)}}));
  }
  writeFooter(out, colours,
              "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCA\xCD\xCD\xCD\xCD"
              "\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCA\xCD\xCD\xCD\xCD"
              "\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCA\xCD\xCD\xCD\xCD\xBC ");
  out.close();
}

}  // namespace tallix
