// The ANSI escape sequences of a display line. The sysop's colour strings
// are Select Graphic Rendition sequences (ESC [ 1;33 m); a colour string
// may hold any other sequence too (a cursor move, clear screen, erase
// line), which a viewer cannot show and leaves out.
#pragma once

#include <string_view>
#include <vector>

namespace tallix {

struct LinePiece {
  enum class Kind {
    kText,         // bytes to show, no ESC among them
    kColour,       // ESC [ parameters m
    kOtherEscape,  // any other sequence, or a broken one
  };
  Kind kind = Kind::kText;
  std::string_view bytes;  // as they stand in the line
  // For kColour: the parameters in order; an empty one reads 0, so "ESC[m"
  // is one 0 (reset); a number too large for an int reads as the largest.
  std::vector<int> parameters;
};

// Splits a line (without its line end) into text and escape sequences, in
// order. A sequence is ESC [ then parameter bytes (0x30 to 0x3F),
// intermediate bytes (0x20 to 0x2F) and one final byte (0x40 to 0x7E); or
// ESC, intermediate bytes and a final byte (0x30 to 0x7E). A sequence cut
// short by any other byte, or by the end of the line, is a broken
// sequence: it ends before that byte, which is read as text again.
std::vector<LinePiece> splitEscapes(std::string_view line);

}  // namespace tallix
