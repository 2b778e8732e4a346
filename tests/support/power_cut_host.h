// A disk whose power can be cut, for the tests of what a crash of the
// machine leaves: a kill of the process loses nothing the page cache holds,
// so no kill shows a missing sync; this host does, as LevelDB's fault
// injection environment and SQLite's test file system do.
//
// It wraps the real host on a scratch folder and keeps, beside the files
// the real host writes, what the disk would hold after a power cut: each
// file's bytes as of its last sync, and each folder's names as of its last
// folder sync. Everything under the folder when the host is made counts as
// on the disk already.
//
// Every step that changes a file under the folder is counted and written
// down: a create (or an open that empties a file), a write, a cut (a
// truncation), a sync, a rename, a remove and a folder sync. With cutBefore
// the power goes just before a chosen step: that step and every later call
// fails with an input/output error and changes nothing, as a machine that
// stopped does nothing more; files are still closed, so that no descriptor
// is lost. Once the run has ended, restoreDisk lays the folder out as the
// disk would hold it when the machine starts again: unsynced bytes,
// truncations, creations, renames and removals are gone.
//
// With failStep one chosen step fails instead, as a disk error or a full
// disk fails it: it changes nothing and reports an input/output error,
// while the power stays on and every later step goes on as usual. The run
// then handles the failure (a rollback), and a power cut after that shows
// whether the rollback made what it undid last.
//
// The host's syncs reach only its own record, never the real disk, so that
// a test can run a job a thousand times. Its random bytes are a fixed
// sequence, so that every run of the same jobs takes the same steps.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tallix::test {

class PowerCutHost : public HostWrapper {
 public:
  explicit PowerCutHost(const std::filesystem::path& root);

  // The power goes before step `step`, counted from 1 over every step of
  // this host; 0 keeps it on.
  void cutBefore(std::size_t step) { cutBefore_ = step; }
  bool powerIsOff() const { return dead_; }
  // Step `step` (counted as above) fails with an input/output error and
  // changes nothing; the power stays on. 0 fails none.
  void failStep(std::size_t step) { failing_ = step; }
  // Whether the failing step has been taken.
  bool stepFailed() const { return failing_ != 0 && steps_.size() >= failing_; }
  // Every step taken so far, in words such as "rename data/calls.tl1 to
  // data/calls.tlx", the one the power went before included.
  const std::vector<std::string>& steps() const { return steps_; }

  // Lays out the folder as the disk holds it: the names of each folder as
  // last synced, each with its bytes as last synced. Called once every file
  // the run opened is closed; the power is off afterwards.
  void restoreDisk();

  FileHandle open(const std::string& path, OpenKind kind, Blocking blocking, std::error_code& error) override;
  FileStatus status(const std::string& path, Links links) override;
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override;
  bool remove(const std::string& path, std::error_code& error) override;
  bool syncFolder(const std::string& folder, std::error_code& error) override;
  bool listFolder(const std::string& folder, std::vector<std::string>& names, std::error_code& error) override;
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
  bool close(FileHandle::Native native, std::error_code& error) override;
  void randomBytes(char* into, std::size_t size) override;

 private:
  using Node = std::size_t;  // a file, wherever its names are
  struct File {
    std::string onDisk;   // its bytes as of its last sync
    std::string path;     // where it is named now; empty once removed
  };

  // The absolute path of `path`, and whether it lies in the folder.
  std::string absolute(const std::string& path) const;
  bool inFolder(const std::string& absolutePath) const;
  std::string shown(const std::string& absolutePath) const;
  // Counts a step; false, with `error` set, when the power is off before it.
  bool step(const std::string& words, std::error_code& error);
  bool off(std::error_code& error) const;
  std::string bytesOf(const std::string& absolutePath);

  std::filesystem::path root_;
  std::string rootText_;
  std::size_t cutBefore_ = 0;
  std::size_t failing_ = 0;
  bool dead_ = false;
  std::vector<std::string> steps_;
  std::vector<File> files_;
  std::map<std::string, Node> names_;  // every name now, by absolute path
  // Every folder's names as on the disk, by its absolute path.
  std::map<std::string, std::map<std::string, Node>> folders_;
  std::map<FileHandle::Native, Node> open_;
  unsigned draws_ = 0;
};

}  // namespace tallix::test
