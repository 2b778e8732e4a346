#include "platform/text_reader.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kCtrlZ = 0x1A;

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
    failRunOnFile("open", path, host, false);
  }
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) failRunOnFile("open", path, host, false);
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

}  // namespace tallix
