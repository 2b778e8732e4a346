// How a program that only reads the database reads it: the display jobs,
// callview, dlsort and the viewer's modes that count records. Call
// beginDatabaseReading before the first database file is opened, open each
// file with openDatabaseFile, and endDatabaseReading after the last line
// read, before the output is written (callview: before its pause).
//
// Meanwhile the reader holds the database's lock shared (database_lock.h),
// so no import or reorganize changes the files under it, and it never
// counts half an import:
// - with an unfinished import's journal (a crash, or a writer that got in
//   without the lock) each file is read only up to its journaled length;
// - with a committed import, or a journal that is refused, the files are
//   read whole;
// - with a committed reorganize whose new files are not all in place yet (a
//   crash after its commit), each file's new copy is read where it is
//   still there, so that every file is read as the reorganize left it;
// - a link at the journal's name, or a journal the reader may not open,
//   ends it with error 5.
// A journal present is told of in one line on standard error; standard
// output and every display byte stay as they are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_lock.h"
#include "platform/text_reader.h"
#include "shared/configuration.h"
#include "shared/database_files.h"

namespace tallix {

struct DatabaseReading {
  std::optional<FileLock> lock;  // none where there is no lock file to share
  std::array<std::string, kDatabaseFiles> paths;  // in the order of kAllDatabaseFiles
  std::array<std::optional<std::uint64_t>, kDatabaseFiles> lengths;  // how far each may be read
  std::array<std::optional<std::string>, kDatabaseFiles> newCopies;   // read in a file's place
};

// The reading of the database at `dataPath` whose files are at `paths`.
DatabaseReading beginDatabaseReading(const std::string& dataPath,
                                     const std::array<std::string, kDatabaseFiles>& paths);
DatabaseReading beginDatabaseReading(const Configuration& configuration);

// Opens a database file (it must be there) for the reading: up to its
// journaled length while an import is unfinished, its new copy after a
// committed reorganize. A path that is no file of the reading's database is
// read whole.
TextReader openDatabaseFile(const DatabaseReading& reading, const std::string& path);

// Lets the lock go: the writers need not wait for the reader's output.
void endDatabaseReading(DatabaseReading& reading);

}  // namespace tallix
