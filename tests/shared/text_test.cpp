#include "shared/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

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
  std::string line = "start|";
  std::string expected = line;
  for (const auto& c : cases) {
    appendField(line, c.value, c.width);
    expected += field(c.value, c.width);
    EXPECT_EQ(line, expected);
  }
}

TEST(PadRight, PadsOnTheRightToAtLeastTheWidth) {
  EXPECT_EQ(padRight("10", 10), "10        ");
  EXPECT_EQ(padRight("", 3), "   ");
  EXPECT_EQ(padRight("0123456789", 10), "0123456789");
  EXPECT_EQ(padRight("Sysop level", 10), "Sysop level");
}

TEST(Blanks, AreRemovedFromOneEndOnly) {
  EXPECT_EQ(withoutLeadingBlanks("  a b  "), "a b  ");
  EXPECT_EQ(withoutTrailingBlanks("  a b  "), "  a b");
  EXPECT_EQ(withoutLeadingBlanks("    "), "");
  EXPECT_EQ(withoutTrailingBlanks("    "), "");
  EXPECT_EQ(withoutLeadingBlanks(""), "");
  EXPECT_EQ(withoutTrailingBlanks("x"), "x");
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upperCase("john doe 123"), "JOHN DOE 123");
  EXPECT_EQ(upperCase("MiXeD"), "MIXED");
  // The neighbours of the letters in code order stay as they are.
  EXPECT_EQ(upperCase("`az{@[Z"), "`AZ{@[Z");
  // Accented letters of code page 437 (u umlaut, a umlaut, n tilde, e acute).
  EXPECT_EQ(upperCase("\x81\x84\xA4\x82"), "\x81\x84\xA4\x82");
  EXPECT_EQ(upperCase(""), "");
}

struct WholeNumberCase {
  std::string text;
  std::int64_t expected;
};

TEST(WholeNumberRule, ReadsSixteenBitFields) {
  const WholeNumberCase cases[] = {
      {"5", 5},
      {"  5", 5},
      {"-5", -5},
      {"+5", 5},
      {"   -12", -12},
      {"007", 7},
      {"0", 0},
      {"-0", 0},
      {"000000000000000000000000000001", 1},
      {"32767", 32767},
      {"-32768", -32768},
      // Anything that is not blanks, a sign and digits reads 0.
      {"", 0},
      {"   ", 0},
      {"5 ", 0},
      {"5a", 0},
      {"a5", 0},
      {"1 2", 0},
      {"- 5", 0},
      {"--5", 0},
      {"+-5", 0},
      {"-", 0},
      {"+", 0},
      {"1.5", 0},
      {"0x10", 0},
      // Outside the 16-bit range.
      {"32768", 0},
      {"-32769", 0},
      {"99999999999999999999999", 0},
      // 2 to the 64th plus 5: a reader that lets the digits wrap around sees 5.
      {"18446744073709551621", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(readInt16(c.text), c.expected) << '"' << c.text << '"';
}

TEST(WholeNumberRule, ReadsThirtyTwoBitFields) {
  const WholeNumberCase cases[] = {
      {"32768", 32768},
      {"  100000", 100000},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"9223372036854775808", 0},
      {"-9223372036854775809", 0},
      {"123456789012345678901234567890", 0},
      {"12 ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(readInt32(c.text), c.expected) << '"' << c.text << '"';
}

TEST(WholeNumberRule, HonoursTheRangeItIsGiven) {
  EXPECT_EQ(readWholeNumber("3", 0, 3), 3);
  EXPECT_EQ(readWholeNumber("4", 0, 3), 0);
  EXPECT_EQ(readWholeNumber("-1", 0, 3), 0);
  EXPECT_EQ(readWholeNumber("0", 0, 3), 0);
}

TEST(NumberWord, TakesTheFirstWordOfALine) {
  struct Case {
    std::string line;
    bool present;
    bool valid;
    std::int64_t value;
  };
  const Case cases[] = {
      {"10", true, true, 10},
      {"  10  ", true, true, 10},
      {"10 percent", true, true, 10},
      {"  -7 x y", true, true, -7},
      {"+3", true, true, 3},
      {"32767", true, true, 32767},
      {"-32768", true, true, -32768},
      {"", false, false, 0},
      {"    ", false, false, 0},
      {"abc", true, false, 0},
      {"12abc 5", true, false, 0},
      {"- 5", true, false, 0},
      {"32768", true, false, 0},
      {"-32769", true, false, 0},
      {"18446744073709551621", true, false, 0},
  };
  for (const auto& c : cases) {
    const NumberWord word = readNumberWord(c.line, -32768, 32767);
    EXPECT_EQ(word.present, c.present) << '"' << c.line << '"';
    EXPECT_EQ(word.valid, c.valid) << '"' << c.line << '"';
    if (c.valid) {
      EXPECT_EQ(word.value, c.value) << '"' << c.line << '"';
    }
  }
}

// The parser tells a text that reads 0 from one that is no number at all.
TEST(ParseWholeNumberTest, SaysWhetherItReadANumber) {
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0}, {"  7", 7}, {"-0", 0}, {"+23", 23}, {"23", 23}, {"24", std::nullopt},
      {"", std::nullopt}, {"  ", std::nullopt}, {"7 ", std::nullopt}, {"x", std::nullopt},
      {"-", std::nullopt}, {"1-", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseWholeNumber(c.text, 0, 23), c.value);
    EXPECT_EQ(readWholeNumber(c.text, 0, 23), c.value.value_or(0));
  }
}

// The whole-number rule done plainly: blanks, a sign, digits and nothing
// else, the value within [low, high]; a magnitude past 2^62, above every
// bound a job passes, is no number.
std::optional<std::int64_t> plainWholeNumber(const std::string& text, std::int64_t low, std::int64_t high) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  bool huge = false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int digit = text[i] - '0';
    if (value > ((std::int64_t{1} << 62) - digit) / 10) huge = true;
    if (!huge) value = value * 10 + digit;
  }
  if (huge) return std::nullopt;
  if (negative) value = -value;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The inline reading of plain digit fields and the full rule behind it
// agree with the plain rule on random fields: mostly blanks and digits (up
// to 25 of them, past where 64 bits hold), now and then a sign, a blank
// after the digits or another byte, in every range a job uses.
TEST(WholeNumberRule, AgreesWithThePlainRuleOnRandomFields) {
  std::mt19937 random(1992);
  const char alphabet[] = "          0123456789012345678901234567890123456789+-x\xB0";
  struct Range {
    std::int64_t low, high;
  };
  const Range ranges[] = {{-32768, 32767},
                          {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
                          {0, 23},
                          {std::numeric_limits<std::int64_t>::min() / 2, std::numeric_limits<std::int64_t>::max() / 2},
                          {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}};
  std::uniform_int_distribution<int> chance(0, 9);
  auto some = [&](std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(random); };
  auto digits = [&](std::size_t n) {
    std::string run;
    while (run.size() < n) run += static_cast<char>('0' + some(9));
    return run;
  };
  for (int round = 0; round < 20000; ++round) {
    // Half are shaped as fields are: blanks, a sign now and then, a run of
    // digits (19 or more in some, past 64 bits), now and then a byte after.
    std::string text(some(25), ' ');
    for (char& c : text) c = alphabet[some(sizeof alphabet - 2)];
    if (round % 2 == 0) {
      text = std::string(some(4), ' ');
      if (chance(random) == 0) text += chance(random) < 5 ? '+' : '-';
      text += digits(chance(random) < 3 ? 17 + some(4) : some(8));
      if (chance(random) == 0) text += alphabet[some(sizeof alphabet - 2)];
    }
    for (const Range& range : ranges) {
      const std::optional<std::int64_t> expected = plainWholeNumber(text, range.low, range.high);
      ASSERT_EQ(parseWholeNumber(text, range.low, range.high), expected) << '"' << text << '"';
      ASSERT_EQ(readWholeNumber(text, range.low, range.high), expected.value_or(0)) << '"' << text << '"';
    }
  }
}

// The word-at-a-time comparison of the read loops says what == says, for
// texts of every length to 40 that differ in one byte, in length alone or
// not at all, taken from the middle of longer buffers.
TEST(SameText, AgreesWithTextEquality) {
  std::mt19937 random(24);
  for (std::size_t size = 0; size <= 40; ++size) {
    for (int round = 0; round < 200; ++round) {
      std::string a(size, 'N');
      for (char& c : a) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random) < 40 ? 0xE1 : 'N');
      std::string b = a;
      const int change = std::uniform_int_distribution<int>(0, 3)(random);
      if (change == 0 && size > 0) b[std::uniform_int_distribution<std::size_t>(0, size - 1)(random)] ^= 1;
      if (change == 1) b += 'N';
      if (change == 2 && size > 0) b.pop_back();
      const std::string lineA = "<" + a + ">", lineB = "[[" + b + "]]";
      const std::string_view viewA = std::string_view(lineA).substr(1, a.size());
      const std::string_view viewB = std::string_view(lineB).substr(2, b.size());
      ASSERT_EQ(sameText(viewA, viewB), a == b) << '"' << a << "\" \"" << b << '"';
    }
  }
  EXPECT_TRUE(sameText(std::string_view(), ""));
}

// Packs are equal exactly when their texts are: a blank, a length or a
// byte of the upper half tells them apart.
TEST(PackTextTest, EqualPacksAreEqualTexts) {
  const std::vector<std::string> texts = {"",           " ",          "  ",         "  5",
                                          " 5",         "5",          "5 ",         "10        ",
                                          "10       ",  "10         ", "\x81" "ller", std::string(1, '\0'),
                                          "abcdefghij", "abcdefghik", "123456789012345"};
  for (const std::string& a : texts)
    for (const std::string& b : texts) EXPECT_EQ(packText(a) == packText(b), a == b) << '"' << a << "\" \"" << b << '"';
  // A field cut from a line too short to hold it is an empty view, which may
  // hold no pointer at all.
  EXPECT_EQ(packText(std::string_view()), packText(""));
}

// Random texts of every length to 20 from a few bytes (blanks, NUL, bytes
// with the top bit set): two pack alike exactly when their first fifteen
// characters are the same, however long they are. Each is packed from the
// middle of a longer buffer, as fields are from their lines.
TEST(PackTextTest, PacksOfRandomTextsAreEqualExactlyWhenTheirTextsAre) {
  std::mt19937 random(15);
  const char alphabet[] = {' ', 'a', '\0', '\xFF', '\x80'};
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 20)(random), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 1)(random)];
    texts.push_back(text);
  }
  for (const std::string& a : texts) {
    const std::string lineA = "<<" + a + ">>";
    const PackedText packA = packText(std::string_view(lineA).substr(2, a.size()));
    for (const std::string& b : texts) {
      const bool same = a.substr(0, kPackedTextWidth) == b.substr(0, kPackedTextWidth) &&
                        std::min(a.size(), kPackedTextWidth) == std::min(b.size(), kPackedTextWidth);
      ASSERT_EQ(packA == packText(b), same) << '"' << a << "\" \"" << b << '"';
    }
  }
}

}  // namespace
}  // namespace tallix
