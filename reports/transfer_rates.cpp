#include "reports/transfer_rates.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/common/display_file.h"
#include "reports/common/display_skeleton.h"
#include "reports/common/frame_rule.h"
#include "shared/configuration.h"
#include "shared/numbers.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kMnpRows = 2;  // row 0 without MNP (or all), row 1 over MNP
constexpr std::size_t kRateWidth = 4;

// 64-bit, so that the sum of a busy cell never wraps: 220,000 downloads at
// 9,999 CPS already pass 2^31.
struct RateCell {
  std::int64_t minimum = 0;  // 0 means none yet
  std::int64_t average = 0;
  std::int64_t maximum = 0;
  std::int64_t count = 0;
  std::int64_t sum = 0;
};

using RateTable = std::array<std::array<std::array<RateCell, kMnpRows>, kProtocolSlots>, kBaudRateSlots>;

// The layout of the table as configured.
struct RateLayout {
  int baudCount = 0;      // B: columns of connect speeds
  int protocolCount = 0;  // P: configured protocols
  int protocolRows = 0;   // L: P and " All Other", which exists only below ten protocols
  bool separateMnp = false;
};

RateLayout layoutOf(const Configuration& config, const std::string& mnpText) {
  RateLayout layout;
  layout.baudCount = config.baudCount;
  layout.protocolCount = config.protocolCount;
  layout.protocolRows = config.protocolCount < static_cast<int>(kProtocolSlots)
                            ? config.protocolCount + 1
                            : static_cast<int>(kProtocolSlots);
  layout.separateMnp = mnpText.empty();
  return layout;
}

void addRate(RateCell& cell, std::int64_t rate) {
  ++cell.count;
  cell.sum += rate;
  if (rate < cell.minimum && cell.minimum != 0) cell.minimum = rate;
  if (cell.minimum == 0) cell.minimum = rate;
  if (rate > cell.maximum) cell.maximum = rate;
  cell.average = cell.sum / cell.count;
}

// Counts one download of the period. A download at a speed that is not
// configured has no column, and with ten protocols configured an unlisted
// protocol has no row: neither is counted.
void countDownload(const Configuration& config, const RateLayout& layout, std::string_view line,
                   RateTable& table) {
  const std::int64_t rate = readWholeNumber<std::int16_t>(takeField(line, downloadColumns::cps));
  const std::string_view baud = takeField(line, downloadColumns::baud);
  const std::int64_t speed = readWholeNumber<std::int32_t>(baud);
  // Worked out wide so that no percentage of a large speed can overflow.
  const std::int64_t low = config.minPercent * speed / 1000;
  const std::int64_t high = config.maxPercent * speed / 1000;
  if (!(low < rate && rate < high)) return;

  // The last configured entry that matches takes the record.
  int column = -1;
  for (int i = 0; i < layout.baudCount; ++i)
    if (config.baudRates[static_cast<std::size_t>(i)] == baud) column = i;
  if (column < 0) return;

  const std::string_view protocol = takeField(line, downloadColumns::protocol);
  int row = layout.protocolCount;  // " All Other"
  for (int i = 0; i < layout.protocolCount; ++i)
    if (config.protocols[static_cast<std::size_t>(i)] == protocol) row = i;
  if (row >= layout.protocolRows) return;

  const bool overMnp = takeField(line, downloadColumns::mnp) == "Y" && layout.separateMnp;
  addRate(table[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)][overMnp ? 1 : 0], rate);
}

// A frame line across the protocol and MNP columns and every speed's three
// rate cells: `rateJunction` joins the rates of one speed. Without speeds
// the MNP column takes the right end, so the frame stays closed.
std::string rateRule(const RateLayout& layout, char left, char junction, char rateJunction, char right) {
  const std::string rateRun(kRateWidth, box::kHorizontal);
  std::string line(1, left);
  line.append(10, box::kHorizontal);
  line += junction;
  line += box::kHorizontal;
  for (int b = 0; b < layout.baudCount; ++b) {
    line += junction;
    line += rateRun + rateJunction + rateRun + rateJunction + rateRun;
  }
  line += right;
  return line;
}

std::string separatorLine(const RateLayout& layout) {
  return rateRule(layout, box::kLeftJunction, box::kCross, box::kThinCross, box::kRightJunction);
}

std::string rateValue(const ColourSet& c, std::int64_t value) {
  if (value == 0) return std::string(kRateWidth, ' ');
  return c.dataColour[0] + field(value, kRateWidth);
}

std::string rateCells(const ColourSet& c, const RateLayout& layout, const RateTable& table, int row,
                      std::size_t mnpRow) {
  std::string cells;
  for (int b = 0; b < layout.baudCount; ++b) {
    const RateCell& cell = table[static_cast<std::size_t>(b)][static_cast<std::size_t>(row)][mnpRow];
    cells += rateValue(c, cell.minimum) + c.frameColour + box::kThinVertical;
    cells += rateValue(c, cell.average) + c.frameColour + box::kThinVertical;
    cells += rateValue(c, cell.maximum) + c.frameBar;
  }
  return cells;
}

void writeDisplay(TextWriter& out, const DisplayRun& run, const RateLayout& layout, const RateTable& table) {
  const Configuration& config = run.configuration;
  const ColourSet& c = run.colours;
  const auto& h = c.headingColour;
  const std::string& fb = c.frameBar;
  const std::string blanks10(10, ' ');

  out.write(c.openingText);
  out.writeLine(c.titleColour + "     Download statistics from " + run.shownFrom + " to " + shownTo(run));
  out.writeLine(c.preparedColour + "     ");
  out.writeLine(c.frameColour +
                rateRule(layout, box::kTopLeft, box::kTopJunction, box::kHorizontal, box::kTopRight));

  std::string speeds = fb + blanks10 + fb + h[2] + "M" + fb;
  std::string blankRow = fb + blanks10 + fb + h[2] + "N" + fb;
  std::string rateNames = fb + h[1] + " PROTOCOL " + fb + h[2] + "P" + fb;
  for (int b = 0; b < layout.baudCount; ++b) {
    speeds += "    " + c.dataColour[0] + config.baudRates[static_cast<std::size_t>(b)] + "     " + fb;
    blankRow += std::string(14, ' ') + fb;
    rateNames += h[3] + " MIN" + c.frameColour + box::kThinVertical + h[4] + " AVG" + c.frameColour + box::kThinVertical + h[5] +
                 " MAX" + fb;
  }
  out.writeLine(speeds);
  out.writeLine(blankRow);
  out.writeLine(rateNames);
  out.writeLine(c.frameColour + separatorLine(layout));

  for (int p = 0; p < layout.protocolRows; ++p) {
    out.writeLine(fb + h[1] + field(config.protocols[static_cast<std::size_t>(p)], 10) + fb + h[2] + "N" + fb +
                  rateCells(c, layout, table, p, 0));
    if (layout.separateMnp)
      out.writeLine(fb + blanks10 + fb + h[2] + "Y" + fb + rateCells(c, layout, table, p, 1));
    if (p + 1 < layout.protocolRows)
      out.writeLine(c.frameColour + separatorLine(layout));
    else
      out.writeLine(c.frameColour +
                    rateRule(layout, box::kBottomLeft, box::kBottomJunction, box::kThinBottomJunction, box::kBottomRight));
  }
  out.writeLine(c.closingText);
}

}  // namespace

void buildTransferRateDisplay(const std::string& configFileName, const ReportPeriod& period,
                              const std::string& mnpText) {
  consoleWriteLine("preparing download transfer rates file...");
  consoleWriteLine("reading downloads...");
  RateTable table{};
  DisplayRun run = startDisplayRun(configFileName, period);
  const Configuration& config = run.configuration;
  const RateLayout layout = layoutOf(config, mnpText);

  TextReader downloads = openDatabaseFile(run.database, config.downloadPath);
  TextWriter out = createDisplayFile(config, &Configuration::cpsDisplayPath, configFileName);

  // The first download of the period dates the title even when its rate is
  // not counted.
  forEachRecordInPeriod(run, downloads, Dating::title,
                        [&](std::string_view record) { countDownload(config, layout, record, table); });
  downloads.close();
  endDatabaseReading(run.database);

  consoleWriteLine("writing download output file");
  writeDisplay(out, run, layout, table);
  out.close();
}

}  // namespace tallix
