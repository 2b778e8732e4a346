/*
 * Holds spooled bytes in a file without a name, through one descriptor. After open() succeeds,
 * append() and read() share that descriptor's single offset, so the bytes are written first, then
 * rewind() is called, then read() until it gives 0. Closing the descriptor frees the space.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/io_posix.h"
#include "platform/spool_file.h"

namespace tallix {
namespace {

using posix::lastError;

// The host's folder of temporary files: TMPDIR, as every POSIX tool takes
// it, or /tmp.
std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

void SpoolFile::close() noexcept {
  // The member becomes kNone before the descriptor is closed, so a second close() does nothing.
  if (native_ != kNone) ::close(static_cast<int>(std::exchange(native_, kNone)));
}

bool SpoolFile::open(std::error_code& error) {
  close();
  const std::string folder = temporaryFolder();
  int fd = -1;
#ifdef O_TMPFILE
  // O_TMPFILE takes the folder itself as the path. An error here is dropped, because the named
  // file is tried next.
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  // A file system without O_TMPFILE: a name of our own, removed at once.
  if (fd < 0) {
    std::string name = folder + "/callview-XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0) {
      error = lastError();
      return false;
    }
    ::unlink(name.c_str());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  native_ = fd;
  return true;
}

bool SpoolFile::append(std::string_view bytes, std::error_code& error) {
  return posix::writeWhole(static_cast<int>(native_), bytes, error);
}

bool SpoolFile::rewind(std::error_code& error) {
  if (::lseek(static_cast<int>(native_), 0, SEEK_SET) == 0) return true;
  error = lastError();
  return false;
}

std::size_t SpoolFile::read(char* into, std::size_t size, std::error_code& error) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(native_), into, size);
    // A short count is passed on as it is; 0 means the end and leaves `error` untouched.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      error = lastError();
      return 0;
    }
  }
}

}  // namespace tallix
