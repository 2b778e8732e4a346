// Reading text files with DOS rules. Bytes pass through unchanged (code
// page 437): a CR ends a line and an LF right after it is skipped; a lone LF
// also ends a line (files edited on Unix); Ctrl-Z ends the file; a last line
// without a line end is still a line, and a file ending in a line end has no
// extra empty line after it. A line is read into a buffer of a given width
// and the rest of a longer line is dropped.
//
// The file is read in large blocks into the reader's own buffer, and a line
// is handed out as a view into that buffer, so that reading costs about what
// the host's read does: no allocation and no call to the host per line.
//
// Only a regular file is read: a device, a FIFO or a folder given as a text
// file is refused at once rather than read for ever or waited on.
//
// A failure to open or read a file that must be there ends the program with
// the run-time error (run_error.h) naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace tallix {

// The first CR or LF in data[from, end), or end, found with the C
// library's memchr (searches of our own, with SSE2 or a word at a time,
// gained at most 1.23 times over it on the benchmark's jobs).
std::size_t findLineEnd(const char* data, std::size_t from, std::size_t end);

class TextReader {
 public:
  // The size of one read from the host.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

  // Opens a file for reading; nullopt when it cannot be opened or is not a
  // regular file (an optional file such as a colour file or an exclusion
  // list).
  static std::optional<TextReader> tryOpen(const std::string& path,
                                           std::size_t blockSize = kBlockSize);
  // Opens a file that must be there; a failure is the run-time error, and
  // anything but a regular file is error 5.
  static TextReader open(const std::string& path, std::size_t blockSize = kBlockSize);

  TextReader(TextReader&& other) noexcept;
  TextReader& operator=(TextReader&& other) noexcept;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // Reads the next line into `line`, keeping at most `width` characters.
  // Returns false, with `line` empty, when the file has no more lines.
  bool readLine(std::string& line, std::size_t width = 255);
  // The same, but `line` is a view into the reader's buffer: it stays valid
  // until the next call of nextLine, readLine, atEnd or close. Inline for
  // the usual case, a line that ends inside the buffer.
  bool nextLine(std::string_view& line, std::size_t width = 255) {
    if (pos_ < end_ && !skipLf_) {
      const char* const data = buffer_.get();
      const std::size_t lineEnd = findLineEnd(data, pos_, end_);
      if (lineEnd != end_) {
        const std::size_t size = lineEnd - pos_;
        line = std::string_view(data + pos_, size < width ? size : width);
        pos_ = lineEnd + 1;
        if (data[lineEnd] == '\r') {
          if (pos_ == end_)
            skipLf_ = true;  // the LF, if any, comes with the next block
          else if (data[pos_] == '\n')
            ++pos_;
        }
        return true;
      }
    }
    return nextLineFromBlocks(line, width);
  }
  // True when no line is left. It may read the next block, and so ends the
  // life of a view as nextLine does. Inline for the usual case, a line that
  // starts inside the buffer.
  bool atEnd() { return (pos_ >= end_ || skipLf_) && !startLine(); }

  // Reads no byte at or past `length`: the file ends there for this
  // reader, whatever was written after it. Given before the first line is
  // read.
  void limitTo(std::uint64_t length) { left_ = length; }

  const std::string& path() const { return path_; }
  void close();

 private:
  TextReader(FileHandle file, std::string path, std::size_t blockSize);
  bool startLine();
  bool nextLineFromBlocks(std::string_view& line, std::size_t width);
  void readBlock(std::size_t offset);

  FileHandle file_;
  std::string path_;
  std::size_t blockSize_ = kBlockSize;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  // The bytes not yet handed out are buffer_[pos_, end_).
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool lastBlock_ = false;  // the end of the file or a Ctrl-Z is in the buffer
  bool skipLf_ = false;     // the last line ended in a CR at the end of a block
  std::uint64_t left_ = UINT64_MAX;  // the bytes this reader may still read
};

// The bytes of a small regular file that must be there (the import journal,
// the board id), unchanged: no line rule, no Ctrl-Z rule. nullopt when it
// holds more than `most` bytes. A failure is the run-time error, and
// anything but a regular file is error 5.
std::optional<std::string> readFileBytes(const std::string& path, std::size_t most);

}  // namespace tallix
