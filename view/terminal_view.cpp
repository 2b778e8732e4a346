/*
 * Joins the pieces that splitEscapes cuts from each line into one string, converting only the text
 * pieces to UTF-8 and copying colour sequences byte for byte.
 */
#include "view/terminal_view.h"

#include "view/cp437.h"
#include "view/escape_sequences.h"

namespace tallix {

std::string terminalView(const DisplayLines& lines, bool plain) {
  std::string out;
  bool coloured = false;
  for (const std::string& line : lines) {
    for (const LinePiece& piece : splitEscapes(line)) {
      if (piece.kind == LinePiece::Kind::kText) {
        out += displayTextToUtf8(piece.bytes);
      } else if (piece.kind == LinePiece::Kind::kColour && !plain) {
        out += piece.bytes;
        coloured = true;
      }
    }
    out += '\n';
  }
  // With plain set, the flag stays false and no reset is added.
  if (coloured) out += "\x1B[0m";
  return out;
}

}  // namespace tallix
