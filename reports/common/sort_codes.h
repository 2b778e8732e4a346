// The sort codes of a display job: the texts that choose the order of its
// rows, listed once with the job that takes them. The job's menu question
// offers them by the lines the job lists beside them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "shared/text.h"

namespace tallix {

// A code is written as the job lists it (in capitals) or wholly in small
// letters: "DL" and "dl" are the same code, "Dl" is none. Gives the code's
// place in `codes`, or codes.size() when the text names none of them.
constexpr std::size_t sortCodePlace(std::span<const std::string_view> codes, std::string_view text) {
  for (std::size_t place = 0; place < codes.size(); ++place)
    if (inCapitalsOrSmallLetters(text, codes[place])) return place;
  return codes.size();
}

}  // namespace tallix
