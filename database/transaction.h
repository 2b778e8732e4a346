// One transaction on the five database files: begun, each file appended to
// (the import) or replaced by a new copy (the reorganize job), committed,
// and rolled back when it ends any other way. The journal (import_journal.h)
// says at every step what a crash would leave to undo or to finish, so the
// next job sees the files as they were before the transaction or as it
// made them, never a mixture.
//
// The caller holds the database's lock (database_lock.h) for as long as
// the transaction lives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/import_journal.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/database_files.h"

namespace tallix {

// How long each database file is, in the order of kAllDatabaseFiles.
using DatabaseLengths = std::array<std::uint64_t, kDatabaseFiles>;

class Transaction {
 public:
  // Begins one on the database of `configuration`, first clearing up what a
  // crash left (recoverInterruptedImport): `importing` names the import's
  // log for an import, and is null for any other job.
  Transaction(const Configuration& configuration, const ImportingLog* importing);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // A transaction not committed is rolled back.
  ~Transaction();

  // --- appending: the import, whose `importing` the constructor was given.
  // Opens the five files for appending (each missing one created empty) and
  // writes the journal, synced, with each file's length and `oldStamp`, the
  // stamp the import resumes after: from here on a crash cuts them back.
  void beginAppending(const std::string& oldStamp);
  TextWriter& appender(DatabaseFileKind file) { return *appended_[indexOf(file)].writer; }
  // Where each file stands now, what is still buffered included; only while
  // the files are open (before takeBack and the commit).
  DatabaseLengths lengths() const;
  // Takes back every record appended after `lengths`: each file closed
  // durably, then each one longer cut back, each cut synced.
  void takeBack(const DatabaseLengths& lengths);

  // --- replacing: the reorganize job.
  // The new copy of `file` (its ".tl1", newCopyPath), which the commit puts
  // in the file's place. A file never replaced is left as it is.
  TextWriter& replace(DatabaseFileKind file);

  // The commit. An import's records are closed durably, then the journal
  // says that the import is complete and that its last-line file is to
  // hold `stamp`, and then the last-line file gets it. A reorganize's new
  // copies are closed durably, then the journal names each with its length,
  // and then each takes its file's place; it takes no stamp. At the end the
  // journal keeps only the committed imports of other logs that wait.
  void commit(const std::string& stamp = {});

  // Rolls back what is not committed: an import's records cut back, a
  // reorganize's new copies removed, and the journal left as it was before
  // the transaction. An import whose last-line file could not take its
  // stamp first has its commit undone. What cannot be undone (a cut that
  // fails, a commit that cannot be taken back, a committed reorganize) is
  // added to `error`, the one being reported when there is one, and is left
  // for the next job to finish, as after a crash. Once finished, or rolled
  // back, nothing happens.
  void rollBack(RunError* error);

 private:
  // A database file (at paths_) opened for appending.
  struct AppendedFile {
    bool opened = false;
    std::uint64_t lengthBefore = 0;
    std::optional<TextWriter> writer;
  };
  enum class State {
    kBegun,          // nothing written yet
    kAppending,      // records are appended; the journal may hold the unfinished import
    kReplacing,      // new copies are being written
    kStoringStamp,   // the import is committed; its last-line file is being replaced
    kPlacingCopies,  // the reorganize is committed; its new copies are taking their places
    kDone,           // finished, or rolled back
  };

  ImportJournal unfinishedJournal() const;
  void closeAppended();
  void commitAppends(const std::string& stamp);
  void commitReplacements();
  void cutBack(RunError* error);
  void removeNewCopies();

  const Configuration& configuration_;
  std::array<std::string, kDatabaseFiles> paths_;
  const ImportingLog* importing_;
  std::vector<CommittedImport> waiting_;  // committed imports of other logs
  std::string boardId_;
  std::string oldStamp_;
  bool journalWritten_ = false;
  State state_ = State::kBegun;
  std::array<AppendedFile, kDatabaseFiles> appended_;
  std::array<std::optional<TextWriter>, kDatabaseFiles> newCopies_;
};

}  // namespace tallix
