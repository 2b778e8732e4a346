// The writer and the file helpers, written once on the host's calls
// (host.h): the rules of a replacement, the refusals and the syncs stand
// here for every host.
#include "platform/text_file.h"

#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace tallix {
namespace {

constexpr char kCtrlZ = 0x1A;

// The length of the file without its trailing Ctrl-Z marks.
std::uint64_t lengthBeforeMarks(const FileHandle& file, std::uint64_t length) {
  char tail[512];
  while (length > 0) {
    const std::size_t chunk = length < sizeof tail ? static_cast<std::size_t>(length) : sizeof tail;
    std::error_code error;
    if (file.host().readAt(file, tail, chunk, length - chunk, error) != chunk) return length;
    std::size_t kept = chunk;
    while (kept > 0 && tail[kept - 1] == kCtrlZ) --kept;
    length -= chunk - kept;
    if (kept > 0) return length;
  }
  return length;
}

bool isDeviceOrPipe(FileKind kind) { return kind == FileKind::kFifo || kind == FileKind::kOther; }

[[noreturn]] void failNotRegular(const std::string& operation, const std::string& path) {
  failRun(kAccessDenied, operation, path, "not a regular file");
}

// --- a temporary of the run's own ---------------------------------------
//
// "topcall.txt.4711-0123456789abcdef.tmp": the file's name, the process id
// and sixteen random hex digits. No other run draws the same, and the form
// alone tells a leftover of this file from anything else in its folder.

constexpr std::string_view kOwnTemporaryEnd = ".tmp";
constexpr std::size_t kRandomDigits = 16;
// A name drawn that is already taken is drawn again, this many times in all.
constexpr int kTemporaryDraws = 16;
// A leftover that has not changed for this long is no running writer's.
constexpr std::int64_t kLeftoverAge = 60 * 60;

std::string drawOwnTemporaryName(Host& host, const std::string& name) {
  return name + "." + std::to_string(host.processId()) + "-" + host.randomHexDigits(kRandomDigits / 2) +
         std::string(kOwnTemporaryEnd);
}

bool sameName(Host& host, std::string_view a, std::string_view b) {
  return host.pathRules().namesIgnoreCase ? sameIgnoringCase(a, b) : a == b;
}

bool allOf(std::string_view text, std::string_view characters) {
  return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

// Whether `entry` is a temporary of the form above for the file `name`.
bool isOwnTemporaryOf(Host& host, std::string_view entry, std::string_view name) {
  // The name, a dot, something and the end.
  if (entry.size() <= name.size() + 1 + kOwnTemporaryEnd.size() ||
      !sameName(host, entry.substr(0, name.size()), name) || entry[name.size()] != '.' ||
      !entry.ends_with(kOwnTemporaryEnd))
    return false;
  std::string_view middle = entry.substr(name.size() + 1);
  middle.remove_suffix(kOwnTemporaryEnd.size());
  const std::size_t dash = middle.find('-');
  return dash != std::string_view::npos && allOf(middle.substr(0, dash), "0123456789") &&
         middle.size() - dash - 1 == kRandomDigits && allOf(middle.substr(dash + 1), "0123456789abcdef");
}

// Removes what killed runs left beside `target`: regular files of the
// temporary's form that have not changed for an hour. A younger one may be
// another run's that is writing it now; a link of that form is nobody's.
void removeLeftoverTemporaries(Host& host, const std::string& target) {
  const PathParts parts = host.splitPath(target);
  std::vector<std::string> names;
  std::error_code ignored;
  if (!host.listFolder(parts.folder, names, ignored)) return;
  const std::int64_t now = host.currentTime();
  for (const std::string& entry : names) {
    if (!isOwnTemporaryOf(host, entry, parts.name)) continue;
    const std::string path = host.pathBeside(target, entry);
    const FileStatus status = host.status(path, Links::kNoFollow);
    if (status.kind == FileKind::kRegular && now - status.modified > kLeftoverAge) host.remove(path, ignored);
  }
}

// Creates a temporary of the run's own beside `target`; `temporary` gets
// its path (the last one tried, when every one failed).
FileHandle createOwnTemporary(Host& host, const std::string& target, std::string& temporary,
                              std::error_code& error) {
  const std::string name = host.splitPath(target).name;
  for (int draw = 0; draw < kTemporaryDraws; ++draw) {
    temporary = host.pathBeside(target, drawOwnTemporaryName(host, name));
    FileHandle file = host.open(temporary, OpenKind::kCreateNew, Blocking::kMayWait, error);
    // Only a name that is taken is worth another draw.
    if (file || host.status(temporary, Links::kNoFollow).kind == FileKind::kMissing) return file;
  }
  return FileHandle();
}

// --- the rename that ends a replacement -------------------------------------

// A file that another program holds open (as Windows refuses to rename
// over it) is tried again this often, this long apart: two seconds.
constexpr int kRenameTries = 40;
constexpr std::chrono::milliseconds kRenameRetry{50};

bool renameWhenFree(Host& host, const std::string& from, const std::string& to, std::error_code& error) {
  for (int tried = 1;; ++tried) {
    if (host.rename(from, to, error)) return true;
    if (error != std::errc::device_or_resource_busy || tried == kRenameTries) return false;
    host.pause(kRenameRetry);
  }
}

}  // namespace

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    abandon();
    file_ = std::move(other.file_);
    path_ = std::move(other.path_);
    hostFile_ = std::move(other.hostFile_);
    replacedFile_ = std::move(other.replacedFile_);
    console_ = std::exchange(other.console_, false);
    writesBackEarly_ = other.writesBackEarly_;
    buffer_ = std::move(other.buffer_);
    notWrittenBack_ = other.notWrittenBack_;
    flushed_ = other.flushed_;
    keepsTemporary_ = other.keepsTemporary_;
    held_ = other.held_;
    onLine_ = std::exchange(other.onLine_, false);
    line_ = other.line_;
    spool_ = std::move(other.spool_);
  }
  return *this;
}

TextWriter::~TextWriter() { abandon(); }

void TextWriter::abandon() noexcept {
  if (!file_ && !onLine_) return;
  std::error_code ignored;
  if (replacedFile_.empty()) {
    // What was written before a failure still reaches the file.
    try {
      if (spool_) deliverSpool(ignored);
      if (!buffer_.empty()) deliver(buffer_, ignored);
    } catch (...) {
      // A destructor reports nothing.
    }
    spool_ = SpoolFile();
    onLine_ = false;
    if (file_) file_.close(ignored);
  } else {
    Host& host = file_.host();
    file_.close(ignored);
    host.remove(hostFile_, ignored);
  }
  buffer_.clear();
}

TextWriter TextWriter::create(const std::string& path) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  std::error_code error;
  writer.file_ = currentHost().open(writer.hostFile_, OpenKind::kCreate, Blocking::kMayWait, error);
  if (!writer.file_) failRunOnHostFile(error, "create", path, writer.hostFile_, true);
  return writer;
}

TextWriter TextWriter::createWithoutLinks(const std::string& path) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  Host& host = currentHost();
  std::error_code error;
  writer.file_ = host.open(writer.hostFile_, OpenKind::kWriteHere, Blocking::kNever, error);
  // POSIX refuses to open the link; Windows opens the link itself.
  const FileKind kind = writer.file_ ? host.status(writer.file_).kind : FileKind::kMissing;
  if (kind == FileKind::kLink || (!writer.file_ && error == std::errc::too_many_symbolic_link_levels))
    failRun(kAccessDenied, "create", path, "the name is a link, which is never written through");
  if (!writer.file_) failRunOnHostFile(error, "create", path, writer.hostFile_, true);
  // Emptied only now that it is known to be no link.
  if (kind == FileKind::kRegular && !host.truncate(writer.file_, 0, error))
    failRunOnHostFile(error, "create", path, writer.hostFile_, true);
  return writer;
}

TextWriter TextWriter::openExisting(const std::string& path, const std::string& name) {
  TextWriter writer;
  writer.path_ = name;
  writer.hostFile_ = path;
  std::error_code error;
  writer.file_ = currentHost().open(path, OpenKind::kDevice, Blocking::kMayWait, error);
  if (!writer.file_) {
    if (error == std::errc::device_or_resource_busy)
      failRun(kAccessDenied, "open", name, "the port is held by another program (is the BBS still using it?)");
    failRunFromHost(error, "open", name, true);
  }
  return writer;
}

TextWriter TextWriter::append(const std::string& path) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  const std::string& hostFile = writer.hostFile_;
  Host& host = currentHost();
  // A device or a pipe never ends and cannot be cut back after a failure;
  // it is not even opened.
  const FileKind kind = host.status(hostFile, Links::kFollow).kind;
  if (kind != FileKind::kMissing && kind != FileKind::kRegular) failNotRegular("append to", path);
  // A link to nothing would have the file made wherever it points.
  if (kind == FileKind::kMissing && host.status(hostFile, Links::kNoFollow).kind == FileKind::kLink)
    failRun(kAccessDenied, "append to", path,
            "a symbolic link to a file that does not exist stands at its name, and tallix makes no file "
            "through one: remove the link, or create the file it points to");
  // Read access too: the end-of-file mark is looked for before appending.
  std::error_code error;
  writer.file_ = host.open(hostFile, OpenKind::kAppend, Blocking::kMayWait, error);
  if (!writer.file_) failRunOnHostFile(error, "append to", path, hostFile, true);
  const FileStatus opened = host.status(writer.file_);
  if (opened.kind != FileKind::kRegular) failNotRegular("append to", path);
  const std::uint64_t kept = lengthBeforeMarks(writer.file_, opened.size);
  if (kept != opened.size && !host.truncate(writer.file_, kept, error))
    failRunOnHostFile(error, "cut the end-of-file mark of", path, hostFile, true);
  writer.writesBackEarly_ = true;
  return writer;
}

TextWriter TextWriter::replace(const std::string& path, const std::string& temporaryPath, Links links) {
  return beginReplacement(path, temporaryPath, links);
}

TextWriter TextWriter::replaceWithOwnTemporary(const std::string& path) {
  return beginReplacement(path, "", Links::kFollow);
}

TextWriter TextWriter::beginReplacement(const std::string& path, const std::string& fixedTemporary, Links links) {
  Host& host = currentHost();
  const std::string hostFile = hostPath(path);
  if (links == Links::kNoFollow) refuseLinkAt(path, "write");
  // The rename replaces whatever stands at the name itself, a link planted
  // there after the look above included, and never writes through it.
  const std::string target = links == Links::kFollow ? host.followLinks(hostFile) : hostFile;
  // Not following here either: a link planted since the look above is
  // refused, not looked through.
  const FileKind kind = host.status(target, links).kind;
  if (links == Links::kNoFollow && kind != FileKind::kMissing && kind != FileKind::kRegular)
    failNotRegular("write", path);
  if (isDeviceOrPipe(kind)) return writeDirectly(path, kind);
  // A folder, or a file we may not write, is refused as a plain create
  // would refuse it, although its folder would let us rename over it.
  std::error_code error;
  if (kind != FileKind::kMissing && !host.checkWritable(target, error))
    failRunOnHostFile(error, "create", path, hostFile, true);

  TextWriter writer;
  writer.path_ = path;
  if (fixedTemporary.empty()) {
    removeLeftoverTemporaries(host, target);
    writer.file_ = createOwnTemporary(host, target, writer.hostFile_, error);
    if (!writer.file_) failRunOnHostFile(error, "create", path, writer.hostFile_, true);
  } else {
    const std::string temporary =
        links == Links::kFollow ? replacementTemporaryOf(path, fixedTemporary) : hostPath(fixedTemporary);
    // Removing never follows a link, and a new file's open never opens
    // anything that stood at the name: a planted link is removed, not
    // written through.
    std::error_code ignored;
    host.remove(temporary, ignored);
    writer.file_ = host.open(temporary, OpenKind::kCreateNew, Blocking::kMayWait, error);
    if (!writer.file_) failRunOnHostFile(error, "create", fixedTemporary, temporary, true);
    writer.hostFile_ = temporary;
  }
  writer.replacedFile_ = target;
  writer.writesBackEarly_ = true;
  if (kind != FileKind::kMissing) host.keepAccess(target, writer.file_);
  return writer;
}

// A device or a FIFO has no folder entry to replace. It is opened without
// waiting: a FIFO that no program reads would keep an ordinary open waiting
// for ever (and the nightly batch with it), while /dev/null or a terminal
// opens at once either way.
TextWriter TextWriter::writeDirectly(const std::string& path, FileKind kind) {
  TextWriter writer;
  writer.path_ = path;
  writer.hostFile_ = hostPath(path);
  std::error_code error;
  writer.file_ = currentHost().open(writer.hostFile_, OpenKind::kCreate, Blocking::kNever, error);
  if (!writer.file_) {
    if (kind == FileKind::kFifo && error == std::errc::no_such_device_or_address)
      failRun(kAccessDenied, "write", path, "it is a FIFO that no program is reading");
    failRunOnHostFile(error, "create", path, writer.hostFile_, true);
  }
  return writer;
}

TextWriter TextWriter::onCallerLine(const CallerLine& line) {
  TextWriter writer;
  writer.path_ = callerLineName(line);
  writer.onLine_ = true;
  writer.line_ = line;
  return writer;
}

TextWriter TextWriter::standardOutput() {
  TextWriter writer;
  writer.path_ = "standard output";
  writer.console_ = true;
  return writer;
}

void TextWriter::write(std::string_view text) {
  if (console_) {
    *consoleStreams().out << text;
    if (!*consoleStreams().out) failRun(kDiskWriteError, "write", path_, "output refused");
    return;
  }
  buffer_ += text;
  if (buffer_.size() >= kBufferSize) bufferFull();
}

void TextWriter::bufferFull() {
  if (held_)
    spoolOrFail();
  else
    flushOrFail();
}

void TextWriter::spoolOrFail() {
  std::error_code error;
  if (!spool_ && !spool_.open(error)) failRunFromHost(error, "create a temporary file for", path_, true);
  if (!spool_.append(buffer_, error)) failRunFromHost(error, "write a temporary file for", path_, true);
  buffer_.clear();
}

bool TextWriter::deliver(std::string_view bytes, std::error_code& error) {
  if (!onLine_) return file_.host().write(file_, bytes, error);
  if (line_.type == CommType::kTelnet) return sendOnCallerLine(line_, telnetData(bytes), error);
  return sendOnCallerLine(line_, bytes, error);
}

bool TextWriter::deliverSpool(std::error_code& error) {
  if (!spool_.rewind(error)) return false;
  std::string chunk(kBufferSize, '\0');
  for (;;) {
    const std::size_t got = spool_.read(chunk.data(), chunk.size(), error);
    if (got == 0) return !error;
    if (!deliver(std::string_view(chunk.data(), got), error)) return false;
  }
}

void TextWriter::failDelivery(const std::error_code& error) {
  // A caller who hung up is a write failure, whatever the host calls it.
  if (onLine_) failRun(kDiskWriteError, "write", path_, currentHost().errorWords(error));
  failRunFromHost(error, "write", path_, true);
}

void TextWriter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

void TextWriter::flushOrFail() {
  if ((!file_ && !onLine_) || buffer_.empty()) return;
  std::error_code error;
  const bool written = deliver(buffer_, error);
  notWrittenBack_ += buffer_.size();
  flushed_ += buffer_.size();
  buffer_.clear();
  if (!written) failDelivery(error);
  // A file that will be synced has the disk start on what it holds so far,
  // while we go on making the rest: the sync at the end then waits for
  // little more than the device's flush.
  if (writesBackEarly_ && notWrittenBack_ >= kWriteBackStep) {
    file_.host().startWriteBack(file_);
    notWrittenBack_ = 0;
  }
}

void TextWriter::closeFile(bool durable) {
  Host& host = file_.host();
  const bool replacing = !replacedFile_.empty();
  std::error_code error;
  if ((durable || replacing) && !host.sync(file_, error)) failRunFromHost(error, "write", path_, true);
  if (!replacing) {
    if (!file_.close(error)) failRunFromHost(error, "close", path_, true);
    return;
  }
  // From here on the temporary is no open file to abandon: a failure
  // removes it here.
  const auto removeTemporary = [&] {
    std::error_code ignored;
    host.remove(hostFile_, ignored);
  };
  if (!file_.close(error)) {
    removeTemporary();
    failRunFromHost(error, "close", path_, true);
  }
  if (keepsTemporary_) {
    replacedFile_.clear();  // the commit's to put in place now
    return;
  }
  if (!renameWhenFree(host, hostFile_, replacedFile_, error)) {
    removeTemporary();
    if (error == std::errc::device_or_resource_busy)
      failRun(kAccessDenied, "replace", path_, "the file is in use by another program (tried for 2 seconds)");
    failRunOnHostFile(error, "rename " + host.splitPath(hostFile_).name + " to", path_, replacedFile_, true);
  }
  // A file system that cannot sync a folder has nothing more to give.
  host.syncFolder(host.splitPath(replacedFile_).folder, error);
}

void TextWriter::finish(bool durable) {
  if (console_) {
    console_ = false;
    // The last bytes of a display may fail only here.
    if (!consoleStreams().out->flush()) failRun(kDiskWriteError, "write", path_, "output refused");
    return;
  }
  if (!file_ && !onLine_) return;
  if (spool_) {
    std::error_code error;
    if (!deliverSpool(error)) {
      spool_ = SpoolFile();
      buffer_.clear();
      failDelivery(error);
    }
    spool_ = SpoolFile();
  }
  flushOrFail();
  if (onLine_) {
    onLine_ = false;  // the line is the BBS's, never closed here
    return;
  }
  closeFile(durable);
}

bool TextWriter::writesRegularFile() const {
  return file_ && file_.host().status(file_).kind == FileKind::kRegular;
}

void TextWriter::close() { finish(false); }
void TextWriter::closeDurably() { finish(true); }

void TextWriter::closeKeepingTemporary() {
  keepsTemporary_ = true;
  finish(true);
}

std::string replacementTemporaryOf(const std::string& path, const std::string& temporaryPath) {
  Host& host = currentHost();
  const std::string hostFile = hostPath(path);
  const std::string target = host.followLinks(hostFile);
  const std::string temporary = hostPath(temporaryPath);
  return target == hostFile ? temporary : host.pathBeside(target, host.splitPath(temporary).name);
}

void putInPlace(const std::string& temporary, const std::string& path) {
  Host& host = currentHost();
  const std::string target = host.followLinks(hostPath(path));
  std::error_code error;
  if (!host.rename(temporary, target, error))
    failRunOnHostFile(error, "rename " + host.splitPath(temporary).name + " to", path, target, true);
}

void refuseLinkAt(const std::string& path, const std::string& operation) {
  if (currentHost().status(hostPath(path), Links::kNoFollow).kind == FileKind::kLink)
    failRun(kAccessDenied, operation, path,
            "a symbolic link stands at its name, and tallix never follows one there: remove the link");
}

FileKind fileKind(const std::string& path) { return currentHost().status(hostPath(path), Links::kFollow).kind; }

std::optional<std::uintmax_t> fileSize(const std::string& path) {
  const FileStatus status = currentHost().status(hostPath(path), Links::kFollow);
  if (status.kind == FileKind::kMissing) return std::nullopt;
  return static_cast<std::uintmax_t>(status.size);
}

bool fileExists(const std::string& path) {
  return currentHost().status(hostPath(path), Links::kFollow).kind != FileKind::kMissing;
}

bool endsLineAt(const std::string& path, std::uint64_t length) {
  if (length == 0) return true;
  const std::string hostFile = hostPath(path);
  Host& host = currentHost();
  std::error_code error;
  const FileHandle file = host.open(hostFile, OpenKind::kRead, Blocking::kNever, error);
  if (!file) failRunOnHostFile(error, "open", path, hostFile, false);
  char last = 0;
  if (host.readAt(file, &last, 1, length - 1, error) != 1) {
    if (error) failRunFromHost(error, "read", path, false);
    return false;
  }
  return last == '\r' || last == '\n';
}

void truncateFile(const std::string& path, std::uintmax_t length) {
  const std::string hostFile = hostPath(path);
  Host& host = currentHost();
  std::error_code error;
  const FileHandle file = host.open(hostFile, OpenKind::kUpdate, Blocking::kMayWait, error);
  if (!file) failRunOnHostFile(error, "truncate", path, hostFile, true);
  // Synced, so that what a rollback cut away stays cut after a crash.
  if (!host.truncate(file, length, error) || !host.sync(file, error))
    failRunOnHostFile(error, "truncate", path, hostFile, true);
}

void deleteFile(const std::string& path) {
  const std::string hostFile = hostPath(path);
  std::error_code error;
  if (!currentHost().remove(hostFile, error)) failRunOnHostFile(error, "delete", path, hostFile, true);
}

void syncFolderOf(const std::string& path) {
  Host& host = currentHost();
  std::error_code ignored;
  // A file system that cannot sync a folder has nothing more to give.
  host.syncFolder(host.splitPath(hostPath(path)).folder, ignored);
}

std::string absoluteHostPath(const std::string& path) {
  const std::string hostFile = hostPath(path);
  const std::string absolute = currentHost().absolutePath(hostFile);
  return absolute.empty() ? hostFile : absolute;
}

bool sameFile(const std::string& a, const std::string& b) {
  Host& host = currentHost();
  const std::string targetA = host.followLinks(hostPath(a));
  const std::string targetB = host.followLinks(hostPath(b));
  const FileStatus statusA = host.status(targetA, Links::kFollow);
  const FileStatus statusB = host.status(targetB, Links::kFollow);
  if (statusA.kind != FileKind::kMissing && statusB.kind != FileKind::kMissing)
    return statusA.identity == statusB.identity;
  const PathParts partsA = host.splitPath(targetA);
  const PathParts partsB = host.splitPath(targetB);
  const FileStatus folderA = host.status(partsA.folder, Links::kFollow);
  const FileStatus folderB = host.status(partsB.folder, Links::kFollow);
  if (folderA.kind == FileKind::kFolder && folderB.kind == FileKind::kFolder)
    return folderA.identity == folderB.identity && sameIgnoringCase(partsA.name, partsB.name);
  const std::string absoluteA = host.absolutePath(targetA);
  const std::string absoluteB = host.absolutePath(targetB);
  return sameIgnoringCase(absoluteA.empty() ? targetA : absoluteA, absoluteB.empty() ? targetB : absoluteB);
}

}  // namespace tallix
