#include "shared/numbers.h"

#include <string_view>

namespace tallix {
namespace {

// Sign and digits, the whole text; nullopt when it is anything else or
// leaves [low, high].
std::optional<std::int64_t> parseSignedDigits(std::string_view text, std::int64_t low,
                                              std::int64_t high) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  // Above every bound a caller passes; checked before each digit is added,
  // so a long run of digits never wraps round to a small value.
  constexpr std::int64_t kCeiling = std::int64_t{1} << 62;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int digit = text[i] - '0';
    if (magnitude > (kCeiling - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> parseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  return parseSignedDigits(text.substr(first), low, high);
}

std::int64_t readWholeNumberByRule(std::string_view text, std::int64_t low, std::int64_t high) {
  return parseWholeNumber(text, low, high).value_or(0);
}

NumberWord readNumberWord(std::string_view line, std::int64_t low, std::int64_t high) {
  NumberWord word;
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return word;
  word.present = true;
  std::size_t end = line.find_first_of(" \t", first);
  auto value = parseSignedDigits(line.substr(first, end == std::string_view::npos ? end : end - first),
                                 low, high);
  word.valid = value.has_value();
  word.value = value.value_or(0);
  return word;
}

}  // namespace tallix
