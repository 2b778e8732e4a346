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

void consoleWrite(const std::string& text) {
  *consoleStreams().out << text;
  consoleStreams().out->flush();
}

void consoleWriteLine(const std::string& text) {
  *consoleStreams().out << text << '\n';
  consoleStreams().out->flush();
}

bool consoleWritten() { return static_cast<bool>(*consoleStreams().out); }

void localScreenWriteLine(const std::string& text) {
  *consoleStreams().localScreen << text << '\n';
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
