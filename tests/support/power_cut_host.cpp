/*
 * Keeps two pictures of one scratch folder: the real files, changed through the real host, and a
 * record in memory of what a disk would hold. `names_` gives each path now in use a node, `files_`
 * holds that node's synced bytes, and `folders_` holds the names each folder had at its last sync.
 * A changing call asks `step` for leave first, then acts on the real file, then updates the
 * record. Only `sync` and `syncFolder` move anything into the disk's record, and `restoreDisk`
 * writes that record back over the folder.
 */
#include "support/power_cut_host.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tallix::test {

namespace fs = std::filesystem;

namespace {

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string folderOf(const std::string& absolutePath) {
  return fs::path(absolutePath).parent_path().generic_string();
}

std::string nameOf(const std::string& absolutePath) { return fs::path(absolutePath).filename().string(); }

}  // namespace

PowerCutHost::PowerCutHost(const fs::path& root)
    : HostWrapper(realHost()), root_(fs::absolute(root).lexically_normal()) {
  rootText_ = root_.generic_string();
  if (!rootText_.empty() && rootText_.back() == '/') rootText_.pop_back();
  // Gives the root an entry even when it is empty, because `syncFolder` and `restoreDisk` know
  // only the folders listed here. No later call adds one, so the subfolders must exist before the
  // host is made.
  folders_[rootText_];
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    const std::string at = absolute(entry.path().string());
    if (entry.is_symlink()) continue;  // not on this disk
    if (entry.is_directory()) {
      folders_[at];
    } else if (entry.is_regular_file()) {
      const Node node = files_.size();
      // The bytes and, below, the name both go into the disk's record at once, so a power cut
      // before any sync gives back exactly these files.
      files_.push_back({readWhole(entry.path()), at});
      names_[at] = node;
      folders_[folderOf(at)][nameOf(at)] = node;
    }
  }
}

std::string PowerCutHost::absolute(const std::string& path) const {
  std::string at = fs::absolute(fs::path(path)).lexically_normal().generic_string();
  // Normalizing keeps a trailing slash, and "data/" and "data" would be two different map keys.
  // The size check leaves the file system's root "/" whole.
  if (at.size() > 1 && at.back() == '/') at.pop_back();
  return at;
}

bool PowerCutHost::inFolder(const std::string& absolutePath) const {
  // The separator is tested as well as the prefix: with the root "/tmp/a", the path "/tmp/ab/x"
  // shares the prefix but has 'b' at index 6, so it is outside. The root itself is not inside
  // either.
  return absolutePath.size() > rootText_.size() && absolutePath.compare(0, rootText_.size(), rootText_) == 0 &&
         absolutePath[rootText_.size()] == '/';
}

std::string PowerCutHost::shown(const std::string& absolutePath) const {
  // Takes only the root or a path inside it. With the root "/tmp/a", "/tmp/a/data/x" loses 7
  // characters and shows as "data/x".
  return absolutePath == rootText_ ? "." : absolutePath.substr(rootText_.size() + 1);
}

bool PowerCutHost::off(std::error_code& error) const {
  if (dead_) error = std::make_error_code(std::errc::io_error);
  return dead_;
}

bool PowerCutHost::step(const std::string& words, std::error_code& error) {
  if (off(error)) return false;
  // The words go in before the checks, so the list's size is this step's number, counted from 1.
  // With `cutBefore_` 3 the third call is written down and then refused, and later calls stop at
  // the check above without adding to the list. A setting of 0 matches no size. When both settings
  // name one step, the power cut wins.
  steps_.push_back(words);
  if (steps_.size() == cutBefore_) dead_ = true;
  if (off(error)) return false;
  if (steps_.size() != failing_) return true;
  error = std::make_error_code(std::errc::io_error);
  return false;
}

std::string PowerCutHost::bytesOf(const std::string& absolutePath) { return readWhole(absolutePath); }

FileHandle PowerCutHost::open(const std::string& path, OpenKind kind, Blocking blocking, std::error_code& error) {
  if (off(error)) return FileHandle();
  const std::string at = absolute(path);
  if (!inFolder(at)) return HostWrapper::open(path, kind, blocking, error);
  const auto named = names_.find(at);
  const bool exists = named != names_.end();
  // A folder opened to lock it, or a lock file a reader finds, creates
  // nothing: only these kinds make a file that is not there.
  const bool creates = !exists && (kind == OpenKind::kCreate || kind == OpenKind::kAppend ||
                                   kind == OpenKind::kCreateNew || kind == OpenKind::kLock ||
                                   kind == OpenKind::kWriteHere);
  const bool empties = exists && kind == OpenKind::kCreate;
  // The step comes before the real open, since that open already creates or empties the file. A
  // refused step must leave the real file as it was.
  if ((creates || empties) && !step((creates ? "create " : "empty ") + shown(at), error)) return FileHandle();
  FileHandle file = HostWrapper::open(path, kind, blocking, error);
  if (!file) return file;
  Node node = 0;
  if (exists) {
    node = named->second;
  } else if (creates) {
    node = files_.size();
    // The new node has no bytes on the disk and its name is in `names_` only. A folder sync
    // without a file sync therefore restores an empty file, and without a folder sync the file is
    // gone.
    files_.push_back({"", at});
    names_[at] = node;
  } else {
    return file;  // a read of what the disk never knew, such as a FIFO
  }
  // Later calls bring only the handle, so this entry is what makes them counted steps. An emptied
  // file keeps its old `onDisk` bytes until it is synced.
  open_[file.native()] = node;
  return file;
}

bool PowerCutHost::write(const FileHandle& file, std::string_view data, std::error_code& error) {
  const auto known = open_.find(file.native());
  // A handle that `open` did not record belongs to no tracked file: it is passed on uncounted, but
  // still refused once the power is off.
  if (known == open_.end()) return !off(error) && HostWrapper::write(file, data, error);
  if (!step("write " + std::to_string(data.size()) + " bytes to " + shown(files_[known->second].path), error))
    return false;
  return HostWrapper::write(file, data, error);
}

bool PowerCutHost::truncate(const FileHandle& file, std::uint64_t length, std::error_code& error) {
  const auto known = open_.find(file.native());
  if (known == open_.end()) return !off(error) && HostWrapper::truncate(file, length, error);
  if (!step("cut " + shown(files_[known->second].path) + " to " + std::to_string(length) + " bytes", error))
    return false;
  return HostWrapper::truncate(file, length, error);
}

bool PowerCutHost::sync(const FileHandle& file, std::error_code& error) {
  const auto known = open_.find(file.native());
  if (known == open_.end()) return !off(error) && HostWrapper::sync(file, error);
  File& synced = files_[known->second];
  if (!step("sync " + shown(synced.path), error)) return false;
  // The bytes are read back through the file's present name, so a sync after a rename still finds
  // them. A node whose name was removed or replaced has no path to read and keeps its earlier
  // record.
  if (!synced.path.empty()) synced.onDisk = bytesOf(synced.path);
  return true;
}

// Does nothing and counts no step: starting a write-back promises nothing, so only `sync` may
// change the disk's record.
void PowerCutHost::startWriteBack(const FileHandle&) {}

bool PowerCutHost::rename(const std::string& from, const std::string& to, std::error_code& error) {
  if (off(error)) return false;
  const std::string source = absolute(from);
  const std::string target = absolute(to);
  if (!inFolder(source) || !inFolder(target)) return HostWrapper::rename(from, to, error);
  if (!step("rename " + shown(source) + " to " + shown(target), error)) return false;
  // The record follows only after the real rename has succeeded, or `names_` would point to a file
  // that is not there.
  if (!HostWrapper::rename(from, to, error)) return false;
  const auto moved = names_.find(source);
  if (moved != names_.end()) {
    const Node node = moved->second;
    names_.erase(moved);
    const auto replaced = names_.find(target);
    // The replaced file loses its path but keeps its node, because `folders_` may still name it.
    // Renaming "calls.tl1" over "calls.tlx" with no folder sync restores both names, each with its
    // own synced bytes.
    if (replaced != names_.end()) files_[replaced->second].path.clear();
    names_[target] = node;
    files_[node].path = target;
  }
  return true;
}

bool PowerCutHost::remove(const std::string& path, std::error_code& error) {
  if (off(error)) return false;
  const std::string at = absolute(path);
  if (!inFolder(at)) return HostWrapper::remove(path, error);
  if (!step("remove " + shown(at), error)) return false;
  if (!HostWrapper::remove(path, error)) return false;
  // The node stays in `files_` and its folder's disk names are untouched, so the file comes back
  // unless a folder sync follows.
  const auto removed = names_.find(at);
  if (removed != names_.end()) {
    files_[removed->second].path.clear();
    names_.erase(removed);
  }
  return true;
}

bool PowerCutHost::syncFolder(const std::string& folder, std::error_code& error) {
  if (off(error)) return false;
  const std::string at = absolute(folder);
  const auto known = folders_.find(at);
  if (known == folders_.end()) return HostWrapper::syncFolder(folder, error);
  if (!step("sync folder " + shown(at), error)) return false;
  std::map<std::string, Node> names;
  // Collects the folder's direct children as they are named now and replaces the old list whole,
  // so creations, renames and removals in it last together. A rename between two folders needs
  // both synced.
  for (const auto& [path, node] : names_)
    if (folderOf(path) == at) names[nameOf(path)] = node;
  known->second = std::move(names);
  return true;
}

void PowerCutHost::restoreDisk() {
  // Set first, so that no later call through this host can change the restored folder. The work
  // below uses the file system directly for the same reason.
  dead_ = true;
  for (const auto& [folder, names] : folders_) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file() || entry.is_symlink()) fs::remove(entry.path());
    for (const auto& [name, node] : names) {
      std::ofstream out(fs::path(folder) / name, std::ios::binary);
      out << files_[node].onDisk;
    }
  }
}

// --- the calls that change nothing -------------------------------------------

FileStatus PowerCutHost::status(const std::string& path, Links links) {
  // There is no error to set here, so a dead host answers with a default `FileStatus`.
  return dead_ ? FileStatus() : HostWrapper::status(path, links);
}
bool PowerCutHost::listFolder(const std::string& folder, std::vector<std::string>& names, std::error_code& error) {
  return !off(error) && HostWrapper::listFolder(folder, names, error);
}
bool PowerCutHost::checkWritable(const std::string& path, std::error_code& error) {
  return !off(error) && HostWrapper::checkWritable(path, error);
}
void PowerCutHost::keepAccess(const std::string& replaced, const FileHandle& replacement) {
  if (!dead_) HostWrapper::keepAccess(replaced, replacement);
}
FileStatus PowerCutHost::status(const FileHandle& file) { return dead_ ? FileStatus() : HostWrapper::status(file); }
std::size_t PowerCutHost::read(const FileHandle& file, char* into, std::size_t size, std::error_code& error) {
  return off(error) ? 0 : HostWrapper::read(file, into, size, error);
}
std::size_t PowerCutHost::readAt(const FileHandle& file, char* into, std::size_t size, std::uint64_t offset,
                                 std::error_code& error) {
  return off(error) ? 0 : HostWrapper::readAt(file, into, size, offset, error);
}
LockResult PowerCutHost::tryLock(const FileHandle& file, LockKind kind, std::error_code& error) {
  return off(error) ? LockResult::kFailed : HostWrapper::tryLock(file, kind, error);
}
bool PowerCutHost::close(FileHandle::Native native, std::error_code& error) {
  // Forgets the handle before it is closed, with the power on or off. The system may give the same
  // number to the next file, whose writes would otherwise count for this one.
  open_.erase(native);
  return HostWrapper::close(native, error);
}

void PowerCutHost::randomBytes(char* into, std::size_t size) {
  // The first draw starts 7, 36, 65 and the second 138, 167: the count of draws shifts each
  // sequence, so successive draws differ within a run yet repeat from run to run.
  for (std::size_t i = 0; i < size; ++i) into[i] = static_cast<char>((draws_ * 131 + i * 29 + 7) & 0xFF);
  ++draws_;
}

}  // namespace tallix::test
