#include "platform/text_reader.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TALLIX_LINE_END_SSE2 1
#endif

#include <algorithm>
#include <bit>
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

// A CR or LF is found eight bytes at a time: a byte of a word is zero
// exactly where the word xor a run of CRs (or LFs) has a zero byte, and the
// lowest flag of the zero-byte test is always a true one, so on a
// little-endian host it names the first line end of the word.
inline const char* lineEndByWords(const char* from, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    for (; end - from >= 8; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, from, 8);
      const std::uint64_t cr = word ^ (kOnes * '\r');
      const std::uint64_t lf = word ^ (kOnes * '\n');
      const std::uint64_t flags = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
      if (flags != 0) return from + std::countr_zero(flags) / 8;
    }
  }
  for (; from < end; ++from)
    if (*from == '\r' || *from == '\n') return from;
  return end;
}

#ifdef TALLIX_LINE_END_SSE2
// The CR and LF flags of sixteen bytes, one bit a byte.
inline unsigned lineEndFlags(const char* at, __m128i cr, __m128i lf) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
}
#endif

// Thirty-two bytes a step where the processor has SSE2 (every x86-64): a
// database line ends within two steps.
inline const char* lineEnd(const char* from, const char* end) {
#ifdef TALLIX_LINE_END_SSE2
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - from >= 32; from += 32) {
    const unsigned flags = lineEndFlags(from, cr, lf) | lineEndFlags(from + 16, cr, lf) << 16;
    if (flags != 0) return from + std::countr_zero(flags);
  }
  if (end - from >= 16) {
    if (const unsigned flags = lineEndFlags(from, cr, lf)) return from + std::countr_zero(flags);
    from += 16;
  }
#endif
  return lineEndByWords(from, end);
}

}  // namespace

std::size_t findLineEnd(const char* data, std::size_t from, std::size_t end) {
  return static_cast<std::size_t>(lineEnd(data + from, data + end) - data);
}

std::size_t findLineEndByWords(const char* data, std::size_t from, std::size_t end) {
  return static_cast<std::size_t>(lineEndByWords(data + from, data + end) - data);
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
