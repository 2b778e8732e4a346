// An unnamed temporary file that holds bytes written now to be read back
// later, in the order written: a door's screen waiting for the database's
// lock to be let go, which may be far larger than the memory it should
// take. It has no name in any folder (O_TMPFILE, or a name removed at once,
// in the host's folder of temporary files; FILE_FLAG_DELETE_ON_CLOSE on
// Windows), so that nothing of it is left behind however the run ends, and
// it is never in the BBS's drop folder.
//
// It is the program's own scratch space, not a file of the board: it is
// reached through the host's calls directly, not through a Host, so that a
// test host sees only the files of the board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>

namespace tallix {

class SpoolFile {
 public:
  SpoolFile() = default;
  SpoolFile(SpoolFile&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}
  SpoolFile& operator=(SpoolFile&& other) noexcept;
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  ~SpoolFile();

  // False, with `error` set, when the host gives no temporary file.
  bool open(std::error_code& error);
  explicit operator bool() const { return native_ != kNone; }
  bool append(std::string_view bytes, std::error_code& error);
  // Back to the first byte, for reading.
  bool rewind(std::error_code& error);
  // Bytes read into `into`, at most `size`; 0 at the end, and 0 with
  // `error` set on a failure.
  std::size_t read(char* into, std::size_t size, std::error_code& error);

 private:
  static constexpr std::intptr_t kNone = -1;
  void close() noexcept;
  std::intptr_t native_ = kNone;  // a descriptor, or a HANDLE
};

}  // namespace tallix
