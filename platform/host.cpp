// What every host shares: the file handle, the current host and its
// substitute, the wait for a lock, the calls the standard library already
// makes alike on every host, and the wrapper that forwards each call.
#include "platform/host.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tallix {
namespace {

// How often a lock held by another process is tried again while we wait.
constexpr std::chrono::milliseconds kLockRetry{20};

// Null means that no substitute stands and the real host answers. The pointer itself is returned
// by reference, so that ScopedHost can both save and replace it.
Host*& installedHost() {
  static Host* host = nullptr;
  return host;
}

}  // namespace

// The file already held is closed first, through the host that opened it, so host_ may change only
// after close(). Without the self-check, assigning a handle to itself would close its own file.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    std::error_code ignored;
    if (*this) close(ignored);
    host_ = other.host_;
    native_ = std::exchange(other.native_, kNone);
  }
  return *this;
}

FileHandle::~FileHandle() {
  std::error_code ignored;
  if (*this) close(ignored);
}

bool FileHandle::close(std::error_code& error) {
  if (!*this) return true;
  // release() empties the handle before the host is called: even when closing fails, the
  // destructor will not close the same native value again.
  return host_->close(release(), error);
}

// Tries at least once, even with a wait of zero; kLocked and kFailed return at once. With a wait
// of 50 ms and kLockRetry at 20 ms, the pauses are 20, 20 and 10 ms, so a lock that stays busy is
// tried four times.
LockResult Host::lock(const FileHandle& file, LockKind kind, std::chrono::milliseconds wait,
                      std::error_code& error) {
  std::chrono::milliseconds waited{0};
  for (;;) {
    const LockResult result = tryLock(file, kind, error);
    if (result != LockResult::kBusy || waited >= wait) return result;
    const std::chrono::milliseconds step = std::min(kLockRetry, wait - waited);
    pause(step);
    waited += step;
  }
}

// The last separator ends the folder and the last name start begins the name; the two differ where
// ':' starts a name without being a separator. "data/calls.tlx" gives "data" and "calls.tlx", and
// "/calls.tlx" keeps "/" as its folder.
PathParts Host::splitPath(const std::string& path) {
  const PathRules rules = pathRules();
  const std::size_t slash = path.find_last_of(rules.separators);
  const std::size_t nameStart = path.find_last_of(rules.nameStarts);
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
  if (rules.nameStarts.find(':') != std::string_view::npos) {
    // "C:TOPCALL.ANS" lies in drive C's current folder, "C:", and
    // "C:\TOPCALL.ANS" in its root, "C:\" (which "C:" is not).
    if (nameStart != std::string::npos && path[nameStart] == ':' && (slash == std::string::npos || nameStart > slash))
      folder = path.substr(0, nameStart + 1);
    else if (slash != std::string::npos && slash > 0 && path[slash - 1] == ':')
      folder = path.substr(0, slash + 1);
  }
  return PathParts{std::move(folder), nameStart == std::string::npos ? path : path.substr(nameStart + 1)};
}

std::string Host::pathBeside(const std::string& file, const std::string& name) {
  std::string folder = splitPath(file).folder;
  const PathRules rules = pathRules();
  // splitPath() gives no empty folder, so back() is valid. A folder that ends in a name start gets
  // no joiner: beside "C:TOPCALL.ANS", the name "X" becomes "C:X", where an added separator would
  // move it to the drive's root.
  if (rules.nameStarts.find(folder.back()) == std::string_view::npos) folder += rules.joiner;
  return folder + name;
}

std::string Host::randomHexDigits(std::size_t bytes) {
  std::string random(bytes, '\0');
  randomBytes(random.data(), bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  for (const char c : random) {
    // Where char is signed, a byte of 0xAF would be negative and give an index before kHex. As
    // unsigned it gives 10 and 15, so "af".
    const auto byte = static_cast<unsigned char>(c);
    digits += kHex[byte >> 4];
    digits += kHex[byte & 0xF];
  }
  return digits;
}

// The standard library speaks for every host here; a test host may still
// answer otherwise.
std::string Host::currentFolder() {
  std::error_code ignored;
  // With an error_code, current_path() does not throw when it fails but gives an empty path, and
  // so an empty string here.
  return std::filesystem::current_path(ignored).string();
}

std::string Host::absolutePath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  // lexically_normal() resolves "." and ".." in the text alone, without following links: from
  // "/data", "logs/../calls.tlx" becomes "/data/calls.tlx".
  return absolute.empty() ? std::string() : absolute.lexically_normal().string();
}

std::optional<std::string> Host::environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::int64_t Host::currentTime() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Host::pause(std::chrono::milliseconds length) { std::this_thread::sleep_for(length); }

Host& currentHost() {
  // Looked up on each call, so a ScopedHost takes effect from the next one; a Host& fetched
  // earlier still names the earlier host.
  Host* const installed = installedHost();
  return installed != nullptr ? *installed : realHost();
}

// previous_ is read before the pointer is overwritten, so scopes can nest, and must then end in
// reverse order. Only the address is kept: the host must outlive the scope.
ScopedHost::ScopedHost(Host& host) : previous_(installedHost()) { installedHost() = &host; }
ScopedHost::~ScopedHost() { installedHost() = previous_; }

FileHandle HostWrapper::open(const std::string& path, OpenKind kind, Blocking blocking,
                             std::error_code& error) {
  FileHandle opened = target_.open(path, kind, blocking, error);
  if (!opened) return opened;
  // The target's handle lets go before a new one takes the same native value; otherwise both would
  // close it, and calls on the file would bypass this wrapper.
  return FileHandle(*this, opened.release());
}

FileStatus HostWrapper::status(const std::string& path, Links links) { return target_.status(path, links); }
bool HostWrapper::rename(const std::string& from, const std::string& to, std::error_code& error) {
  return target_.rename(from, to, error);
}
bool HostWrapper::remove(const std::string& path, std::error_code& error) { return target_.remove(path, error); }
bool HostWrapper::syncFolder(const std::string& folder, std::error_code& error) {
  return target_.syncFolder(folder, error);
}
bool HostWrapper::listFolder(const std::string& folder, std::vector<std::string>& names,
                             std::error_code& error) {
  return target_.listFolder(folder, names, error);
}
std::string HostWrapper::followLinks(const std::string& path) { return target_.followLinks(path); }
bool HostWrapper::checkWritable(const std::string& path, std::error_code& error) {
  return target_.checkWritable(path, error);
}
void HostWrapper::keepAccess(const std::string& replaced, const FileHandle& replacement) {
  target_.keepAccess(replaced, replacement);
}
// A handle from open() above is passed on as it is: its host() still names this wrapper, while its
// native() is the target's own value.
FileStatus HostWrapper::status(const FileHandle& file) { return target_.status(file); }
std::size_t HostWrapper::read(const FileHandle& file, char* into, std::size_t size, std::error_code& error) {
  return target_.read(file, into, size, error);
}
std::size_t HostWrapper::readAt(const FileHandle& file, char* into, std::size_t size, std::uint64_t offset,
                                std::error_code& error) {
  return target_.readAt(file, into, size, offset, error);
}
bool HostWrapper::write(const FileHandle& file, std::string_view data, std::error_code& error) {
  return target_.write(file, data, error);
}
bool HostWrapper::truncate(const FileHandle& file, std::uint64_t length, std::error_code& error) {
  return target_.truncate(file, length, error);
}
bool HostWrapper::sync(const FileHandle& file, std::error_code& error) { return target_.sync(file, error); }
void HostWrapper::startWriteBack(const FileHandle& file) { target_.startWriteBack(file); }
// Only the single try is forwarded. Host::lock() is not virtual, so its loop runs on this wrapper
// and reaches the tryLock() and pause() that a derived host overrides.
LockResult HostWrapper::tryLock(const FileHandle& file, LockKind kind, std::error_code& error) {
  return target_.tryLock(file, kind, error);
}
bool HostWrapper::canRemoveHeldFiles() { return target_.canRemoveHeldFiles(); }
bool HostWrapper::close(FileHandle::Native native, std::error_code& error) {
  return target_.close(native, error);
}
int HostWrapper::dosError(const std::error_code& error, bool writing) {
  return target_.dosError(error, writing);
}
std::string HostWrapper::errorWords(const std::error_code& error) { return target_.errorWords(error); }
PathRules HostWrapper::pathRules() { return target_.pathRules(); }
// Host has an answer of its own for this call, but it is forwarded all the same, so that an
// override in the target still counts.
std::string HostWrapper::currentFolder() { return target_.currentFolder(); }
std::string HostWrapper::absolutePath(const std::string& path) { return target_.absolutePath(path); }
bool HostWrapper::isTerminal(StandardStream stream) { return target_.isTerminal(stream); }
void HostWrapper::useBinaryStandardStreams() { target_.useBinaryStandardStreams(); }
std::optional<std::string> HostWrapper::environment(const std::string& name) {
  return target_.environment(name);
}
long HostWrapper::processId() { return target_.processId(); }
// randomHexDigits() draws its bytes through this call, so a derived host that overrides it with
// fixed bytes also fixes those digits.
void HostWrapper::randomBytes(char* into, std::size_t size) { target_.randomBytes(into, size); }
bool HostWrapper::ignoreSignal(HostSignal signal) { return target_.ignoreSignal(signal); }
HostDate HostWrapper::today() { return target_.today(); }
HostClock HostWrapper::localClock() { return target_.localClock(); }
std::string_view HostWrapper::consoleLineEnd() { return target_.consoleLineEnd(); }
std::int64_t HostWrapper::currentTime() { return target_.currentTime(); }
void HostWrapper::pause(std::chrono::milliseconds length) { target_.pause(length); }
std::string HostWrapper::serialPort(std::size_t index) { return target_.serialPort(index); }

}  // namespace tallix
