// Reading a page's text in the viewer's tests.
#pragma once

#include <cstddef>
#include <string>

namespace tallix::test {

// How many times `part` stands in `text`, overlaps included.
inline std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace tallix::test
