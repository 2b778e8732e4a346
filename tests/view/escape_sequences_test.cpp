// Splitting display lines into text and escape sequences.
#include "view/escape_sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace tallix {
namespace {

// The pieces in a short notation: "text" for text, m(1,33) for a colour
// sequence with its parameters, x(...) for any other sequence, with ESC
// written as \e.
std::string describe(const std::vector<LinePiece>& pieces) {
  std::string shown;
  for (const LinePiece& piece : pieces) {
    if (!shown.empty()) shown += ' ';
    if (piece.kind == LinePiece::Kind::kText) {
      shown += "\"" + std::string(piece.bytes) + "\"";
    } else if (piece.kind == LinePiece::Kind::kColour) {
      shown += "m(";
      for (std::size_t i = 0; i < piece.parameters.size(); ++i)
        shown += (i ? "," : "") + std::to_string(piece.parameters[i]);
      shown += ")";
    } else {
      shown += "x(";
      for (char c : piece.bytes) shown += c == '\x1B' ? std::string("\\e") : std::string(1, c);
      shown += ")";
    }
  }
  return shown;
}

struct SplitCase {
  const char* line;
  const char* pieces;
};

const SplitCase kSplitCases[] = {
    {"", ""},
    {"Top callers", "\"Top callers\""},
    {"\x1B[1;33mTitle", "m(1,33) \"Title\""},
    {"a\x1B[0;37m\x1B[0;36mb", "\"a\" m(0,37) m(0,36) \"b\""},
    // An empty parameter reads 0: ESC[m is the reset.
    {"\x1B[m", "m(0)"},
    {"\x1B[;5;m", "m(0,5,0)"},
    {"\x1B[99999999999m", "m(2147483647)"},
    // Cursor moves, clear screen, erase line.
    {"\x1B[2J\x1B[10;20H\x1B[Kx", "x(\\e[2J) x(\\e[10;20H) x(\\e[K) \"x\""},
    // Neither a private marker nor an intermediate byte makes a colour.
    {"\x1B[?25l\x1B[?1m\x1B[1 m", "x(\\e[?25l) x(\\e[?1m) x(\\e[1 m)"},
    // Sequences without '[': save the cursor; pick a character set.
    {"\x1B" "7a\x1B(Bb", "x(\\e7) \"a\" x(\\e(B) \"b\""},
    // Broken sequences end before the byte that breaks them.
    {"\x1B[1;3", "x(\\e[1;3)"},
    {"\x1B[1\xC9x", "x(\\e[1) \"\xC9x\""},
    {"a\x1B", "\"a\" x(\\e)"},
    {"\x1B\x1B[1m", "x(\\e) m(1)"},
    {"\x1B\xCDx", "x(\\e) \"\xCDx\""},
};

TEST(SplitEscapes, Cases) {
  for (const SplitCase& c : kSplitCases)
    EXPECT_EQ(describe(splitEscapes(c.line)), c.pieces) << "line: " << c.line;
}

TEST(SplitEscapes, PiecesHoldTheLineWhole) {
  const std::string line = "\x1B[0;36m\xBA\x1B[1;37m  # \x1B[2K\x1B[1;3";
  std::string joined;
  for (const LinePiece& piece : splitEscapes(line)) joined += piece.bytes;
  EXPECT_EQ(joined, line);
}

}  // namespace
}  // namespace tallix
