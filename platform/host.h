// The one seam between the programs and the operating system they run on.
// Every system call of tallix goes through a Host: one implementation per
// host (host_posix.cpp, host_windows.cpp; the build picks the file), and
// the text files, the replacement of a file, the lock, DOS paths and the
// run-time error are written once above it, so their rules hold alike on
// every host.
//
// A Host does not decide: it opens, reads, writes, syncs and renames, and
// says how it failed. A failed call returns false (or an empty handle) and
// sets its std::error_code: errno values in the generic category on every
// host, and Windows's GetLastError() codes in the system category there.
//
// A test puts a host of its own in the real one's place for a scope
// (ScopedHost). HostWrapper forwards every call to another host, so that a
// test host overrides only the calls it records or changes: every create,
// write, sync, rename and folder sync of a run passes through it, in order.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tallix {

class Host;

// An open file of a host, closed when the handle goes: a descriptor on
// POSIX, a HANDLE on Windows. It is moved, never copied, and remembers the
// host that opened it, which every call on it goes to.
class FileHandle {
 public:
  using Native = std::intptr_t;
  static constexpr Native kNone = -1;  // also Windows's INVALID_HANDLE_VALUE

  FileHandle() = default;
  FileHandle(Host& owner, Native native) : host_(&owner), native_(native) {}
  FileHandle(FileHandle&& other) noexcept
      : host_(other.host_), native_(std::exchange(other.native_, kNone)) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();  // closes the file; a failure then is not reported

  explicit operator bool() const { return native_ != kNone; }
  Native native() const { return native_; }
  Host& host() const { return *host_; }
  // Closes the file now; false, with `error` set, when the host could not.
  bool close(std::error_code& error);
  // The file is no longer this handle's to close.
  Native release() { return std::exchange(native_, kNone); }

 private:
  Host* host_ = nullptr;
  Native native_ = kNone;
};

// What an open is for. Each kind holds the host's flags for it, so that the
// policy above never spells a flag.
enum class OpenKind {
  kRead,       // an existing file, to read
  kCreate,     // to write; created, or emptied when it is there
  kAppend,     // to read and to write at the end; created when missing
  kCreateNew,  // to write a new file: anything at the name, a link too, makes it fail
  kUpdate,     // to write an existing file; never created
  kDevice,     // to write an existing device (a serial port); never created, never
               // made our terminal; on Windows one program's at a time
  kLock,       // to read and write a lock file; created when missing, never through
               // a link (POSIX refuses the link, Windows opens the link itself); on
               // Windows no other program may remove it or rename over it while open
  kWriteHere,  // to write the file at this very name; created when missing, not emptied
               // (a device or a pipe cannot be), never made our terminal, never through
               // a link (POSIX refuses the link, Windows opens the link itself)
  kLockExisting,  // to read a lock file that is there; never created, never through a link
  kFolder,        // a folder, to lock it
};

// Whether the open itself may wait: a FIFO without its other end keeps an
// ordinary open waiting. kNever opens at once (or fails at once); reads and
// writes on the file then wait as usual.
enum class Blocking { kMayWait, kNever };

// Whether a link at the path is followed to the file it names.
enum class Links { kFollow, kNoFollow };

enum class FileKind { kMissing, kRegular, kFolder, kLink, kFifo, kOther };  // kOther: a device

// Which file it is, wherever it is named from: device and inode on POSIX,
// volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileStatus {
  FileKind kind = FileKind::kMissing;
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970-01-01 00:00 UTC
};

enum class LockKind { kExclusive, kShared };
enum class LockResult { kLocked, kBusy, kFailed };  // kBusy: another process holds it

enum class StandardStream { kInput, kOutput, kError };

// The signals a host may have that would end the program where a failed
// call should be reported instead.
enum class HostSignal {
  kBrokenPipe,     // SIGPIPE: a write to a pipe whose reader went away
  kFileSizeLimit,  // SIGXFSZ: a write past the process's file size limit
};

struct HostDate {
  int year;   // four digits
  int month;  // 1 to 12
  int day;    // 1 to 31
};

// The local calendar's day and the clock's hour and minute.
struct HostClock {
  HostDate date;
  int hour;    // 0 to 23
  int minute;  // 0 to 59
};

// How a host writes its paths.
struct PathRules {
  std::string_view separators;  // between folders: "/", or "/" and "\\"
  std::string_view nameStarts;  // after the last of these begins a file's own name
  char joiner;                  // put between a folder and a name
  bool namesIgnoreCase;         // the host finds a name in any case itself
};

// A host path split at its last separator: "." when it names no folder.
struct PathParts {
  std::string folder;
  std::string name;
};

class Host {
 public:
  virtual ~Host() = default;

  // --- files named by a path --------------------------------------------
  virtual FileHandle open(const std::string& path, OpenKind kind, Blocking blocking,
                          std::error_code& error) = 0;
  // The kind of what stands at `path`, and its identity, size and time of
  // change; kMissing (and nothing else) when nothing can be found there.
  // What Windows cannot open to look at is known by its kind alone.
  virtual FileStatus status(const std::string& path, Links links) = 0;
  // Renames `from` to `to`, replacing what stood at `to` in one step.
  virtual bool rename(const std::string& from, const std::string& to, std::error_code& error) = 0;
  // Removes a file or a link (never what a link names, never a folder).
  virtual bool remove(const std::string& path, std::error_code& error) = 0;
  // Makes the names in a folder (a rename, a create) last through a crash.
  // Windows has no such call: its renames are written through instead.
  virtual bool syncFolder(const std::string& folder, std::error_code& error) = 0;
  // The names in a folder, "." and ".." left out.
  virtual bool listFolder(const std::string& folder, std::vector<std::string>& names,
                          std::error_code& error) = 0;
  // The file a path finally names, every link on the way followed; the path
  // itself when it is no link.
  virtual std::string followLinks(const std::string& path) = 0;
  // Whether an existing file may be written by us, answered as an open for
  // writing would answer: a folder, a read-only file or one we have no
  // right to are refused with the host's own error.
  virtual bool checkWritable(const std::string& path, std::error_code& error) = 0;
  // Gives a new file what the host keeps of the file it takes the place of:
  // the mode, and the owner when run as root, on POSIX; the hidden, system,
  // archive and not-indexed attributes on Windows.
  virtual void keepAccess(const std::string& replaced, const FileHandle& replacement) = 0;

  // --- open files ---------------------------------------------------------
  virtual FileStatus status(const FileHandle& file) = 0;
  // Bytes read into `into`, at most `size`; 0 at the end of the file, and 0
  // with `error` set on a failure.
  virtual std::size_t read(const FileHandle& file, char* into, std::size_t size,
                           std::error_code& error) = 0;
  // The same at `offset`, leaving the place of the next read or write.
  virtual std::size_t readAt(const FileHandle& file, char* into, std::size_t size,
                             std::uint64_t offset, std::error_code& error) = 0;
  // Writes all of `data`, through short writes and interruptions.
  virtual bool write(const FileHandle& file, std::string_view data, std::error_code& error) = 0;
  // Cuts the file to `length`; an append goes on at the new end.
  virtual bool truncate(const FileHandle& file, std::uint64_t length, std::error_code& error) = 0;
  // Puts the file's bytes on the disk. A pipe, a port or a terminal has no
  // disk behind it, and is synced at once.
  virtual bool sync(const FileHandle& file, std::error_code& error) = 0;
  // Asks the disk to start on what the file holds so far, so that its
  // sync later waits for little more; only a hint.
  virtual void startWriteBack(const FileHandle& file) = 0;
  // One try for the lock of the whole file, held until the file is closed
  // or the process ends, however it ends.
  virtual LockResult tryLock(const FileHandle& file, LockKind kind, std::error_code& error) = 0;
  // Tries for `wait` at most, again and again, before it answers kBusy. The
  // time is counted in this host's own pauses, so that a test host whose
  // pauses pass at once sees the whole wait at once.
  LockResult lock(const FileHandle& file, LockKind kind, std::chrono::milliseconds wait,
                  std::error_code& error);
  // Whether another program may remove a file that we hold open, or rename
  // another file over it: so on POSIX, where a lock file removed while held
  // no longer keeps anyone out; not on Windows, where a lock file is held
  // open without the share mode that would allow it.
  virtual bool canRemoveHeldFiles() = 0;
  // Closes a file that a FileHandle let go of.
  virtual bool close(FileHandle::Native native, std::error_code& error) = 0;

  // --- errors and paths ---------------------------------------------------
  // The DOS error number of a host's error; `writing` picks 101 over 100
  // where no closer number fits.
  virtual int dosError(const std::error_code& error, bool writing) = 0;
  // The host's own words for it ("No such file or directory").
  virtual std::string errorWords(const std::error_code& error) = 0;
  virtual PathRules pathRules() = 0;
  PathParts splitPath(const std::string& path);
  // The path of `name` in the folder that holds `file`.
  std::string pathBeside(const std::string& file, const std::string& name);
  virtual std::string currentFolder();
  // `path` from the root, as a run started elsewhere finds the same file;
  // empty when the host cannot say.
  virtual std::string absolutePath(const std::string& path);

  // --- the process and its console ----------------------------------------
  virtual bool isTerminal(StandardStream stream) = 0;
  // Standard output and error pass every byte unchanged: no LF made CR LF.
  virtual void useBinaryStandardStreams() = 0;
  virtual std::optional<std::string> environment(const std::string& name);
  virtual long processId() = 0;
  // Bytes no other run will draw, for names no other run uses.
  virtual void randomBytes(char* into, std::size_t size) = 0;
  // `bytes` of them as lower-case hex digits, two a byte.
  std::string randomHexDigits(std::size_t bytes);
  // False when the host has no such signal.
  virtual bool ignoreSignal(HostSignal signal) = 0;
  // Today in the host's local calendar.
  virtual HostDate today() = 0;
  // Now by the host's local calendar and clock.
  virtual HostClock localClock() = 0;
  // What ends a line the program writes on the console: CR LF where every
  // program's lines end so (Windows), LF elsewhere.
  virtual std::string_view consoleLineEnd() = 0;
  // Now, in seconds since 1970-01-01 00:00 UTC, as FileStatus::modified
  // counts them.
  virtual std::int64_t currentTime();
  virtual void pause(std::chrono::milliseconds length);
  // The device of DOS's COM1 to COM9 (index 0 to 8) on this host; empty
  // for a port the host has no device of its own for.
  virtual std::string serialPort(std::size_t index) = 0;
};

// The host this program runs on (host_posix.cpp or host_windows.cpp).
Host& realHost();
// The host every call goes to: the real one, unless a ScopedHost stands.
Host& currentHost();

// Puts `host` in the place of the current host for as long as it lives.
// Not for a test whose other threads go on calling meanwhile.
class ScopedHost {
 public:
  explicit ScopedHost(Host& host);
  ~ScopedHost();
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

// A host that hands every call on to `target`. A test host derives from it
// and overrides what it watches; the files it opens are its own handles,
// so that their calls and their closing come back through it too.
class HostWrapper : public Host {
 public:
  explicit HostWrapper(Host& target) : target_(target) {}
  Host& target() const { return target_; }

  FileHandle open(const std::string& path, OpenKind kind, Blocking blocking,
                  std::error_code& error) override;
  FileStatus status(const std::string& path, Links links) override;
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override;
  bool remove(const std::string& path, std::error_code& error) override;
  bool syncFolder(const std::string& folder, std::error_code& error) override;
  bool listFolder(const std::string& folder, std::vector<std::string>& names,
                  std::error_code& error) override;
  std::string followLinks(const std::string& path) override;
  bool checkWritable(const std::string& path, std::error_code& error) override;
  void keepAccess(const std::string& replaced, const FileHandle& replacement) override;
  FileStatus status(const FileHandle& file) override;
  std::size_t read(const FileHandle& file, char* into, std::size_t size, std::error_code& error) override;
  std::size_t readAt(const FileHandle& file, char* into, std::size_t size, std::uint64_t offset,
                     std::error_code& error) override;
  bool write(const FileHandle& file, std::string_view data, std::error_code& error) override;
  bool truncate(const FileHandle& file, std::uint64_t length, std::error_code& error) override;
  bool sync(const FileHandle& file, std::error_code& error) override;
  void startWriteBack(const FileHandle& file) override;
  LockResult tryLock(const FileHandle& file, LockKind kind, std::error_code& error) override;
  bool canRemoveHeldFiles() override;
  bool close(FileHandle::Native native, std::error_code& error) override;
  int dosError(const std::error_code& error, bool writing) override;
  std::string errorWords(const std::error_code& error) override;
  PathRules pathRules() override;
  std::string currentFolder() override;
  std::string absolutePath(const std::string& path) override;
  bool isTerminal(StandardStream stream) override;
  void useBinaryStandardStreams() override;
  std::optional<std::string> environment(const std::string& name) override;
  long processId() override;
  void randomBytes(char* into, std::size_t size) override;
  bool ignoreSignal(HostSignal signal) override;
  HostDate today() override;
  HostClock localClock() override;
  std::string_view consoleLineEnd() override;
  std::int64_t currentTime() override;
  void pause(std::chrono::milliseconds length) override;
  std::string serialPort(std::size_t index) override;

 private:
  Host& target_;
};

}  // namespace tallix
