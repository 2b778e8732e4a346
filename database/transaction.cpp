#include "database/transaction.h"

#include "database/board_id.h"

namespace tallix {

Transaction::Transaction(const Configuration& configuration, const ImportingLog* importing)
    : configuration_(configuration),
      paths_(databaseFilePaths(configuration)),
      importing_(importing),
      waiting_(recoverInterruptedImport(configuration, importing)) {}

Transaction::~Transaction() {
  try {
    rollBack(nullptr);
  } catch (...) {
    // A destructor reports nothing; the journal tells the next job.
  }
}

ImportJournal Transaction::unfinishedJournal() const {
  UnfinishedImport unfinished{importing_->log, oldStamp_, {}};
  for (std::size_t i = 0; i < kDatabaseFiles; ++i) unfinished.lengths[i] = appended_[i].lengthBefore;
  return ImportJournal{boardId_, unfinished, waiting_, std::nullopt};
}

void Transaction::beginAppending(const std::string& oldStamp) {
  oldStamp_ = oldStamp;
  state_ = State::kAppending;
  for (std::size_t i = 0; i < kDatabaseFiles; ++i) {
    // A file that does not exist yet is created empty, and a rollback
    // leaves it so. One that cannot be opened is never cut.
    AppendedFile& file = appended_[i];
    file.writer = TextWriter::append(paths_[i]);
    file.opened = true;
    file.lengthBefore = fileSize(paths_[i]).value_or(0);
  }
  // Only now, with every database file open: a refused file leaves no id.
  // The journal's folder sync then also keeps the names of the files just
  // created, all five being in its folder: no folder sync of their own is
  // needed before the commit.
  boardId_ = boardIdOrNew(configuration_.dataPath);
  writeImportJournal(configuration_.dataPath, unfinishedJournal());
  journalWritten_ = true;
}

DatabaseLengths Transaction::lengths() const {
  DatabaseLengths lengths{};
  for (std::size_t i = 0; i < kDatabaseFiles; ++i)
    lengths[i] = appended_[i].lengthBefore + appended_[i].writer->bytesWritten();
  return lengths;
}

// Every record must be on the disk before the journal says that the import
// is complete, and that before the stamp moves past its calls. A file
// closed before is closed already.
void Transaction::closeAppended() {
  for (AppendedFile& file : appended_) {
    if (file.writer) file.writer->closeDurably();
    file.writer.reset();
  }
}

void Transaction::takeBack(const DatabaseLengths& lengths) {
  closeAppended();
  for (std::size_t i = 0; i < kDatabaseFiles; ++i)
    if (fileSize(paths_[i]).value_or(0) != lengths[i]) truncateFile(paths_[i], lengths[i]);
}

TextWriter& Transaction::replace(DatabaseFileKind file) {
  state_ = State::kReplacing;
  // The database file stays untouched until the commit; a rollback removes
  // the copy. Both names are kept whole: cut to 100 characters under a long
  // data path, the copy's name would be the database file itself, and
  // creating it would empty that file.
  return newCopies_[indexOf(file)].emplace(
      TextWriter::replace(paths_[indexOf(file)], configuration_.dataPath + reorganizedCopyName(file)));
}

void Transaction::commit(const std::string& stamp) {
  const State state = state_;
  if (state == State::kAppending) commitAppends(stamp);
  if (state == State::kReplacing) commitReplacements();
  // The stamp is stored, or the new files are in place: the journal keeps
  // only what other logs wait for. A reorganize that replaced no file (none
  // was there) has nothing to settle.
  if (state != State::kBegun) settleImportJournal(configuration_.dataPath, boardId_, waiting_);
  state_ = State::kDone;
}

void Transaction::commitAppends(const std::string& stamp) {
  closeAppended();
  // The commit: the journal, replaced whole, now says that every record is
  // there and which stamp the last-line file is to hold.
  std::vector<CommittedImport> withOurs = waiting_;
  if (stamp != oldStamp_) withOurs.push_back(CommittedImport{importing_->log, oldStamp_, stamp});
  settleImportJournal(configuration_.dataPath, boardId_, withOurs);
  state_ = State::kStoringStamp;
  writeStampFile(importing_->lastLinePath, stamp);
  // Nothing is left to undo.
  state_ = State::kDone;
}

void Transaction::commitReplacements() {
  CommittedReorganize reorganize;
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    std::optional<TextWriter>& copy = newCopies_[indexOf(file)];
    if (!copy) continue;
    copy->closeKeepingTemporary();
    reorganize.newLengths[indexOf(file)] =
        fileSize(newCopyPath(configuration_.dataPath, paths_, file)).value_or(0);
  }
  boardId_ = commitReorganize(configuration_, waiting_, reorganize);
  state_ = State::kPlacingCopies;
  putReorganizedFilesInPlace(configuration_, reorganize);
}

// Cuts every database file back to its length at the start of the import.
// The writers go first: dropping one still writes its buffer, which the cut
// then takes away. The journal is then left with the committed imports of
// other logs that it carried, or removed. A cut that fails is added to the
// error being reported, and the journal stays for the next run to finish
// the rollback.
void Transaction::cutBack(RunError* error) {
  for (AppendedFile& file : appended_) file.writer.reset();
  bool complete = true;
  for (std::size_t i = 0; i < kDatabaseFiles; ++i) {
    const AppendedFile& file = appended_[i];
    if (!file.opened) continue;
    const std::optional<std::uintmax_t> length = fileSize(paths_[i]);
    if (!length || *length == file.lengthBefore) continue;
    try {
      truncateFile(paths_[i], file.lengthBefore);
    } catch (const RunError& cutError) {
      complete = false;
      if (error != nullptr) error->message += "; and " + cutError.message;
    }
  }
  // A failure before the journal was written has nothing to settle.
  if (!journalWritten_ || !complete) return;
  try {
    settleImportJournal(configuration_.dataPath, boardId_, waiting_);
  } catch (const RunError&) {
    // The next run finds the journal and has nothing left to cut.
  }
}

// A failure before the commit leaves the old files, and no new copy.
void Transaction::removeNewCopies() {
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    std::optional<TextWriter>& copy = newCopies_[indexOf(file)];
    if (!copy) continue;
    copy.reset();  // an unclosed copy removes itself
    try {
      const std::string path = newCopyPath(configuration_.dataPath, paths_, file);
      if (fileKind(path) != FileKind::kMissing) deleteFile(path);
    } catch (const RunError&) {
      // A copy left before the commit is never read, and the next
      // reorganize writes it anew.
    }
  }
}

void Transaction::rollBack(RunError* error) {
  if (state_ == State::kStoringStamp) {
    // The stamp could not be stored. The journal of before the commit is
    // put back first, so that the cut is never one of records that a
    // journal calls complete. Where even that fails every record stays,
    // and the next import of this log stores the stamp.
    try {
      writeImportJournal(configuration_.dataPath, unfinishedJournal());
      state_ = State::kAppending;
    } catch (const RunError&) {
      if (error != nullptr)
        error->message += "; the import is complete, and the next import of this log stores its stamp";
    }
  } else if (state_ == State::kPlacingCopies && error != nullptr) {
    error->message += "; the reorganize is committed, and the next import or reorganize puts its new files in place";
  }
  if (state_ == State::kAppending) cutBack(error);
  if (state_ == State::kReplacing) removeNewCopies();
  state_ = State::kDone;
}

}  // namespace tallix
