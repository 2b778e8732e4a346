#include "shared/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "shared/text.h"

namespace tallix {
namespace {

// What every reader of a number makes of the same texts, each read as its
// caller reads it: a sign, a value past the caller's range or past 64 bits,
// blanks and tabs before and after, nothing at all, something after the
// digits. A column a way of reading, named by the callers that read so.
struct CallerCase {
  std::string text;
  // A 16-bit field of a record or a log line (the activity counts' and the
  // import's minutes, door usage's minutes, the transfer rates' cps, the
  // import's door numbers and door times, today's month, day and year):
  // anything that is not a 16-bit whole number reads 0.
  std::int16_t field;
  // A 32-bit field (the transfer rates' baud, tallix-view's minutes).
  std::int32_t wide;
  // The hour of a record for the time of day display: no hour, no row.
  std::optional<std::int64_t> hour;
  // The days back of a period text of one to three characters: the whole
  // number that "-" and the text make, or none (the period is then today).
  std::optional<std::int64_t> daysBack;
  // Whether the configuration editor takes the text as typed for a number
  // of five characters at the most (an empty answer keeps the number
  // instead, before this check).
  bool editorTakes;
  // The first word of a line (the configuration's number lines, a number
  // answer at the console): a line with no word reads 0 in the
  // configuration and is asked again at the console; a word that is no
  // 16-bit whole number ends the run.
  bool wordPresent;
  bool wordValid;
  std::int64_t wordValue;
};

constexpr std::int32_t kLowest32 = std::numeric_limits<std::int32_t>::min();
constexpr std::optional<std::int64_t> kNone = std::nullopt;

TEST(NumberCallers, EachCallerReadsTheseTextsAsItDidBefore) {
  const CallerCase cases[] = {
      {"5", 5, 5, 5, -5, true, true, true, 5},
      {"0", 0, 0, 0, 0, true, true, true, 0},
      {"007", 7, 7, 7, -7, true, true, true, 7},
      {"23", 23, 23, 23, -23, true, true, true, 23},
      {"24", 24, 24, kNone, -24, true, true, true, 24},
      {"000000000000000000000000000001", 1, 1, 1, -1, false, true, true, 1},
      // Signs: the days back are "-" and the text, so a sign of the text's
      // own is a second sign.
      {"+5", 5, 5, 5, kNone, true, true, true, 5},
      {"-5", -5, -5, kNone, kNone, true, true, true, -5},
      {"-0", 0, 0, 0, kNone, true, true, true, 0},
      {"- 5", 0, 0, kNone, kNone, false, true, false, 0},
      {"--5", 0, 0, kNone, kNone, false, true, false, 0},
      {"-", 0, 0, kNone, kNone, false, true, false, 0},
      // Blanks and tabs before and after: only blanks before are part of
      // a field; the editor drops the blanks after an answer; a word ends
      // at a blank or a tab.
      {"  5", 5, 5, 5, kNone, true, true, true, 5},
      {"5 ", 0, 0, kNone, kNone, true, true, true, 5},
      {" 5 ", 0, 0, kNone, kNone, true, true, true, 5},
      {"\t5", 0, 0, kNone, kNone, false, true, true, 5},
      {"5\t", 0, 0, kNone, kNone, false, true, true, 5},
      {"  12  ", 0, 0, kNone, kNone, false, true, true, 12},
      {"1 2", 0, 0, kNone, kNone, false, true, true, 1},
      {"12 percent", 0, 0, kNone, kNone, false, true, true, 12},
      // Nothing at all.
      {"", 0, 0, kNone, kNone, false, false, false, 0},
      {"   ", 0, 0, kNone, kNone, false, false, false, 0},
      {"\t", 0, 0, kNone, kNone, false, false, false, 0},
      // Something after the digits, or no digits.
      {"5x", 0, 0, kNone, kNone, false, true, false, 0},
      {"x5", 0, 0, kNone, kNone, false, true, false, 0},
      {"1.5", 0, 0, kNone, kNone, false, true, false, 0},
      {"0x10", 0, 0, kNone, kNone, false, true, false, 0},
      // The ends of 16 and 32 bits, and past 64: a reader that let the
      // digits wrap would read 2^64 + 5 as 5.
      {"32767", 32767, 32767, kNone, -32767, true, true, true, 32767},
      {"32768", 0, 32768, kNone, -32768, false, true, false, 0},
      {"-32768", -32768, -32768, kNone, kNone, false, true, true, -32768},
      {"-32769", 0, -32769, kNone, kNone, false, true, false, 0},
      {"2147483647", 0, 2147483647, kNone, kNone, false, true, false, 0},
      {"2147483648", 0, 0, kNone, kNone, false, true, false, 0},
      {"-2147483648", 0, kLowest32, kNone, kNone, false, true, false, 0},
      {"-2147483649", 0, 0, kNone, kNone, false, true, false, 0},
      {"9223372036854775807", 0, 0, kNone, kNone, false, true, false, 0},
      {"18446744073709551621", 0, 0, kNone, kNone, false, true, false, 0},
  };
  for (const CallerCase& c : cases) {
    SCOPED_TRACE('"' + c.text + '"');
    EXPECT_EQ(readWholeNumber<std::int16_t>(c.text), c.field);
    EXPECT_EQ(readWholeNumber<std::int32_t>(c.text), c.wide);
    EXPECT_EQ(parseWholeNumber<int>(c.text, 0, 23), c.hour);
    EXPECT_EQ(parseWholeNumber<std::int16_t>("-" + c.text), c.daysBack);
    EXPECT_EQ(c.text.size() <= 5 && parseWholeNumber<std::int16_t>(withoutTrailingBlanks(c.text)).has_value(),
              c.editorTakes);
    const NumberWord word = readNumberWord(c.text, -32768, 32767);
    EXPECT_EQ(word.present, c.wordPresent);
    EXPECT_EQ(word.valid, c.wordValid);
    EXPECT_EQ(word.value, c.wordValue);
  }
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
  for (const auto& c : cases) EXPECT_EQ(readWholeNumber<std::int16_t>(c.text), c.expected) << '"' << c.text << '"';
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
  for (const auto& c : cases) EXPECT_EQ(readWholeNumber<std::int32_t>(c.text), c.expected) << '"' << c.text << '"';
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

// The parts of dates and times: two digits and nothing else, the bytes
// next to the digits in code order ("/" and ":") included.
TEST(TwoDigitValue, ReadsTwoDigitsOrGivesMinusOne) {
  const struct {
    char tens, ones;
    int value;
  } cases[] = {{'0', '0', 0}, {'0', '7', 7}, {'9', '9', 99}, {'3', '1', 31},
               {'/', '1', -1}, {'1', ':', -1}, {' ', '5', -1}, {'5', ' ', -1}, {'-', '1', -1}};
  for (const auto& c : cases) EXPECT_EQ(twoDigitValue(c.tens, c.ones), c.value) << c.tens << c.ones;
}

}  // namespace
}  // namespace tallix
