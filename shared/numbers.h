// Whole numbers read from texts: database and log fields, the
// configuration's number lines, the console's answers.
//
// One rule for all of them: blanks may stand before the number, then an
// optional sign and at least one digit, and nothing after the digits (a
// trailing blank included); the value must lie in the range the reader is
// given, by default the range of the type it reads into. The strict reader
// says whether a text is such a number, as OpenBSD's strtonum reports its
// failure beside the value; the lenient one reads anything else as 0, as
// the database and log fields are read.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tallix {

// The two halves of the rule; the readers below are what callers use.
namespace number_reading {

// The usual field, blanks and then at most 18 digits, read inline, as the
// read loops read a field of every record: no such run of digits can
// overflow. False for anything else (a sign, a blank after the digits, no
// digits), which the whole rule reads.
inline bool readPlainDigits(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n || n - i > 18) return false;
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + static_cast<std::int64_t>(digit);
  }
  value = magnitude;
  return true;
}

// The whole rule. A magnitude past 2^62, above every bound a caller
// passes, is no number, so that a long run of digits never wraps round to
// a small value.
std::optional<std::int64_t> readByRule(std::string_view text, std::int64_t low, std::int64_t high);

}  // namespace number_reading

// The strict reader: the text's value, or nullopt when it is no whole
// number within [low, high] (an empty text, blanks alone, anything after
// the digits). A range given lies within the range of Int.
template <std::integral Int = std::int64_t>
std::optional<Int> parseWholeNumber(std::string_view text, std::int64_t low = std::numeric_limits<Int>::min(),
                                    std::int64_t high = std::numeric_limits<Int>::max()) {
  std::int64_t value = 0;
  if (number_reading::readPlainDigits(text, value)) {
    if (value < low || value > high) return std::nullopt;
    return static_cast<Int>(value);
  }
  const std::optional<std::int64_t> read = number_reading::readByRule(text, low, high);
  if (!read) return std::nullopt;
  return static_cast<Int>(*read);
}

// The lenient reader of database and log fields: a text that is no whole
// number within [low, high] reads 0.
template <std::integral Int = std::int64_t>
Int readWholeNumber(std::string_view text, std::int64_t low = std::numeric_limits<Int>::min(),
                    std::int64_t high = std::numeric_limits<Int>::max()) {
  return parseWholeNumber<Int>(text, low, high).value_or(0);
}

// The value of two decimal digits, or -1: the parts of a date or a time,
// which have two digits each. Neither reader gives this, as both take " 5"
// and "+5" for 5, which is no part of a date.
inline int twoDigitValue(char tens, char ones) {
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

// A number as it is typed at the console or written in the configuration:
// the first word of the line, a word ending at a blank or a tab, read
// strictly, and the rest of the line ignored ("10 percent" is 10). Neither
// reader gives this: blanks and tabs around the word are allowed, and a
// line without a word is told apart from a word that is no number, as the
// console asks again for the one and ends the run at the other.
// `present` is false when the line is empty or holds blanks and tabs
// alone; `valid` is false when the word is no whole number within
// [low, high], and `value` is then 0.
struct NumberWord {
  bool present = false;
  bool valid = false;
  std::int64_t value = 0;
};
NumberWord readNumberWord(std::string_view line, std::int64_t low, std::int64_t high);

}  // namespace tallix
