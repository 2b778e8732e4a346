/*
 * Pads, cuts, trims and capitalises texts by bytes. The two trimming functions return views into
 * the caller's text, which must outlive the result; the others return strings of their own or
 * append to the caller's line.
 */
#include "shared/text.h"

#include "platform/letter_case.h"

namespace tallix {

std::string bounded(std::string_view value, std::size_t maximum) {
  return std::string(value.substr(0, maximum));
}

std::string field(std::string_view value, std::size_t width) {
  // Tested first because the sizes are unsigned: for 5 characters in a width of 3 the subtraction
  // below would wrap to a huge count.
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

std::string counted(std::uint64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = capitalOf(c);
  return result;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // A text of blanks alone gives npos, a start at which substr would throw.
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace tallix
