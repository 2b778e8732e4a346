#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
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
    EXPECT_EQ(readInt16(c.text), c.field);
    EXPECT_EQ(readInt32(c.text), c.wide);
    EXPECT_EQ(readWholeNumber(c.text, kLowest32, std::numeric_limits<std::int32_t>::max()), c.wide);
    EXPECT_EQ(parseWholeNumber(c.text, 0, 23), c.hour);
    EXPECT_EQ(parseWholeNumber("-" + c.text, -32768, 32767), c.daysBack);
    EXPECT_EQ(c.text.size() <= 5 && parseWholeNumber(withoutTrailingBlanks(c.text), -32768, 32767).has_value(),
              c.editorTakes);
    const NumberWord word = readNumberWord(c.text, -32768, 32767);
    EXPECT_EQ(word.present, c.wordPresent);
    EXPECT_EQ(word.valid, c.wordValid);
    EXPECT_EQ(word.value, c.wordValue);
  }
}

}  // namespace
}  // namespace tallix
