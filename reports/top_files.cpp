#include "reports/top_files.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/console.h"
#include "reports/common/display_file.h"
#include "reports/common/display_skeleton.h"
#include "reports/common/frame_rule.h"
#include "reports/common/rankings.h"
#include "reports/common/tally_table.h"
#include "shared/list_file.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kCapacity = 5000;
constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kCountWidth = 10;
constexpr std::size_t kBlocks = 3;
constexpr std::size_t kMostRows = 15;
// Written at every sort of the table.
constexpr const char* kSortingLine = "sorting...";
// Each block is a small framed table of its own: a name and a count.
constexpr std::array<std::size_t, 2> kBlockWidths{kNameWidth, kCountWidth};

// One line of the three blocks: for each block the same cells.
std::string blockLine(const std::string& block) {
  std::string line;
  for (std::size_t b = 0; b < kBlocks; ++b) line += block;
  return line;
}

}  // namespace

void buildTopFilesDisplay(const std::string& configFileName, const ReportPeriod& period,
                          const std::string& excludeFileName) {
  TallyTable table(kCapacity, kNameWidth);
  consoleWriteLine("preparing topfiles display...");
  consoleWriteLine("reading database...");
  DisplayRun run = startDisplayRun(configFileName, period);
  const ColourSet& colours = run.colours;
  const Configuration& configuration = run.configuration;
  TextWriter out = createDisplayFile(configuration, &Configuration::topFilesDisplayPath, configFileName);

  // The areas whose downloads are left out.
  const std::vector<std::string> excluded = readListFile(
      configuration.dataPath + (excludeFileName.empty() ? kFileExclusionsName : excludeFileName),
      downloadColumns::area.width, EntryAlignment::right);

  // An excluded download neither counts nor dates the title.
  tallyDatabaseFile(run, table, configuration.downloadPath, downloadColumns::fileName, kSortingLine,
                    [&](std::string_view record) {
                      const std::string_view area = takeField(record, downloadColumns::area);
                      return std::find(excluded.begin(), excluded.end(), area) == excluded.end();
                    });
  endDatabaseReading(run.database);

  consoleWriteLine("writing output file...");
  // Block b, row r shows place (b - 1) * rows + r; places beyond the
  // table's entries are empty cells with a count of 0.
  const std::size_t rows = table.size() >= kBlocks * kMostRows ? kMostRows : table.size() / kBlocks + 1;

  out.writeLine(colours.openingText);
  out.writeLine(colours.titleColour + "Top files downloaded for the period from " + run.shownFrom +
                " to " + shownTo(run));
  out.writeLine(colours.preparedColour);
  out.writeLine(blockLine(colours.frameColour + topRule(kBlockWidths) + " "));
  const std::string& bar = colours.frameBar;
  const auto& heading = colours.headingColour;
  out.writeLine(blockLine(bar + heading[0] + "   File     " + bar + heading[1] + "   times  " +
                          bar + " "));
  out.writeLine(blockLine(bar + heading[0] + "   Name     " + bar + heading[1] + "downloaded" +
                          bar + " "));
  out.writeLine(blockLine(colours.frameColour + separatorRule(kBlockWidths) + " "));
  const auto& data = colours.dataColour;
  for (std::size_t r = 1; r <= rows; ++r) {
    std::string line;
    for (std::size_t b = 0; b < kBlocks; ++b) {
      const std::size_t place = b * rows + r;
      line += bar + data[0] + field(table.key(place), kNameWidth) + bar + data[1] +
              field(table.count(place), kCountWidth) + bar + " ";
    }
    out.writeLine(line);
  }
  out.writeLine(blockLine(colours.frameColour + bottomRule(kBlockWidths) + " "));
  out.writeLine(colours.closingText);
  out.close();
}

}  // namespace tallix
