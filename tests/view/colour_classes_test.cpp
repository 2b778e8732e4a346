// The colour sequences shown as CSS classes on the web page.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text_reader.h"
#include "view/bulletins_page.h"
#include "view/text_attributes.h"

namespace tallix {
namespace {

struct ColourCase {
  const char* sequences;  // written before the text "X"
  const char* classes;    // of the span around it; empty for none
};

// Palette entries: 0 black, 1 red, 2 green, 3 brown, 4 blue, 5 magenta,
// 6 cyan, 7 light grey, and 8 to 15 their bright halves (11 yellow, 15
// white). The page's own colours are 7 on 0.
const ColourCase kColourCases[] = {
    // The strings of the example colour file.
    {"\x1B[1;33m", "f11"},
    {"\x1B[0;37m", ""},
    {"\x1B[0;36m", "f6"},
    {"\x1B[1;37m", "f15"},
    {"\x1B[1;32m", "f10"},
    {"\x1B[0;32m", "f2"},
    {"\x1B[0m", ""},
    // Bold is the bright half, of the default colour too.
    {"\x1B[1m", "f15"},
    {"\x1B[31m\x1B[1m", "f9"},
    {"\x1B[1;31m\x1B[39m", "f15"},
    // Blink.
    {"\x1B[5m", "blink"},
    {"\x1B[1;5;34m", "f12 blink"},
    // Reverse swaps the colours; the bright half stays with the foreground.
    {"\x1B[7m", "f0 b7"},
    {"\x1B[33;44;7m", "f4 b3"},
    {"\x1B[1;7;33;44m", "f12 b3"},
    // Reset, by 0 and by an empty parameter list, ends every attribute.
    {"\x1B[1;5;7;33;44m\x1B[0m", ""},
    {"\x1B[1;33;44m\x1B[m", ""},
    {"\x1B[1;33;44m\x1B[0;32m", "f2"},
    // Backgrounds.
    {"\x1B[44m", "b4"},
    {"\x1B[31;41m", "f1 b1"},
    {"\x1B[0;30;47m", "f0 b7"},
    {"\x1B[41m\x1B[49m", ""},
    // Unknown sequences are dropped and change nothing.
    {"\x1B[1;33m\x1B[2J\x1B[5;10H\x1B[K", "f11"},
    {"\x1B[?5h", ""},
    // Unknown parameters change nothing; the numbers after 38 and 48 are
    // colours of their own, not blink or reverse.
    {"\x1B[4;31m", "f1"},
    {"\x1B[38;5;1m", ""},
    {"\x1B[48;2;7;5;1m", ""},
    {"\x1B[38;5;7;32m", "f2"},
};

TEST(ColourClasses, Cases) {
  for (const ColourCase& c : kColourCases) {
    const std::string classes = c.classes;
    const std::string expected =
        classes.empty() ? "X\n" : "<span class=\"" + classes + "\">X\n</span>";
    EXPECT_EQ(displayHtml({std::string(c.sequences) + "X"}), expected) << "sequences: " << c.sequences + 1;
  }
}

TEST(ColourClasses, TheCasesCoverEveryStringOfTheExampleColourFile) {
  std::set<std::string> covered;
  for (const ColourCase& c : kColourCases) covered.insert(c.sequences);
  TextReader file = TextReader::open(std::string(TALLIX_SOURCE_DIR) + "/examples/data/display.clr");
  std::string line;
  int lines = 0;
  while (file.readLine(line)) {
    ++lines;
    EXPECT_TRUE(covered.count(line)) << "line " << lines << ": " << line.substr(1);
  }
  EXPECT_EQ(lines, 17);
}

TEST(ColourClasses, ColoursRunOnOverLineEndsAndChangeOnlyWhereTheyChange) {
  EXPECT_EQ(displayHtml({"\x1B[1;33mA", "B\x1B[1;33mC\x1B[0;36mD", "\x1B[0mE"}),
            "<span class=\"f11\">A\nBC</span><span class=\"f6\">D\n</span>E\n");
  // A colour set and changed again before any text leaves no empty span.
  EXPECT_EQ(displayHtml({"\x1B[1;33m\x1B[0;36m\xBA", "\x1B[0;32m"}), "<span class=\"f6\">║\n\n</span>");
}

TEST(ColourClasses, TextIsHtmlEscapedAndConvertedFromCp437) {
  EXPECT_EQ(displayHtml({"<b>&\"x\"</b> \xC9\xCD\xBB \x01"}), "&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt; ╔═╗ ☺\n");
  EXPECT_EQ(displayHtml({"", ""}), "\n\n");
}

TEST(ColourClasses, EveryClassHasARule) {
  const std::string css = colourStyleSheet();
  for (int i = 0; i < 16; ++i) EXPECT_NE(css.find(".f" + std::to_string(i) + " {"), std::string::npos) << i;
  for (int i = 0; i < 8; ++i) EXPECT_NE(css.find(".b" + std::to_string(i) + " {"), std::string::npos) << i;
  EXPECT_NE(css.find(".f11 { color: #FFFF55; }"), std::string::npos);
  EXPECT_NE(css.find(".b3 { background-color: #AA5500; }"), std::string::npos);
  EXPECT_NE(css.find(".blink { animation: blink"), std::string::npos);
  EXPECT_NE(css.find("@keyframes blink"), std::string::npos);
}

}  // namespace
}  // namespace tallix
