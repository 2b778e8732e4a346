// Text files with DOS rules. Bytes pass through unchanged (code page 437).
//
// Reading: a CR ends a line and an LF right after it is skipped; a lone LF
// also ends a line (files edited on Unix); Ctrl-Z ends the file; a last line
// without a line end is still a line, and a file ending in a line end has no
// extra empty line after it. A line is read into a buffer of a given width
// and the rest of a longer line is dropped.
//
// Writing: every line written ends with CR LF.
//
// Every failure to open, read, write, create, delete or rename ends the
// program with the run-time error (run_error.h) naming the file.
#pragma once

#include <cstdint>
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

class TextWriter {
 public:
  // Creates the file anew (an existing one is truncated).
  static TextWriter create(const std::string& path);
  // Opens the file for appending; creates it empty when it does not exist.
  static TextWriter append(const std::string& path);
  // Writes to the console's standard output instead of a file.
  static TextWriter standardOutput();

  TextWriter(TextWriter&&) noexcept;
  TextWriter& operator=(TextWriter&&) noexcept;
  ~TextWriter();  // closes without reporting; call close() to learn of failures

  void write(const std::string& text);      // no line end
  void writeLine(const std::string& text);  // text, then CR LF
  // Flushes and closes; a failure (a full disk included) is the run-time error.
  void close();

  const std::string& path() const { return path_; }

 private:
  TextWriter(std::FILE* file, std::string path, bool console);
  void flushOrFail();

  std::FILE* file_ = nullptr;
  std::string path_;
  bool console_ = false;
  std::string buffer_;
};

// The size of a file in bytes, or nullopt when it does not exist.
std::optional<std::uintmax_t> fileSize(const std::string& path);
bool fileExists(const std::string& path);
// Cuts a file back to `length` bytes.
void truncateFile(const std::string& path, std::uintmax_t length);
void deleteFile(const std::string& path);
// Renames `from` to `to`, replacing `to` when it exists (an atomic replace).
void renameFile(const std::string& from, const std::string& to);

}  // namespace tallix
