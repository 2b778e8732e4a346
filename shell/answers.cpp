/*
 * Turns whole console lines into a text, a character or a number.
 */
#include "shell/answers.h"

#include "platform/console.h"
#include "shared/numbers.h"
#include "shared/text.h"

namespace tallix {

std::string readTextAnswer(std::size_t width) { return bounded(consoleReadLine(), width); }

char readCharacterAnswer() {
  const std::string line = consoleReadLine();
  return line.empty() ? '\r' : line.front();
}

std::optional<std::int16_t> readWholeNumberAnswer() {
  for (;;) {
    const NumberWord word = readNumberWord(consoleReadLine(), -32768, 32767);
    // Only a line without a word is read past; a word that is no number ends the loop with
    // nullopt.
    if (!word.present) continue;
    if (!word.valid) return std::nullopt;
    return static_cast<std::int16_t>(word.value);
  }
}

}  // namespace tallix
