#include "reports/top_downloaders.h"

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
constexpr std::size_t kMostPlaces = 45;
constexpr std::size_t kColumns = 3;

}  // namespace

void buildTopDownloadersDisplay(const std::string& configFileName,
                                const ReportPeriod& period) {
  consoleWriteLine("preparing topdownloaders display...");
  TallyTable table(kCapacity, kNameWidth);
  DisplayRun run = startDisplayRun(configFileName, period);
  TextWriter out = createDisplayFile(run.configuration, &Configuration::topDownloadersDisplayPath, configFileName);

  consoleWriteLine("reading database...");
  tallyDatabaseFile(run, table, run.configuration.downloadPath, downloadColumns::callerName, "sorting callers...");
  endDatabaseReading(run.database);

  // The places run down the first pair of columns, then the second, then
  // the third; the last row is filled up with empty places, so that one or
  // two downloaders, or the tenth of ten, are shown too.
  std::size_t ranked = 0;
  while (ranked < kMostPlaces && table.count(ranked + 1) != 0) ++ranked;
  const std::size_t rowCount = (ranked + kColumns - 1) / kColumns;
  std::vector<RankingRow> rows(rowCount);
  for (std::size_t r = 0; r < rowCount; ++r) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      const std::size_t place = c * rowCount + r + 1;
      if (place > ranked) continue;
      rows[r][c] = {std::string(table.key(place)), table.count(place)};
    }
  }

  consoleWriteLine("writing output file...");
  writeRankingPairs(out, run, "Top Downloaders for the period from ", shownTo(run),
                    {"         Name       ", "         Name       ", "         Name       "}, rows);
  out.close();
}

}  // namespace tallix
