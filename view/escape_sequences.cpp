#include "view/escape_sequences.h"

#include <climits>

namespace tallix {
namespace {

constexpr char kEscape = 0x1B;

// Compares the byte's code, 0 to 255, whatever the signedness of char.
bool within(char c, unsigned char low, unsigned char high) {
  const auto code = static_cast<unsigned char>(c);
  return code >= low && code <= high;
}

// The parameters of a colour sequence, or false when its parameter bytes
// are not digits and semicolons alone (a private sequence such as ESC[?7m).
bool colourParameters(std::string_view bytes, std::vector<int>& parameters) {
  long long value = 0;  // wider than int on every host, so the clamp comes first
  for (char c : bytes) {
    if (c == ';') {
      parameters.push_back(static_cast<int>(value));
      value = 0;
    } else if (within(c, '0', '9')) {
      value = value * 10 + (c - '0');
      if (value > INT_MAX) value = INT_MAX;
    } else {
      return false;
    }
  }
  parameters.push_back(static_cast<int>(value));
  return true;
}

// The length of the sequence starting with ESC at `line[start]`, and
// whether it is complete.
std::size_t sequenceLength(std::string_view line, std::size_t start, bool& complete) {
  std::size_t i = start + 1;
  complete = false;
  if (i < line.size() && line[i] == '[') {
    ++i;
    while (i < line.size() && within(line[i], 0x30, 0x3F)) ++i;
    while (i < line.size() && within(line[i], 0x20, 0x2F)) ++i;
    if (i < line.size() && within(line[i], 0x40, 0x7E)) {
      complete = true;
      ++i;
    }
    return i - start;
  }
  while (i < line.size() && within(line[i], 0x20, 0x2F)) ++i;
  if (i < line.size() && within(line[i], 0x30, 0x7E)) {
    complete = true;
    ++i;
  }
  return i - start;
}

}  // namespace

std::vector<LinePiece> splitEscapes(std::string_view line) {
  std::vector<LinePiece> pieces;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] != kEscape) {
      std::size_t end = line.find(kEscape, at);
      if (end == std::string_view::npos) end = line.size();
      pieces.push_back({LinePiece::Kind::kText, line.substr(at, end - at), {}});
      at = end;
      continue;
    }
    bool complete = false;
    std::size_t length = sequenceLength(line, at, complete);
    LinePiece piece{LinePiece::Kind::kOtherEscape, line.substr(at, length), {}};
    // "ESC [", parameters, "m": nothing between the parameters and the m.
    if (complete && length >= 3 && piece.bytes[1] == '[' && piece.bytes.back() == 'm' &&
        colourParameters(piece.bytes.substr(2, length - 3), piece.parameters))
      piece.kind = LinePiece::Kind::kColour;
    else
      piece.parameters.clear();
    pieces.push_back(std::move(piece));
    at += length;
  }
  return pieces;
}

}  // namespace tallix
