#include "reports/top_callers.h"

#include <array>
#include <string>
#include <vector>

#include "platform/console.h"
#include "reports/common/display_file.h"
#include "reports/common/display_skeleton.h"
#include "reports/common/rankings.h"
#include "reports/common/tally_table.h"
#include "database/records.h"

namespace tallix {
namespace {

constexpr std::size_t kCapacity = 3000;
constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kRows = 15;

using Ranking = std::array<RankedPlace, kRows>;

// One filling of the table: every record of the file in the period counts
// once for its caller. Each pass dates the title anew, so the start date
// shown is that of the last pass that counted anything.
Ranking rankPass(DisplayRun& run, TallyTable& table, const std::string& path, Column callerName) {
  tallyDatabaseFile(run, table, path, callerName, "sorting callers...");
  Ranking ranking;
  for (std::size_t i = 0; i < kRows; ++i) {
    ranking[i].name = std::string(table.key(i + 1));
    ranking[i].count = table.count(i + 1);
  }
  return ranking;
}

}  // namespace

void buildTopCallersDisplay(const std::string& configFileName, const ReportPeriod& period) {
  consoleWriteLine("preparing topcallers display...");
  TallyTable table(kCapacity, kNameWidth);
  DisplayRun run = startDisplayRun(configFileName, period);
  TextWriter out = createDisplayFile(run.configuration, &Configuration::topCallersDisplayPath, configFileName);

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
  endDatabaseReading(run.database);

  consoleWriteLine("writing output file...");
  // The three columns are independent: one row may show three callers.
  std::vector<RankingRow> rows(kRows);
  for (std::size_t r = 0; r < kRows; ++r) {
    rows[r] = {rankings[0][r], rankings[1][r], rankings[2][r]};
  }
  writeRankingPairs(out, run, "Top callers for the period from ", shownToText,
                    {"     Callers        ", "  Message Posters   ", "     Uploaders      "}, rows);
  out.close();
}

}  // namespace tallix
