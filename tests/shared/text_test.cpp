/*
 * Checks the helpers that cut, pad, trim, count and change the case of text, mostly through tables
 * of small inputs and exact results. Padding sets a least width and never shortens a value;
 * cutting to a width is the work of bounded alone.
 */
#include "shared/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tallix {
namespace {

TEST(BoundedText, KeepsTheFirstCharactersOfALongerValue) {
  EXPECT_EQ(bounded("abcdef", 3), "abc");
  EXPECT_EQ(bounded("abc", 3), "abc");
  EXPECT_EQ(bounded("ab", 3), "ab");
  EXPECT_EQ(bounded("", 3), "");
  EXPECT_EQ(bounded("abc", 0), "");
  // Code page 437 bytes are characters like any other.
  EXPECT_EQ(bounded("\xCD\xCD\xCD\xBA", 2), "\xCD\xCD");
}

// The width is a minimum: "abcdef" in 3 stays whole, and "John Doe" in 20 gets 12 blanks before
// it. An empty value gives only blanks, or nothing at width 0.
TEST(Field, PadsTextOnTheLeftAndNeverCuts) {
  struct Case {
    std::string value;
    std::size_t width;
    std::string expected;
  };
  const Case cases[] = {
      {"ab", 5, "   ab"},
      {"abc", 3, "abc"},
      {"abcdef", 3, "abcdef"},
      {"", 4, "    "},
      {"", 0, ""},
      {"John Doe", 20, "            John Doe"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(field(c.value, c.width), c.expected) << '"' << c.value << "\" in " << c.width;
}

// The minus sign counts towards the width, so -1 in 3 gets one blank and -100 in 3 is already too
// wide and gets none.
TEST(Field, WritesNumbersRightAlignedAndWhole) {
  struct Case {
    std::int64_t value;
    std::size_t width;
    std::string expected;
  };
  const Case cases[] = {
      {42, 5, "   42"},
      {-1, 3, " -1"},
      {0, 1, "0"},
      {0, 3, "  0"},
      {999, 3, "999"},
      {1234, 3, "1234"},
      {-100, 3, "-100"},
      // Sums are wider than 16 bits and are written whole.
      {100000, 4, "100000"},
      {5000000000LL, 4, "5000000000"},
      {std::numeric_limits<std::int32_t>::min(), 5, "-2147483648"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(field(c.value, c.width), c.expected) << c.value << " in " << c.width;
}

TEST(Field, AppendedFieldsAreTheFieldsWrittenOn) {
  const struct {
    std::string value;
    std::size_t width;
  } cases[] = {{"ab", 5}, {"abcde", 5}, {"abcdefg", 5}, {"", 3}, {"", 0}, {"x", 1}};
  // The line grows through all the cases, so each append must keep what was written before it. An
  // empty value at width 3 adds three blanks, and at width 0 nothing.
  std::string line = "start|";
  std::string expected = line;
  for (const auto& c : cases) {
    appendField(line, c.value, c.width);
    expected += field(c.value, c.width);
    EXPECT_EQ(line, expected);
  }
}

// The mirror of field: the blanks go after the value. "Sysop level" has 11 characters and comes
// back unchanged at width 10.
TEST(PadRight, PadsOnTheRightToAtLeastTheWidth) {
  EXPECT_EQ(padRight("10", 10), "10        ");
  EXPECT_EQ(padRight("", 3), "   ");
  EXPECT_EQ(padRight("0123456789", 10), "0123456789");
  EXPECT_EQ(padRight("Sysop level", 10), "Sysop level");
}

// Blanks inside the text stay, and a text of blanks alone becomes empty from either end.
TEST(Blanks, AreRemovedFromOneEndOnly) {
  EXPECT_EQ(withoutLeadingBlanks("  a b  "), "a b  ");
  EXPECT_EQ(withoutTrailingBlanks("  a b  "), "  a b");
  EXPECT_EQ(withoutLeadingBlanks("    "), "");
  EXPECT_EQ(withoutTrailingBlanks("    "), "");
  EXPECT_EQ(withoutLeadingBlanks(""), "");
  EXPECT_EQ(withoutTrailingBlanks("x"), "x");
}

// The plural is the noun and an "s", for every count but 1, 0 included.
TEST(Counted, NamesTheNounInThePluralUnlessTheCountIsOne) {
  const struct {
    std::uint64_t count;
    const char* noun;
    const char* expected;
  } cases[] = {{0, "call", "0 calls"}, {1, "call", "1 call"}, {2, "door run", "2 door runs"},
               {18446744073709551615u, "message", "18446744073709551615 messages"}};
  for (const auto& c : cases) EXPECT_EQ(counted(c.count, c.noun), c.expected);
}

// Bytes outside a to z pass through unchanged, accented letters included, so names that differ
// only in the case of an accented letter still differ afterwards.
TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upperCase("john doe 123"), "JOHN DOE 123");
  EXPECT_EQ(upperCase("MiXeD"), "MIXED");
  // The neighbours of the letters in code order stay as they are.
  EXPECT_EQ(upperCase("`az{@[Z"), "`AZ{@[Z");
  // Accented letters of code page 437 (u umlaut, a umlaut, n tilde, e acute).
  EXPECT_EQ(upperCase("\x81\x84\xA4\x82"), "\x81\x84\xA4\x82");
  EXPECT_EQ(upperCase(""), "");
}

}  // namespace
}  // namespace tallix
