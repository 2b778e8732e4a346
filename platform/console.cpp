#include "platform/console.h"

#include <iostream>
#include <string>

#include "platform/host.h"
#include "platform/run_error.h"

namespace tallix {

ConsoleStreams& consoleStreams() {
  static ConsoleStreams streams{&std::cin, &std::cout, &std::cerr};
  return streams;
}

std::string_view consoleLineEnd() { return currentHost().consoleLineEnd(); }

std::string consoleLines(std::string_view text) {
  const std::string_view end = consoleLineEnd();
  if (end == "\n") return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line that already ends in CR LF keeps it.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      out += end;
    else
      out += text[i];
  }
  return out;
}

void consoleWrite(const std::string& text) {
  *consoleStreams().out << consoleLines(text);
  consoleStreams().out->flush();
}

void consoleWriteLine(const std::string& text) {
  *consoleStreams().out << text << consoleLineEnd();
  consoleStreams().out->flush();
}

bool consoleWritten() { return static_cast<bool>(*consoleStreams().out); }

void localScreenWriteLine(const std::string& text) {
  *consoleStreams().localScreen << text << consoleLineEnd();
  consoleStreams().localScreen->flush();
}

bool standardOutputIsTerminal() { return currentHost().isTerminal(StandardStream::kOutput); }

std::string consoleReadLine() {
  std::string line;
  // A last line without a line end is still an answer; only a read that
  // finds nothing at all means the input has ended.
  if (!std::getline(*consoleStreams().in, line)) endQuietly();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace tallix
