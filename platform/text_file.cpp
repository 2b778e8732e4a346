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

}  // namespace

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
  if (f == nullptr) failRunOnFile("create", path, host, true);
  std::setvbuf(f, nullptr, _IONBF, 0);
  return TextWriter(f, path, false);
}

TextWriter TextWriter::append(const std::string& path) {
  const std::string host = hostPath(path);
  std::FILE* f = std::fopen(host.c_str(), "ab");
  if (f == nullptr) failRunOnFile("append to", path, host, true);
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
  if (::truncate(host.c_str(), static_cast<off_t>(length)) != 0) failRunOnFile("truncate", path, host, true);
}

void deleteFile(const std::string& path) {
  const std::string host = hostPath(path);
  if (std::remove(host.c_str()) != 0) failRunOnFile("delete", path, host, true);
}

void renameFile(const std::string& from, const std::string& to) {
  const std::string hostFrom = hostPath(from);
  const std::string hostTo = hostPath(to);
  if (std::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
    failRunOnFile("rename " + from + " to", to, hostTo, true);
}

}  // namespace tallix
