/*
 * Settles once, from the lock and the import journal, how each database file is to be read, and
 * keeps the answer in a DatabaseReading. Opening a file then only looks its path up there, so the
 * reading must be begun first and its lock held until the last line is read.
 */
#include "database/database_reading.h"

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "database/database_lock.h"
#include "database/import_journal.h"

namespace tallix {

DatabaseReading beginDatabaseReading(const std::string& dataPath,
                                     const std::array<std::string, kDatabaseFiles>& paths) {
  DatabaseReading reading;
  reading.paths = paths;
  // Locked before the journal is read: a writer at work between the two steps could make the
  // lengths or copies found there out of date.
  reading.lock = lockDatabaseForReading(dataPath);
  const std::string path = journalPath(dataPath);
  std::optional<ImportJournal> journal;
  try {
    journal = readImportJournal(dataPath, paths);
  } catch (const RunError& refusal) {
    // A link at the journal's name is refused for readers too: it is never
    // followed, by anyone. A journal the reader may not open (a door run
    // as another user) ends it as well: whether an import is unfinished
    // cannot be known.
    if (refusal.code == kAccessDenied) throw;
    warn("reading the database whole, as the journal is refused: " + refusal.message);
    // Lengths and new copies are still empty here, which makes every file open whole.
    return reading;
  }
  if (!journal) return reading;
  if (journal->unfinished) {
    // With 1200 journaled for a file that has grown to 1500 bytes, the last 300 belong to the
    // unfinished import and are not read.
    for (DatabaseFileKind file : kAllDatabaseFiles)
      reading.lengths[indexOf(file)] = journal->unfinished->lengths[indexOf(file)];
    warn(path + ": an import is unfinished; reading the database as it stood before it");
  } else if (!journal->committed.empty()) {
    warn(path + ": an import was complete but has not stored its stamp yet; reading the database whole");
  }
  if (journal->reorganize) {
    for (DatabaseFileKind file : kAllDatabaseFiles) {
      if (!journal->reorganize->newLengths[indexOf(file)]) continue;
      const std::string copy = newCopyPath(dataPath, paths, file);
      // A copy that is gone was already renamed into place, so the file's own path holds the new
      // records.
      if (fileExists(copy)) reading.newCopies[indexOf(file)] = copy;
    }
    warn(path + ": a reorganize is committed but has not put all its new files in place; reading them where "
                "they are");
  }
  return reading;
}

DatabaseReading beginDatabaseReading(const Configuration& configuration) {
  return beginDatabaseReading(configuration.dataPath, databaseFilePaths(configuration));
}

TextReader openDatabaseFile(const DatabaseReading& reading, const std::string& path) {
  // A new copy comes before any length limit and is read to its end.
  for (std::size_t i = 0; i < kDatabaseFiles; ++i)
    if (reading.newCopies[i] && reading.paths[i] == path) return TextReader::open(*reading.newCopies[i]);
  TextReader file = TextReader::open(path);
  for (std::size_t i = 0; i < kDatabaseFiles; ++i)
    if (reading.lengths[i] && reading.paths[i] == path) file.limitTo(*reading.lengths[i]);
  return file;
}

void endDatabaseReading(DatabaseReading& reading) { reading.lock.reset(); }

}  // namespace tallix
