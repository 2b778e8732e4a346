// The frame lines of the framed tables, drawn with the CP437 double-line
// box characters: a left end, as many horizontal lines as each column is
// wide with a junction between two columns, and a right end.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace tallix {

namespace box {
inline constexpr char kTopLeft = '\xC9';         // top-left corner
inline constexpr char kHorizontal = '\xCD';      // horizontal line
inline constexpr char kTopJunction = '\xCB';     // top line meets a column divider
inline constexpr char kTopRight = '\xBB';        // top-right corner
inline constexpr char kLeftJunction = '\xCC';    // left end of a separator line
inline constexpr char kCross = '\xCE';           // separator crosses a column divider
inline constexpr char kRightJunction = '\xB9';   // right end of a separator line
inline constexpr char kBottomLeft = '\xC8';      // bottom-left corner
inline constexpr char kBottomJunction = '\xCA';  // bottom line meets a column divider
inline constexpr char kBottomRight = '\xBC';     // bottom-right corner
inline constexpr char kVertical = '\xBA';        // vertical line, also the bar of frameBar
// The single lines that part the three rates of one speed in the transfer
// rate display: the bar, where it crosses a separator, where it meets the
// bottom line.
inline constexpr char kThinVertical = '\xB3';
inline constexpr char kThinCross = '\xD8';
inline constexpr char kThinBottomJunction = '\xCF';
}  // namespace box

std::string frameRule(char left, char junction, char right, std::span<const std::size_t> widths);

// The three frame lines of a table whose columns have the given widths.
std::string topRule(std::span<const std::size_t> widths);
std::string separatorRule(std::span<const std::size_t> widths);
std::string bottomRule(std::span<const std::size_t> widths);

}  // namespace tallix
