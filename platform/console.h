// The console: standard input and output for dialogue and progress lines,
// and standard error as the local screen of the door program. Console lines
// end with LF; a display sent to standard output keeps its own CR LF bytes.
//
// The streams can be swapped so that tests drive a dialogue from a string.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tallix {

struct ConsoleStreams {
  std::istream* in;
  std::ostream* out;
  std::ostream* localScreen;
};

// The streams in use; std::cin, std::cout and std::cerr unless a test set
// others.
ConsoleStreams& consoleStreams();

// The host's console line end (host.h).
std::string_view consoleLineEnd();
// `text` with each LF that ends one of its lines made the host's line end.
std::string consoleLines(std::string_view text);

// Writes text without a line end (a question) and flushes it; an LF in it
// ends a line as consoleWriteLine does.
void consoleWrite(const std::string& text);
// Writes text and a line end.
void consoleWriteLine(const std::string& text);
// Whether everything written so far reached standard output. A progress
// line that finds no reader is no failure of the job; help that finds none
// is the whole run's.
bool consoleWritten();
// Writes a line on the local screen (standard error).
void localScreenWriteLine(const std::string& text);

// Whether the program's standard output is a terminal, where escape
// sequences show as colours, rather than a file or a pipe, where they would
// stand as bytes in the text.
bool standardOutputIsTerminal();

// Reads one whole input line, without its line end (a CR before the LF is
// dropped too). When standard input has ended, the program ends quietly
// with status 0: an exhausted input must not leave a dialogue looping.
std::string consoleReadLine();

}  // namespace tallix
