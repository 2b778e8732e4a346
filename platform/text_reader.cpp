#include "platform/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

constexpr char kCtrlZ = 0x1A;
// Room kept in front of a block for the start of a line that runs on into
// it; a wider line makes the buffer grow.
constexpr std::size_t kLineRoom = 256;

enum class Opened { kRegular, kFailed, kNotRegular };

// Opens without waiting (a FIFO with no writer would keep an ordinary open
// waiting), and hands back the file only when it is a regular one.
Opened openRegularFile(const std::string& hostFile, FileHandle& file, std::error_code& error) {
  Host& host = currentHost();
  file = host.open(hostFile, OpenKind::kRead, Blocking::kNever, error);
  if (!file) return Opened::kFailed;
  if (host.status(file).kind == FileKind::kRegular) return Opened::kRegular;
  file = FileHandle();
  return Opened::kNotRegular;
}

}  // namespace

// memchr looks for one byte, so CR and LF are each looked for in a window
// of about a line's length: the search for the one does not run on through
// a file that holds only the other.
std::size_t findLineEnd(const char* data, std::size_t from, std::size_t end) {
  constexpr std::size_t kWindow = 128;
  for (; from < end; from += kWindow) {
    const std::size_t size = std::min(kWindow, end - from);
    const auto* cr = static_cast<const char*>(std::memchr(data + from, '\r', size));
    const std::size_t beforeCr = cr == nullptr ? size : static_cast<std::size_t>(cr - (data + from));
    if (const void* lf = std::memchr(data + from, '\n', beforeCr))
      return static_cast<std::size_t>(static_cast<const char*>(lf) - data);
    if (cr != nullptr) return static_cast<std::size_t>(cr - data);
  }
  return end;
}

TextReader::TextReader(FileHandle file, std::string path, std::size_t blockSize)
    : file_(std::move(file)),
      path_(std::move(path)),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      buffer_(new char[blockSize_ + kLineRoom]),
      capacity_(blockSize_ + kLineRoom) {}

TextReader::TextReader(TextReader&& other) noexcept
    : file_(std::move(other.file_)),
      path_(std::move(other.path_)),
      blockSize_(other.blockSize_),
      buffer_(std::move(other.buffer_)),
      capacity_(std::exchange(other.capacity_, 0)),
      pos_(std::exchange(other.pos_, 0)),
      end_(std::exchange(other.end_, 0)),
      lastBlock_(std::exchange(other.lastBlock_, true)),
      skipLf_(std::exchange(other.skipLf_, false)),
      left_(other.left_) {}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    file_ = std::move(other.file_);
    path_ = std::move(other.path_);
    blockSize_ = other.blockSize_;
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    pos_ = std::exchange(other.pos_, 0);
    end_ = std::exchange(other.end_, 0);
    lastBlock_ = std::exchange(other.lastBlock_, true);
    skipLf_ = std::exchange(other.skipLf_, false);
    left_ = other.left_;
  }
  return *this;
}

TextReader::~TextReader() = default;

std::optional<TextReader> TextReader::tryOpen(const std::string& path, std::size_t blockSize) {
  FileHandle file;
  std::error_code error;
  if (openRegularFile(hostPath(path), file, error) != Opened::kRegular) return std::nullopt;
  return TextReader(std::move(file), path, blockSize);
}

namespace {

// The file at `path` opened as a file that must be there and be regular.
FileHandle openRequired(const std::string& path) {
  const std::string hostFile = hostPath(path);
  FileHandle file;
  std::error_code error;
  switch (openRegularFile(hostFile, file, error)) {
    case Opened::kRegular:
      break;
    case Opened::kFailed:
      failRunOnHostFile(error, "open", path, hostFile, false);
    case Opened::kNotRegular:
      failRun(kAccessDenied, "open", path, "not a regular file");
  }
  return file;
}

}  // namespace

TextReader TextReader::open(const std::string& path, std::size_t blockSize) {
  return TextReader(openRequired(path), path, blockSize);
}

std::optional<std::string> readFileBytes(const std::string& path, std::size_t most) {
  const FileHandle file = openRequired(path);
  std::string bytes(most + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    std::error_code error;
    const std::size_t got = file.host().read(file, bytes.data() + size, bytes.size() - size, error);
    if (error) failRunFromHost(error, "read", path, false);
    if (got == 0) break;
    size += got;
    if (size > most) return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

// Reads the next block into the buffer at `offset`; the bytes before it are
// kept. A Ctrl-Z in the block ends the data there and for good.
void TextReader::readBlock(std::size_t offset) {
  if (capacity_ < offset + blockSize_) {
    // Doubled, so that one line of many megabytes is not copied once a block.
    const std::size_t capacity = std::max(offset + blockSize_, 2 * capacity_);
    std::unique_ptr<char[]> larger(new char[capacity]);
    std::memcpy(larger.get(), buffer_.get(), offset);
    buffer_ = std::move(larger);
    capacity_ = capacity;
  }
  char* const into = buffer_.get() + offset;
  std::error_code error;
  const std::size_t wanted = left_ < blockSize_ ? static_cast<std::size_t>(left_) : blockSize_;
  std::size_t got = wanted == 0 ? 0 : file_.host().read(file_, into, wanted, error);
  if (error) failRunFromHost(error, "read", path_, false);
  left_ -= got;
  if (got == 0) lastBlock_ = true;
  if (const void* mark = std::memchr(into, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(mark) - into);
    lastBlock_ = true;
  }
  end_ = offset + got;
}

// Makes pos_ the first byte of the next line; false when there is none.
bool TextReader::startLine() {
  for (;;) {
    if (pos_ < end_) {
      if (skipLf_) {
        skipLf_ = false;
        if (buffer_[pos_] == '\n') {
          ++pos_;
          continue;
        }
      }
      return true;
    }
    if (lastBlock_ || !file_) return false;
    readBlock(0);
    pos_ = 0;
  }
}

// A line that starts a block, runs on into the next or ends the file.
bool TextReader::nextLineFromBlocks(std::string_view& line, std::size_t width) {
  line = {};
  if (!startLine()) return false;
  // The line's kept bytes are buffer_[start, start + kept). While none has
  // been dropped they run up to where the search goes on.
  std::size_t start = pos_;
  std::size_t kept = 0;
  std::size_t scan = pos_;
  for (;;) {
    const std::size_t lineEnd = findLineEnd(buffer_.get(), scan, end_);
    kept += std::min(width - kept, lineEnd - scan);
    if (lineEnd < end_) {
      pos_ = lineEnd + 1;
      if (buffer_[lineEnd] == '\r') {
        if (pos_ < end_) {
          if (buffer_[pos_] == '\n') ++pos_;
        } else {
          skipLf_ = true;  // the LF, if any, comes with the next block
        }
      }
      break;
    }
    if (lastBlock_) {
      pos_ = end_;  // a last line without a line end
      break;
    }
    // The line runs on into the next block: keep what is kept of it at the
    // front of the buffer and read on behind it.
    std::memmove(buffer_.get(), buffer_.get() + start, kept);
    start = 0;
    readBlock(kept);
    scan = kept;
  }
  line = std::string_view(buffer_.get() + start, kept);
  return true;
}

bool TextReader::readLine(std::string& line, std::size_t width) {
  std::string_view view;
  if (!nextLine(view, width)) {
    line.clear();
    return false;
  }
  line.assign(view.data(), view.size());
  return true;
}

void TextReader::close() {
  file_ = FileHandle();
  buffer_.reset();
  capacity_ = 0;
  pos_ = end_ = 0;
  lastBlock_ = true;
  skipLf_ = false;
}

}  // namespace tallix
