#include "platform/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kCtrlZ = 0x1A;

// DOS tells a missing file (2) from a missing directory on its way (3).
[[noreturn]] void failOpen(const std::string& operation, const std::string& path,
                           const std::string& host, bool writing) {
  const int error = errno;
  int code = dosErrorFromErrno(error, writing);
  if (error == ENOENT) {
    std::size_t slash = host.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat info;
      if (::stat(host.substr(0, slash).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        code = kPathNotFound;
    }
  }
  failRun(code, operation, path, std::strerror(error));
}

}  // namespace

void TextReader::Closer::operator()(std::FILE* f) const {
  if (f != nullptr) std::fclose(f);
}

TextReader::TextReader(std::unique_ptr<std::FILE, Closer> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {
  std::setvbuf(file_.get(), nullptr, _IOFBF, kBufferSize);
}

std::optional<TextReader> TextReader::tryOpen(const std::string& path) {
  const std::string host = hostPath(path);
  struct stat info;
  if (::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return std::nullopt;
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  return TextReader(std::unique_ptr<std::FILE, Closer>(f), path);
}

TextReader TextReader::open(const std::string& path) {
  const std::string host = hostPath(path);
  struct stat info;
  if (::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    failOpen("open", path, host, false);
  }
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) failOpen("open", path, host, false);
  return TextReader(std::unique_ptr<std::FILE, Closer>(f), path);
}

int TextReader::next() {
  if (ended_) return EOF;
  int c = getc_unlocked(file_.get());
  if (c == EOF) {
    if (std::ferror(file_.get())) failRunFromErrno("read", path_, false);
    ended_ = true;
  } else if (c == kCtrlZ) {
    ended_ = true;
    c = EOF;
  }
  return c;
}

int TextReader::peek() {
  if (ended_) return EOF;
  int c = next();
  if (c != EOF) ungetc(c, file_.get());
  return c;
}

bool TextReader::atEnd() { return peek() == EOF; }

bool TextReader::readLine(std::string& line, std::size_t width) {
  line.clear();
  int c = next();
  if (c == EOF) return false;
  while (c != EOF) {
    if (c == '\r') {
      if (peek() == '\n') next();
      break;
    }
    if (c == '\n') break;
    if (line.size() < width) line.push_back(static_cast<char>(c));
    c = next();
  }
  return true;
}

void TextReader::close() { file_.reset(); }

TextWriter::TextWriter(std::FILE* file, std::string path, bool console)
    : file_(file), path_(std::move(path)), console_(console) {}

TextWriter::TextWriter(TextWriter&& other) noexcept
    : file_(other.file_), path_(std::move(other.path_)), console_(other.console_),
      buffer_(std::move(other.buffer_)) {
  other.file_ = nullptr;
  other.console_ = false;
}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    this->~TextWriter();
    new (this) TextWriter(std::move(other));
  }
  return *this;
}

TextWriter::~TextWriter() {
  if (file_ != nullptr) {
    // What was written before a failure still reaches the file.
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    std::fclose(file_);
  }
}

TextWriter TextWriter::create(const std::string& path) {
  const std::string host = hostPath(path);
  std::FILE* f = std::fopen(host.c_str(), "wb");
  if (f == nullptr) failOpen("create", path, host, true);
  std::setvbuf(f, nullptr, _IONBF, 0);
  return TextWriter(f, path, false);
}

TextWriter TextWriter::append(const std::string& path) {
  const std::string host = hostPath(path);
  std::FILE* f = std::fopen(host.c_str(), "ab");
  if (f == nullptr) failOpen("append to", path, host, true);
  std::setvbuf(f, nullptr, _IONBF, 0);
  return TextWriter(f, path, false);
}

TextWriter TextWriter::standardOutput() { return TextWriter(nullptr, "standard output", true); }

void TextWriter::write(const std::string& text) {
  if (console_) {
    *consoleStreams().out << text;
    if (!*consoleStreams().out) failRun(kDiskWriteError, "write", path_, "output refused");
    return;
  }
  buffer_ += text;
  if (buffer_.size() >= kBufferSize) flushOrFail();
}

void TextWriter::writeLine(const std::string& text) {
  write(text);
  write("\r\n");
}

void TextWriter::flushOrFail() {
  if (file_ == nullptr || buffer_.empty()) return;
  std::size_t done = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  if (done != buffer_.size()) {
    buffer_.clear();
    failRunFromErrno("write", path_, true);
  }
  buffer_.clear();
}

void TextWriter::close() {
  if (console_) {
    consoleStreams().out->flush();
    console_ = false;
    return;
  }
  if (file_ == nullptr) return;
  flushOrFail();
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) failRunFromErrno("close", path_, true);
}

std::optional<std::uintmax_t> fileSize(const std::string& path) {
  struct stat info;
  if (::stat(hostPath(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uintmax_t>(info.st_size);
}

bool fileExists(const std::string& path) {
  struct stat info;
  return ::stat(hostPath(path).c_str(), &info) == 0;
}

void truncateFile(const std::string& path, std::uintmax_t length) {
  const std::string host = hostPath(path);
  if (::truncate(host.c_str(), static_cast<off_t>(length)) != 0) failOpen("truncate", path, host, true);
}

void deleteFile(const std::string& path) {
  const std::string host = hostPath(path);
  if (std::remove(host.c_str()) != 0) failOpen("delete", path, host, true);
}

void renameFile(const std::string& from, const std::string& to) {
  const std::string hostFrom = hostPath(from);
  const std::string hostTo = hostPath(to);
  if (std::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
    failOpen("rename " + from + " to", to, hostTo, true);
}

}  // namespace tallix
