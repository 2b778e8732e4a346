// Reading text files with DOS rules. Bytes pass through unchanged (code
// page 437): a CR ends a line and an LF right after it is skipped; a lone LF
// also ends a line (files edited on Unix); Ctrl-Z ends the file; a last line
// without a line end is still a line, and a file ending in a line end has no
// extra empty line after it. A line is read into a buffer of a given width
// and the rest of a longer line is dropped.
//
// A failure to open or read a file that must be there ends the program with
// the run-time error (run_error.h) naming the file.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace tallix {

class TextReader {
 public:
  // Opens a file for reading; nullopt when it cannot be opened (an optional
  // file such as a colour file or an exclusion list).
  static std::optional<TextReader> tryOpen(const std::string& path);
  // Opens a file that must be there; a failure is the run-time error.
  static TextReader open(const std::string& path);

  // Reads the next line into `line`, keeping at most `width` characters.
  // Returns false, with `line` empty, when the file has no more lines.
  bool readLine(std::string& line, std::size_t width = 255);
  bool atEnd();

  const std::string& path() const { return path_; }
  void close();

 private:
  struct Closer { void operator()(std::FILE* f) const; };
  TextReader(std::unique_ptr<std::FILE, Closer> file, std::string path);
  int next();   // next byte, or EOF at the end or at Ctrl-Z
  int peek();

  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  bool ended_ = false;
};

}  // namespace tallix
