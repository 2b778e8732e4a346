// The writer and the file helpers, written once on the host's calls
// (host.h): the rules of a replacement, the refusals and the syncs stand
// here for every host.
#include "platform/text_file.h"

#include <utility>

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
  }
  return *this;
}

TextWriter::~TextWriter() { abandon(); }

void TextWriter::abandon() noexcept {
  if (!file_) return;
  std::error_code ignored;
  if (replacedFile_.empty()) {
    // What was written before a failure still reaches the file.
    if (!buffer_.empty()) file_.host().write(file_, buffer_, ignored);
    file_.close(ignored);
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
  Host& host = currentHost();
  const std::string hostFile = hostPath(path);
  if (links == Links::kNoFollow) refuseLinkAt(path, "write");
  // The rename replaces whatever stands at the name itself, a link planted
  // there after the look above included, and never writes through it.
  const std::string target = links == Links::kFollow ? host.followLinks(hostFile) : hostFile;
  const FileKind kind = host.status(target, Links::kFollow).kind;
  if (links == Links::kNoFollow && kind != FileKind::kMissing && kind != FileKind::kRegular)
    failNotRegular("write", path);
  if (isDeviceOrPipe(kind)) return create(path);
  // A folder, or a file we may not write, is refused as a plain create
  // would refuse it, although its folder would let us rename over it.
  std::error_code error;
  if (kind != FileKind::kMissing && !host.checkWritable(target, error))
    failRunOnHostFile(error, "create", path, hostFile, true);

  std::string temporary = hostPath(temporaryPath);
  if (target != hostFile) temporary = host.pathBeside(target, host.splitPath(temporary).name);
  // Removing never follows a link, and a new file's open never opens
  // anything that stood at the name: a planted link is removed, not
  // written through.
  std::error_code ignored;
  host.remove(temporary, ignored);
  TextWriter writer;
  writer.path_ = path;
  writer.file_ = host.open(temporary, OpenKind::kCreateNew, Blocking::kMayWait, error);
  if (!writer.file_) failRunOnHostFile(error, "create", temporaryPath, temporary, true);
  writer.hostFile_ = temporary;
  writer.replacedFile_ = target;
  writer.writesBackEarly_ = true;
  if (kind != FileKind::kMissing) host.keepAccess(target, writer.file_);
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
  if (buffer_.size() >= kBufferSize) flushOrFail();
}

void TextWriter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

void TextWriter::flushOrFail() {
  if (!file_ || buffer_.empty()) return;
  std::error_code error;
  const bool written = file_.host().write(file_, buffer_, error);
  notWrittenBack_ += buffer_.size();
  buffer_.clear();
  if (!written) failRunFromHost(error, "write", path_, true);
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
  if (!host.rename(hostFile_, replacedFile_, error)) {
    removeTemporary();
    failRunOnHostFile(error, "rename " + host.splitPath(hostFile_).name + " to", path_, replacedFile_, true);
  }
  // A file system that cannot sync a folder has nothing more to give.
  host.syncFolder(host.splitPath(replacedFile_).folder, error);
}

void TextWriter::finish(bool durable) {
  if (console_) {
    consoleStreams().out->flush();
    console_ = false;
    return;
  }
  if (!file_) return;
  flushOrFail();
  closeFile(durable);
}

bool TextWriter::writesRegularFile() const {
  return file_ && file_.host().status(file_).kind == FileKind::kRegular;
}

void TextWriter::close() { finish(false); }
void TextWriter::closeDurably() { finish(true); }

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

void renameFile(const std::string& from, const std::string& to) {
  const std::string hostTo = hostPath(to);
  std::error_code error;
  if (!currentHost().rename(hostPath(from), hostTo, error))
    failRunOnHostFile(error, "rename " + from + " to", to, hostTo, true);
}

std::string absoluteHostPath(const std::string& path) {
  const std::string hostFile = hostPath(path);
  const std::string absolute = currentHost().absolutePath(hostFile);
  return absolute.empty() ? hostFile : absolute;
}

}  // namespace tallix
