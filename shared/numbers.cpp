/*
 * Turns decimal text into a range-checked integer or nothing; readNumberWord cuts the first blank-
 * or tab-delimited word from a line and keeps "no word" apart from "bad word".
 */
#include "shared/numbers.h"

namespace tallix {
namespace number_reading {

std::optional<std::int64_t> readByRule(std::string_view text, std::int64_t low, std::int64_t high) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  // Checked before each digit is added.
  constexpr std::int64_t kCeiling = std::int64_t{1} << 62;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    // Only leading blanks were skipped, so "5 " with a trailing blank is refused.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int digit = text[i] - '0';
    // The division rounds down, so passing means magnitude * 10 + digit stays within 2^62 and can
    // be negated without overflow.
    if (magnitude > (kCeiling - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace number_reading

NumberWord readNumberWord(std::string_view line, std::int64_t low, std::int64_t high) {
  NumberWord word;
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return word;
  word.present = true;
  const std::size_t end = line.find_first_of(" \t", first);
  const std::optional<std::int64_t> value =
      parseWholeNumber(line.substr(first, end == std::string_view::npos ? end : end - first), low, high);
  word.valid = value.has_value();
  // A refused word also reads 0, so valid must be checked to tell it from a real zero.
  word.value = value.value_or(0);
  return word;
}

}  // namespace tallix
