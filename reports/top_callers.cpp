#include "reports/top_callers.h"

#include <array>
#include <cstdint>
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
constexpr std::size_t kRows = 15;

struct Place {
  std::string name;
  std::int32_t count = 0;
};
using Ranking = std::array<Place, kRows>;

// One filling of the table: every record of the file in the period counts
// once for its caller. Each pass arms the first-record flag, so the start
// date shown is that of the last pass that counted anything.
Ranking rankPass(DisplayRun& run, TallyTable& table, const std::string& path, Column callerName) {
  TextReader file = TextReader::open(path);
  startTallyPass(table);
  armFirstRecord(run);
  while (readDatabaseLine(run, file)) {
    if (!lineInPeriod(run)) continue;
    noteCounted(run);
    countKey(table, takeField(run.lineBuffer, callerName));
  }
  sortTallyTable(table);
  file.close();
  Ranking ranking;
  for (std::size_t i = 0; i < kRows; ++i) {
    ranking[i].name = std::string(tallyKey(table, i + 1));
    ranking[i].count = tallyCount(table, i + 1);
  }
  return ranking;
}

}  // namespace

void buildTopCallersDisplay(const std::string& configFileName, const std::string& periodText) {
  consoleWriteLine("preparing topcallers display...");
  TallyTable table = makeTallyTable(kCapacity, kNameWidth, "sorting callers...");
  DisplayRun run = startDisplayRun(configFileName, periodText);
  const ColourSet& colours = run.colours;
  TextWriter out = createDisplayFile(run.configuration.topCallersDisplayPath);

  const Configuration& configuration = run.configuration;
  std::array<Ranking, 3> rankings;
  consoleWriteLine("reading database...");
  rankings[0] = rankPass(run, table, configuration.callsPath, callColumns::callerName);
  consoleWriteLine("reading database...");
  // The end date is the last line of the calls file, whatever the other two
  // files hold.
  const std::string shownToText = shownTo(run);
  rankings[1] = rankPass(run, table, configuration.messagesPath, messageColumns::callerName);
  consoleWriteLine("reading database...");
  rankings[2] = rankPass(run, table, configuration.uploadPath, uploadColumns::callerName);

  consoleWriteLine("writing output file...");
  writeHeader(out, run, "Top callers for the period from ", shownToText,
              "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCB\xCD\xCD\xCD\xCD\xBB");
  const auto& heading = colours.headingColour;
  out.writeLine(tableRow(colours, {{heading[0], "     Callers        "},
                                   {heading[1], "  # "},
                                   {heading[2], "  Message Posters   "},
                                   {heading[3], "  # "},
                                   {heading[4], "     Uploaders      "},
                                   {heading[5], "  # "}}));
  writeFrameLine(out, colours,
                 "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                 "\xCE\xCD\xCD\xCD\xCD\xB9");
  const auto& data = colours.dataColour;
  for (std::size_t r = 0; r < kRows; ++r) {
    const Place& call = rankings[0][r];
    const Place& message = rankings[1][r];
    const Place& upload = rankings[2][r];
    out.writeLine(tableRow(colours, {{data[0], field(call.name, kNameWidth)},
                                     {data[1], field(call.count, kCountWidth)},
                                     {data[2], field(message.name, kNameWidth)},
                                     {data[3], field(message.count, kCountWidth)},
                                     {data[4], field(upload.name, kNameWidth)},
                                     {data[5], field(upload.count, kCountWidth)}}));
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
