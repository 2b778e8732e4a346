/*
 * Draws the frame lines with one routine; the three named rules differ only in the characters they
 * hand it.
 */
#include "reports/common/frame_rule.h"

namespace tallix {

std::string frameRule(char left, char junction, char right, std::span<const std::size_t> widths) {
  std::string line(1, left);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Skipped for the first column: widths 2 and 3 give eight characters, and no widths give just
    // the two ends.
    if (i > 0) line += junction;
    line.append(widths[i], box::kHorizontal);
  }
  line += right;
  return line;
}

std::string topRule(std::span<const std::size_t> widths) {
  return frameRule(box::kTopLeft, box::kTopJunction, box::kTopRight, widths);
}

std::string separatorRule(std::span<const std::size_t> widths) {
  return frameRule(box::kLeftJunction, box::kCross, box::kRightJunction, widths);
}

std::string bottomRule(std::span<const std::size_t> widths) {
  return frameRule(box::kBottomLeft, box::kBottomJunction, box::kBottomRight, widths);
}

}  // namespace tallix
