// Text files with DOS rules. Bytes pass through unchanged (code page 437).
// Reading is in text_reader.h.
//
// Writing: every line written ends with CR LF. A file that is rewritten
// whole (a display, the configuration, the last-line file, a reorganized
// database file) is written through a replacement: a temporary file beside
// it that takes its place only when complete, so a crash or a failure never
// leaves it half-written, and a name planted in the temporary's place is
// never followed. A file that two runs may write at once (a display, a
// listing, the configuration: nothing locks them) is written through a
// temporary of the run's own, so that each run's file is whole and the last
// rename wins.
//
// Every failure to open, read, write, create, delete or rename ends the
// program with the run-time error (run_error.h) naming the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/caller_line.h"
#include "platform/host.h"
#include "platform/spool_file.h"
#include "platform/text_reader.h"

namespace tallix {

class TextWriter {
 public:
  // Creates the file anew (an existing one is truncated).
  static TextWriter create(const std::string& path);
  // As create(), for a name that others may write in the folder too (a
  // port's file in the BBS's drop folder): a link at the name, even one
  // that points nowhere, is refused with error 5 naming it, and what it
  // points to is never touched. A device or a pipe at the name is written
  // as it stands; a pipe that no program reads fails at once rather than
  // keep the program waiting.
  static TextWriter createWithoutLinks(const std::string& path);
  // Opens a device or file that must already be there (a serial port),
  // never creating one and never making a terminal the program's own;
  // `name` is how failures name it.
  static TextWriter openExisting(const std::string& path, const std::string& name);
  // Opens a database file for appending; creates it empty when it does not
  // exist. Anything but a regular file is refused (error 5), and so is a
  // link to a file that does not exist, which is never created. A file that
  // ends in Ctrl-Z (as DOS "copy /a" leaves it) has the mark cut first, as
  // DOS text appends do: every reader stops at the mark, so lines after it
  // would be lost.
  static TextWriter append(const std::string& path);
  // Writes `path` anew through `temporaryPath`: whatever stands at the
  // temporary name is unlinked (never followed), the temporary is created
  // exclusively, given the mode of the file it replaces (and its owner, when
  // run as root), and close() syncs it, renames it over `path` and syncs the
  // folder. When `path` is a symbolic link, the file it points to is
  // replaced (the temporary goes beside that file) and the link stays. A
  // writer dropped without close() removes its temporary, so the old file
  // stays as it was. The errors of creating `path` (a folder at that name, a
  // file we may not write, a missing folder) come when the replacement
  // begins, as they would for a plain create. A device or a FIFO cannot be
  // replaced and is written directly; it is opened without waiting, so a
  // FIFO that no program reads is error 5 at once instead of a wait for
  // ever. On Windows the temporary takes over the file's attributes instead
  // of its mode, and a read-only file is refused. A rename that finds the
  // file held open by another program (Windows) is tried again for two
  // seconds, then is error 5 saying the file is in use.
  //
  // For a file written under the database's lock, where no other run can
  // be writing the same temporary. With `links` kNoFollow, for a file that
  // is never reached through a link (the import journal, the board id), a
  // link at `path` is refused with error 5 instead, and so is anything but
  // a regular file.
  static TextWriter replace(const std::string& path, const std::string& temporaryPath,
                            Links links = Links::kFollow);
  // The same for a file that any number of runs may replace at once: the
  // temporary is one of this run's own, "<name>.<process id>-<16 random hex
  // digits>.tmp" beside the file, created exclusively (a name that is taken
  // is drawn again), and no run removes another's while it may still be
  // written. One of that form that a killed run left is removed by a later
  // replacement of the same file once it has not changed for an hour.
  static TextWriter replaceWithOwnTemporary(const std::string& path);
  // Writes to the console's standard output instead of a file.
  static TextWriter standardOutput();
  // Writes to the caller's inherited line (caller_line.h), checked by the
  // caller; a telnet line gets every byte 255 twice. A failure to send (a
  // caller who hung up) is error 101 naming the line. The line is never
  // closed.
  static TextWriter onCallerLine(const CallerLine& line);

  TextWriter(TextWriter&& other) noexcept = default;
  TextWriter& operator=(TextWriter&& other) noexcept;
  // Without close(): a replacement is abandoned; any other file gets what
  // was written and is closed without reporting.
  ~TextWriter();

  void write(std::string_view text);      // no line end
  void writeLine(std::string_view text);  // text, then CR LF
  // Writes what `fill` appends to the std::string it is handed, laid out
  // straight in the writer's buffer rather than copied there from a line of
  // its own (a database record). `fill` only appends; on the console it is
  // handed a string of its own, which is then written.
  template <class Fill>
  void writeInPlace(const Fill& fill) {
    if (console_) {
      std::string text;
      fill(text);
      write(text);
      return;
    }
    fill(buffer_);
    if (buffer_.size() >= kBufferSize) bufferFull();
  }
  // Keeps every byte written from now on until close(), for a writer to a
  // device, a pipe or a caller's line: a reader that writes while it reads
  // lets the database go before a slow modem line takes its output. What
  // does not fit the writer's buffer waits in an unnamed temporary file
  // (spool_file.h), so that the memory taken stays the same however much
  // is written. The console writes at once, as its lines mix with the
  // progress lines.
  void holdUntilClose() { held_ = true; }
  // Flushes and closes; a replacement then takes the place of its file. A
  // failure (a full disk included) is the run-time error.
  void close();
  // close(), with the file's bytes synced to the disk first.
  void closeDurably();
  // For a replacement that waits for a commit: flushes, syncs and closes
  // the temporary, which stays at its name (replacementTemporaryOf) until
  // putInPlace renames it over the file. Nothing removes it any more.
  void closeKeepingTemporary();

  const std::string& path() const { return path_; }
  // Bytes handed to the writer so far, written out or still buffered.
  std::uint64_t bytesWritten() const { return flushed_ + buffer_.size(); }
  // Whether the bytes go into a regular file, not a device, a pipe or the
  // console.
  bool writesRegularFile() const;

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  static constexpr std::size_t kWriteBackStep = 1 << 20;

  TextWriter() = default;
  // `fixedTemporary` is replace()'s temporary; empty for one of the run's own.
  static TextWriter beginReplacement(const std::string& path, const std::string& fixedTemporary, Links links);
  static TextWriter writeDirectly(const std::string& path, FileKind kind);
  void flushOrFail();
  // The buffer is full: written out, or spooled when held.
  void bufferFull();
  void spoolOrFail();
  // Hands bytes to the file or the caller's line.
  bool deliver(std::string_view bytes, std::error_code& error);
  // Delivers what the spool holds, in order; false, with `error` set, on a
  // failure.
  bool deliverSpool(std::error_code& error);
  [[noreturn]] void failDelivery(const std::error_code& error);
  void finish(bool durable);
  // The file's part of finish, once the buffer is written: the sync, the
  // close and a replacement's rename.
  void closeFile(bool durable);
  void abandon() noexcept;

  FileHandle file_;
  std::string path_;           // as the program named it
  std::string hostFile_;       // the file written
  std::string replacedFile_;   // for a replacement: the file it takes the place of
  bool console_ = false;
  bool writesBackEarly_ = false;  // a regular file that is synced when closed
  bool held_ = false;             // nothing written before close()
  bool onLine_ = false;           // writes go to line_, not to file_
  CallerLine line_;
  SpoolFile spool_;               // held bytes that did not fit the buffer, in order
  std::string buffer_;
  std::size_t notWrittenBack_ = 0;  // bytes written since the disk was last asked to start
  std::uint64_t flushed_ = 0;       // bytes written out of the buffer
  bool keepsTemporary_ = false;     // closeKeepingTemporary: no rename at the close
};

// Where replace(path, temporaryPath) writes its temporary, as a host path:
// at `temporaryPath`, or beside the file a link at `path` points to.
std::string replacementTemporaryOf(const std::string& path, const std::string& temporaryPath);
// Renames the temporary that closeKeepingTemporary() left over the file at
// `path` (the file a link there points to), without syncing its folder:
// the caller syncs it once every file is in place.
void putInPlace(const std::string& temporary, const std::string& path);

// Ends the program with error 5, naming `path`, when a symbolic link stands
// at it, dangling or not: the lock file, the import journal and the board
// id are never reached through a link. `operation` is what the program was
// about to do ("lock").
void refuseLinkAt(const std::string& path, const std::string& operation);

// What stands at `path`, a link followed; kMissing when nothing does.
FileKind fileKind(const std::string& path);
// The size of a file in bytes, or nullopt when it does not exist.
std::optional<std::uintmax_t> fileSize(const std::string& path);
bool fileExists(const std::string& path);
// Whether the first `length` bytes of the file end a line (their last byte
// is a CR or an LF), or `length` is 0: where a file may be cut back.
bool endsLineAt(const std::string& path, std::uint64_t length);
// Cuts a file back to `length` bytes, synced to the disk.
void truncateFile(const std::string& path, std::uintmax_t length);
void deleteFile(const std::string& path);
// Makes the names in the folder that holds `path` (a file created, renamed
// or removed there) last through a power cut.
void syncFolderOf(const std::string& path);
// The absolute host path of a DOS path, as a later run started from another
// folder must find the same file.
std::string absoluteHostPath(const std::string& path);
// Whether two DOS paths name one file, whatever their case, links or "..":
// the same file on the disk when both are there; otherwise, for a name
// that is not there yet (a link to nothing counts as the name it points
// to), the same name ignoring case in the same folder, or the same absolute
// name ignoring case when the folder is not there either.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace tallix
