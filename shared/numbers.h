// Whole numbers read from texts: database and log fields, the
// configuration's number lines, the console's answers.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tallix {

// The whole-number rule of database and log fields: leading blanks, an
// optional sign, digits and nothing after them. nullopt for an empty text,
// anything after the digits (a trailing blank too), or a value outside
// [low, high].
std::optional<std::int64_t> parseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high);

// The usual field, blanks and then at most 18 digits, read where it is
// used: no such run of digits can overflow. False for anything else (a
// sign, a blank after the digits, no digits), which the full rule reads.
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

// The same as parseWholeNumber, where a text that is no whole number reads 0.
std::int64_t readWholeNumberByRule(std::string_view text, std::int64_t low, std::int64_t high);
inline std::int64_t readWholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  if (readPlainDigits(text, value)) return value < low || value > high ? 0 : value;
  return readWholeNumberByRule(text, low, high);
}
inline std::int16_t readInt16(std::string_view text) {
  return static_cast<std::int16_t>(readWholeNumber(text, -32768, 32767));
}
inline std::int32_t readInt32(std::string_view text) {
  return static_cast<std::int32_t>(
      readWholeNumber(text, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max()));
}

// The first word of a line as a number typed at the console or written in
// the configuration: blanks before it are skipped and the rest of the line
// after the word is ignored. nullopt when there is no word (an empty or
// blank line); `valid` false when the word is not a whole number within
// [low, high].
struct NumberWord {
  bool present = false;
  bool valid = false;
  std::int64_t value = 0;
};
NumberWord readNumberWord(std::string_view line, std::int64_t low, std::int64_t high);

}  // namespace tallix
