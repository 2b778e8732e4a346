// What keeps the database whole across crashes and concurrent runs.
//
// The import appends to five files and moves the stamp in the last-line
// file only at its end, so a run killed half-way (kill -9, a power cut)
// would leave records whose calls the next run imports again. Before its
// first append it therefore writes a rollback journal, "tallix.jnl" in the
// data folder, with every database file's length and the stamp the
// last-line file holds; it syncs the database files, replaces the stamp and
// only then deletes the journal. A journal found later is the mark of an
// import that did not finish: when the last-line file still holds the old
// stamp, the files are cut back to the recorded lengths, and the calls are
// imported again, once. When the stamp had already moved, the import was
// complete and only the journal is left to delete.
//
// The journal lives beside the database rather than beside the last-line
// file, so that every job that writes the database finds it, whichever
// folder it was started from and whichever log it reads.
//
// The import and the reorganize job, the only writers, hold an exclusive
// lock on "tallix.lck" in the data folder while they run, and look for a
// journal first.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/file_lock.h"
#include "shared/configuration.h"
#include "shared/database_files.h"

namespace tallix {

// Locks the database of `configuration`; another import or reorganize
// holding it ends this program at once with error 5.
FileLock lockDatabase(const Configuration& configuration);

struct ImportJournal {
  std::string lastLineFile;  // absolute host path
  std::string oldStamp;      // what the last-line file held; empty when it was missing
  std::array<std::uintmax_t, kDatabaseFiles> lengths{};  // in the order of kAllDatabaseFiles
};

// Writes the journal and syncs it before anything is appended.
void writeImportJournal(const Configuration& configuration, const ImportJournal& journal);
// Deletes the journal once the import is complete or rolled back.
void removeImportJournal(const Configuration& configuration);

// Rolls back the import that a journal left by a crash describes, saying on
// the local screen what it did, and deletes the journal. Nothing happens
// when there is none. A journal that cannot be read ends the program: the
// database may hold a half import, and only the sysop can tell.
void recoverInterruptedImport(const Configuration& configuration);

// The stamp the last-line file at `path` holds; empty when it is missing.
// One that is there but cannot be read is the run-time error.
std::string readStampFile(const std::string& path);

}  // namespace tallix
