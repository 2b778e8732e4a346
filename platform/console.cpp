#include "platform/console.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <iostream>
#include <string>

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

void localScreenWriteLine(const std::string& text) {
  *consoleStreams().localScreen << text << '\n';
  consoleStreams().localScreen->flush();
}

std::string consoleReadLine() {
  std::string line;
  // A last line without a line end is still an answer; only a read that
  // finds nothing at all means the input has ended.
  if (!std::getline(*consoleStreams().in, line)) endQuietly();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool standardOutputIsTerminal() {
#ifdef _WIN32
  return ::_isatty(::_fileno(stdout)) != 0;
#else
  return ::isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace tallix
