// Text helpers used by every job: bounded texts, fields padded on the
// left, blanks trimmed, upper case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/letter_case.h"

namespace tallix {

// A text variable holds at most `maximum` characters: a longer value keeps
// its first characters.
std::string bounded(std::string_view value, std::size_t maximum);

// A value written into a field of `width`: padded on the left with blanks,
// never cut; a value already that long or longer is written whole.
std::string field(std::string_view value, std::size_t width);
std::string field(std::int64_t value, std::size_t width);
// The same written on at the end of `line`, with no text of its own.
void appendField(std::string& line, std::string_view value, std::size_t width);
// Padded on the right with blanks to at least `width`.
std::string padRight(std::string_view value, std::size_t width);

// A count and its noun, the noun in the plural unless the count is 1:
// "1 call", "2 calls", "0 door runs".
std::string counted(std::uint64_t count, std::string_view noun);

// Letters a to z become A to Z; every other byte (CP437 accented letters
// included) is left alone.
std::string upperCase(std::string_view text);

// Whether `text` is `word` (written in capitals) as it stands or wholly in
// small letters: "DL" and "dl" are DL, "Dl" is not. Only A to Z change case.
constexpr bool inCapitalsOrSmallLetters(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  bool inCapitals = true;
  bool inSmallLetters = true;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char small = smallLetterOf(word[i]);
    inCapitals = inCapitals && text[i] == word[i];
    inSmallLetters = inSmallLetters && text[i] == small;
  }
  return inCapitals || inSmallLetters;
}

// Without its leading blanks / trailing blanks.
std::string_view withoutLeadingBlanks(std::string_view text);
std::string_view withoutTrailingBlanks(std::string_view text);

}  // namespace tallix
