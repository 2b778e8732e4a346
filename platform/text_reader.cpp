#include "platform/text_reader.h"

#ifdef _WIN32
#include <io.h>

#include "platform/windows_host.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TALLIX_LINE_END_SSE2 1
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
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

// The host calls, kept together: POSIX open, fstat, read and close, or
// their Windows forms.
enum class Opened { kRegular, kFailed, kNotRegular };

#ifdef _WIN32

// A folder cannot be opened as a file at all (access denied); a device, a
// pipe or a console is opened without waiting and then refused.
Opened openRegularFile(const std::string& host, int& descriptor) {
  descriptor = windows::openFile(host, GENERIC_READ, windows::kShareAll, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
  if (descriptor < 0) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(windows::widePath(host).c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Opened::kNotRegular;
    ::SetLastError(error);
    return Opened::kFailed;
  }
  if (::GetFileType(windows::handleOf(descriptor)) != FILE_TYPE_DISK) {
    ::_close(descriptor);
    return Opened::kNotRegular;
  }
  return Opened::kRegular;
}

// Bytes read, 0 at the end of the file, -1 on a failure (GetLastError()
// says which).
long readSome(int descriptor, char* into, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!::ReadFile(windows::handleOf(descriptor), into, wanted, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

void closeFile(int descriptor) {
  if (descriptor >= 0) ::_close(descriptor);
}

#else


// Opens without waiting (a FIFO with no writer would block an ordinary
// open), and hands back a descriptor only for a regular file, made
// blocking again for reading.
Opened openRegularFile(const std::string& host, int& descriptor) {
  descriptor = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return Opened::kFailed;
  struct stat info;
  if (::fstat(descriptor, &info) != 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return Opened::kFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return Opened::kNotRegular;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return Opened::kFailed;
  }
  return Opened::kRegular;
}

// Bytes read, 0 at the end of the file, -1 on a failure (errno says which).
long readSome(int descriptor, char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(descriptor, into, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

void closeFile(int descriptor) {
  if (descriptor >= 0) ::close(descriptor);
}

#endif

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

TextReader::TextReader(int descriptor, std::string path, std::size_t blockSize)
    : descriptor_(descriptor),
      path_(std::move(path)),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      buffer_(new char[blockSize_ + kLineRoom]),
      capacity_(blockSize_ + kLineRoom) {}

TextReader::TextReader(TextReader&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      blockSize_(other.blockSize_),
      buffer_(std::move(other.buffer_)),
      capacity_(std::exchange(other.capacity_, 0)),
      pos_(std::exchange(other.pos_, 0)),
      end_(std::exchange(other.end_, 0)),
      lastBlock_(std::exchange(other.lastBlock_, true)),
      skipLf_(std::exchange(other.skipLf_, false)) {}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    closeFile(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
    blockSize_ = other.blockSize_;
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    pos_ = std::exchange(other.pos_, 0);
    end_ = std::exchange(other.end_, 0);
    lastBlock_ = std::exchange(other.lastBlock_, true);
    skipLf_ = std::exchange(other.skipLf_, false);
  }
  return *this;
}

TextReader::~TextReader() { closeFile(descriptor_); }

std::optional<TextReader> TextReader::tryOpen(const std::string& path, std::size_t blockSize) {
  int descriptor = -1;
  if (openRegularFile(hostPath(path), descriptor) != Opened::kRegular) return std::nullopt;
  return TextReader(descriptor, path, blockSize);
}

TextReader TextReader::open(const std::string& path, std::size_t blockSize) {
  const std::string host = hostPath(path);
  int descriptor = -1;
  switch (openRegularFile(host, descriptor)) {
    case Opened::kRegular:
      break;
    case Opened::kFailed:
      failRunOnHostFile("open", path, host, false);
    case Opened::kNotRegular:
      failRun(kAccessDenied, "open", path, "not a regular file");
  }
  return TextReader(descriptor, path, blockSize);
}

// Reads the next block into the buffer at `offset`; the bytes before it are
// kept. A Ctrl-Z in the block ends the data there and for good.
void TextReader::readBlock(std::size_t offset) {
  if (capacity_ < offset + blockSize_) {
    std::unique_ptr<char[]> larger(new char[offset + blockSize_]);
    std::memcpy(larger.get(), buffer_.get(), offset);
    buffer_ = std::move(larger);
    capacity_ = offset + blockSize_;
  }
  char* const into = buffer_.get() + offset;
  long got = readSome(descriptor_, into, blockSize_);
  if (got < 0) failRunFromHost("read", path_, false);
  if (got == 0) lastBlock_ = true;
  if (const void* mark = std::memchr(into, kCtrlZ, static_cast<std::size_t>(got))) {
    got = static_cast<long>(static_cast<const char*>(mark) - into);
    lastBlock_ = true;
  }
  end_ = offset + static_cast<std::size_t>(got);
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
    if (lastBlock_ || descriptor_ < 0) return false;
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
  closeFile(descriptor_);
  descriptor_ = -1;
  buffer_.reset();
  capacity_ = 0;
  pos_ = end_ = 0;
  lastBlock_ = true;
  skipLf_ = false;
}

}  // namespace tallix
