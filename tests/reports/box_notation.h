// Expected display lines are written in a plain notation, one ASCII mark for
// each CP437 frame character, so that a frame reads as it looks:
//
//   [ ^ ]   top-left corner, top junction, top-right corner
//   < * >   separator: left end, crossing, right end
//   { _ }   bottom-left corner, bottom junction, bottom-right corner
//   = |     horizontal and vertical double lines
//   ! + ~   single vertical bar, its crossing of a double line, and its
//           foot on the bottom line
//
// None of these marks occurs in the texts of the displays they describe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {

inline std::string boxBytes(std::string_view drawing) {
  std::string bytes;
  for (char mark : drawing) {
    switch (mark) {
      case '[': bytes += '\xC9'; break;
      case '^': bytes += '\xCB'; break;
      case ']': bytes += '\xBB'; break;
      case '<': bytes += '\xCC'; break;
      case '*': bytes += '\xCE'; break;
      case '>': bytes += '\xB9'; break;
      case '{': bytes += '\xC8'; break;
      case '_': bytes += '\xCA'; break;
      case '}': bytes += '\xBC'; break;
      case '=': bytes += '\xCD'; break;
      case '|': bytes += '\xBA'; break;
      case '!': bytes += '\xB3'; break;
      case '+': bytes += '\xD8'; break;
      case '~': bytes += '\xCF'; break;
      default: bytes += mark;
    }
  }
  return bytes;
}

// The bytes of a display file: every line in CP437, ended by CR LF.
inline std::string boxFile(const std::vector<std::string>& drawing) {
  std::vector<std::string> lines;
  for (const std::string& line : drawing) lines.push_back(boxBytes(line));
  return crlf(lines);
}

// A display file's bytes split into its lines, without the CR LF ends.
inline std::vector<std::string> displayLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A colour file whose every string names its place, so an expected line
// shows which colour goes where; frameBar is then "(F)" and the bar.
inline std::vector<std::string> namedColourLines() {
  return {"(T)", "(P)", "(F)", "(H1)", "(H2)", "(H3)", "(H4)", "(H5)", "(H6)", "(D1)", "(D2)",
          "(D3)", "(D4)", "(D5)", "(D6)", "(OPEN)", "(CLOSE)"};
}
inline std::string namedColourFile() { return crlf(namedColourLines()); }

}  // namespace tallix::test
