#include "shared/text.h"

#include <cstring>

namespace tallix {

std::string bounded(std::string_view value, std::size_t maximum) {
  return std::string(value.substr(0, maximum));
}

std::string field(std::string_view value, std::size_t width) {
  if (value.size() >= width) return std::string(value);
  return std::string(width - value.size(), ' ') + std::string(value);
}

std::string field(std::int64_t value, std::size_t width) { return field(std::to_string(value), width); }

void appendField(std::string& line, std::string_view value, std::size_t width) {
  if (value.size() < width) line.append(width - value.size(), ' ');
  line.append(value);
}

std::string padRight(std::string_view value, std::size_t width) {
  std::string text(value);
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return result;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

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
