// What keeps the database whole across crashes: the import's journal,
// "tallix.jnl" in the data folder. The import and the reorganize job take
// the steps below through one Transaction (transaction.h); the functions
// here are its journal's.
//
// The import appends to five files and moves the stamp in its last-line
// file only at its end, so a run killed half-way (kill -9, a power cut)
// would leave records whose calls the next run imports again. Before its
// first append it therefore writes the journal, synced: the board's id
// (board_id.h), which log it reads and every database file's length. Once
// every record is synced it commits: the journal, replaced whole, then says
// that the import is complete and which stamp its last-line file is to hold.
// Only then is the last-line file replaced, and the journal removed.
//
// A journal found later is the mark of an import that did not finish:
// - unfinished (not committed): its records may be half there. Every job
//   that writes the database cuts the files back to the recorded lengths;
//   the calls are then imported again, once. A reader reads each file only
//   up to its recorded length.
// - committed: every record is there, but the last-line file may still hold
//   the old stamp. The import it belongs to puts the committed stamp into
//   its last-line file. An import belongs to this run when it read the same
//   log path into the same last-line file name, as the configuration writes
//   them (relative names stay relative, so that a board moved to another
//   folder still matches), and this folder's last-line file holds the stamp
//   that import started from or the one it committed (a missing file holds
//   the empty stamp of a log new to the board). Nothing in the log itself
//   decides: a log whose head was trimmed since is still the same log, and
//   two logs whose first calls fall in one minute are still two. Any other
//   job (a reader, the reorganize job, the import of another log or from
//   another folder) leaves the committed import as it is, says in one line
//   what does not match, and reads the files whole; an import carries it in
//   its own journal.
//
// The reorganize job uses the same journal for its one transaction across
// the five files: it writes every new copy (".tl1") and syncs it, then
// commits, the journal saying which new copies there are and how long each
// is; only then does each take its file's place. A crash before the commit
// leaves the old files, which every job goes on reading; one after it is
// finished by the next writer, and a reader meanwhile reads each new copy
// that is still there. No reader ever counts some files reorganized and
// others not.
//
// The journal proves what it says: it ends in a checksum of every byte
// before it (a journal cut or edited anywhere is refused), it names its
// board by the id, and its lengths must fit the files (no file shorter than
// recorded, every recorded length at a line end). A journal that fails any
// of these is refused with the run-time error, naming it, why and what the
// sysop can do; nothing is cut. When in doubt, nothing is changed.
//
// The journal lives beside the database, so that every job that writes or
// reads the database finds it, whichever folder it was started from. It is
// never reached through a link.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/configuration.h"
#include "shared/database_files.h"

namespace tallix {

inline constexpr const char* kJournalName = "tallix.jnl";

// The journal of the database at `dataPath`.
std::string journalPath(const std::string& dataPath);

// Which log an import reads and which last-line file keeps its stamp, both
// as the configuration names them.
struct LogOfImport {
  std::string path;          // "activity.355"
  std::string lastLineName;  // "lastline.355"; empty in a journal of tallix 1.0.0, which kept none
  friend bool operator==(const LogOfImport&, const LogOfImport&) = default;
};

// An import that may have appended part of its records.
struct UnfinishedImport {
  LogOfImport log;
  std::string oldStamp;  // the stamp it resumed after
  std::array<std::uint64_t, kDatabaseFiles> lengths{};  // in the order of kAllDatabaseFiles
};

// An import whose records are all synced, and the stamp its last-line file
// is to hold.
struct CommittedImport {
  LogOfImport log;
  std::string oldStamp;  // the stamp it resumed after; empty when its log was new to the board
  std::string stamp;
};

// A reorganize whose new files are all written and synced: the length of
// each file's new copy (newCopyPath), none for a file that was not there
// to be rewritten. Once this is in the journal the reorganize is final: a
// writer that finds it puts every new copy still there in its file's place
// (putReorganizedFilesInPlace), and a reader reads the new copies.
struct CommittedReorganize {
  std::array<std::optional<std::uint64_t>, kDatabaseFiles> newLengths;  // in the order of kAllDatabaseFiles
};

struct ImportJournal {
  std::string boardId;
  std::optional<UnfinishedImport> unfinished;
  std::vector<CommittedImport> committed;
  std::optional<CommittedReorganize> reorganize;  // never beside an unfinished import
};

// The journal's bytes, its checksum and end mark included, and back. A text
// that is not one whole journal gives nullopt and says why in `problem`.
std::string journalText(const ImportJournal& journal);
std::optional<ImportJournal> parseJournalText(std::string_view text, std::string& problem);

// The journal beside the database as it stands, checked: its end mark and
// checksum, its board (tallix.id in the same folder) and, while it is
// unfinished, the lengths against the files at `databasePaths`. nullopt
// when there is none. A journal that fails a check ends the program with
// error 100 (a link at its name: error 5); nothing is changed.
std::optional<ImportJournal> readImportJournal(const std::string& dataPath,
                                               const std::array<std::string, kDatabaseFiles>& databasePaths);

// Writes the journal (replaced whole, synced, its folder synced) before an
// append or a commit.
void writeImportJournal(const std::string& dataPath, const ImportJournal& journal);

// The journal with no unfinished import left: written with the committed
// imports that still wait, or removed (and its folder synced) when none
// does.
void settleImportJournal(const std::string& dataPath, const std::string& boardId,
                         const std::vector<CommittedImport>& waiting);

// Where the reorganize job writes the new copy of the database file `file`
// of the database at `dataPath`, whose files are at `databasePaths`: its
// ".tl1", beside the file a link at the database file's name points to.
std::string newCopyPath(const std::string& dataPath, const std::array<std::string, kDatabaseFiles>& databasePaths,
                        DatabaseFileKind file);

// The commit of a reorganize: the journal, written with the committed
// imports that still wait and `reorganize`, now says that the new copies
// are final. Every new copy must be synced, and so must be its folder where
// that is not the journal's, whose sync the journal's own write makes.
// Returns the board's id, written first when the board has none.
std::string commitReorganize(const Configuration& configuration, const std::vector<CommittedImport>& waiting,
                             const CommittedReorganize& reorganize);

// Renames each new copy of a committed reorganize that is still there over
// its database file, and syncs the folders renamed in that are not the
// journal's: the journal's settling syncs that one. The journal is left as
// it is, for the caller to settle.
void putReorganizedFilesInPlace(const Configuration& configuration, const CommittedReorganize& reorganize);

// The import's own log and last-line file, for a committed import of that
// log to complete.
struct ImportingLog {
  LogOfImport log;
  std::string lastLinePath;
};

// Clears up what a crash left, before a job writes the database: puts the
// new files of a committed reorganize in place; cuts an
// unfinished import back, saying on the local screen what it cut (the
// import of the same log and last-line file first checks that its last-line
// file, when there is one, still holds the stamp that import started from,
// and refuses the journal when not); completes the committed import that
// belongs to `importing` (when the job is an import: a null `importing` for
// any other job); names each other committed import in one line, with what
// does not match, and leaves it. Returns the committed imports that
// still wait, which a new journal must carry. Nothing happens when there is
// no journal.
std::vector<CommittedImport> recoverInterruptedImport(const Configuration& configuration,
                                                      const ImportingLog* importing);

// "lastline." followed by the last three characters of the log path: the
// import's last-line file, in the folder the import runs from.
std::string lastLineFileName(const std::string& logPath);

// The stamp the last-line file at `path` holds; empty when it is missing.
// One that is there but cannot be read is the run-time error.
std::string readStampFile(const std::string& path);
// Replaces the last-line file with `stamp`: written beside it, synced and
// renamed over it, so it always holds either the old stamp or the new one.
void writeStampFile(const std::string& path, const std::string& stamp);

}  // namespace tallix
