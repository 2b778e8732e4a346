// The three ways the shell and the editor read an answer from the console.
// Each reads whole input lines; the end of standard input ends the program
// quietly with status 0, so an exhausted input never leaves a dialogue
// looping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tallix {

// One input line, of which the first `width` characters are kept.
std::string readTextAnswer(std::size_t width);

// The first character of one input line; an empty line gives a carriage
// return, which matches no letter offered.
char readCharacterAnswer();

// A signed 16-bit number: blank lines before it are skipped and the rest of
// its line is dropped. nullopt when the word typed is not such a number, so
// that the caller treats it as a choice outside every range it offers.
std::optional<std::int16_t> readWholeNumberAnswer();

}  // namespace tallix
