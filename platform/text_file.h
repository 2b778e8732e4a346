// Text files with DOS rules. Bytes pass through unchanged (code page 437).
// Reading is in text_reader.h.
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

#include "platform/text_reader.h"

namespace tallix {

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
