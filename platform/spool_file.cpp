// What a spool is on every host; the host's calls are in spool_file_posix.cpp
// and spool_file_windows.cpp.
#include "platform/spool_file.h"

namespace tallix {

SpoolFile& SpoolFile::operator=(SpoolFile&& other) noexcept {
  if (this != &other) {
    close();
    native_ = std::exchange(other.native_, kNone);
  }
  return *this;
}

SpoolFile::~SpoolFile() { close(); }

}  // namespace tallix
