// Names for the cases of a parameterized test, made from the text that
// tells them apart: the case's index, then that text with every byte but a
// letter or digit written as "_". A name reads as its case and stays the
// same from build to build; a long text gives its first 30 bytes, as the
// index keeps the names apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallix::test {

inline std::string caseName(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  if (!text.empty()) name += '_';
  for (const char c : text.substr(0, 30)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  return name;
}

// Arguments joined by blanks, for caseName.
inline std::string joinedWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace tallix::test
