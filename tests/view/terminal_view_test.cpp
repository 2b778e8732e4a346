// Display files for a UTF-8 terminal.
#include "view/terminal_view.h"

#include <gtest/gtest.h>

namespace tallix {
namespace {

// Bytes C9 CD BB are double-line box characters in code page 437, expected below as ╔═╗ in UTF-8.
const DisplayLines kDisplay = {"\x1B[0m", "\x1B[1;33mTop callers", "\x1B[2J\x1B[0;36m\xC9\xCD\xBB\x1B[K"};

TEST(TerminalView, KeepsTheColourSequencesAndDropsTheOthers) {
  EXPECT_EQ(terminalView(kDisplay, false),
            "\x1B[0m\n\x1B[1;33mTop callers\n\x1B[0;36m╔═╗\n\x1B[0m");
}

TEST(TerminalView, PlainLeavesEverySequenceOut) {
  EXPECT_EQ(terminalView(kDisplay, true), "\nTop callers\n╔═╗\n");
}

TEST(TerminalView, AddsNoResetToADisplayWithoutColours) {
  // The second line holds nothing but a dropped cursor sequence, yet its line end stays, hence two
  // line feeds.
  EXPECT_EQ(terminalView({"\xBA x \xBA", "\x1B[H"}, false), "║ x ║\n\n");
  EXPECT_EQ(terminalView({}, false), "");
}

}  // namespace
}  // namespace tallix
