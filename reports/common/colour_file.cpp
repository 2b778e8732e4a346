/*
 * Reads the colour file into a fixed set of lines, then takes each setting by its position. Lines
 * that were not read stay empty, so a missing or short file needs no case of its own.
 */
#include "reports/common/colour_file.h"

#include <vector>

#include "platform/text_file.h"
#include "reports/common/frame_rule.h"
#include "database/files_read_as_data.h"
#include "shared/text.h"

namespace tallix {
namespace {

// Must stay at 17 or more, since readColourFile uses the lines up to index 16.
constexpr std::size_t kLinesRead = 30;
constexpr std::size_t kLineWidth = 30;
constexpr std::size_t kColourWidth = 10;
constexpr std::size_t kFrameTextWidth = 20;

}  // namespace

ColourSet readColourFile(const std::string& dataPath) {
  std::vector<std::string> lines(kLinesRead);
  if (auto file = TextReader::tryOpen(dataPath + kColourFileName)) {
    std::string line;
    for (std::size_t i = 0; i < kLinesRead && file->readLine(line, kLineWidth); ++i) lines[i] = line;
    file->close();
  }
  ColourSet colours;
  colours.titleColour = bounded(lines[0], kColourWidth);
  colours.preparedColour = bounded(lines[1], kColourWidth);
  colours.frameColour = bounded(lines[2], kColourWidth);
  for (std::size_t i = 0; i < 6; ++i) {
    colours.headingColour[i] = bounded(lines[3 + i], kColourWidth);
    colours.dataColour[i] = bounded(lines[9 + i], kColourWidth);
  }
  colours.openingText = bounded(lines[15], kFrameTextWidth);
  colours.closingText = bounded(lines[16], kFrameTextWidth);
  colours.frameBar = bounded(lines[2] + box::kVertical, kColourWidth);
  return colours;
}

}  // namespace tallix
