/*
 * Takes the one lock file in the data folder, exclusively for a writer and shared for a reader,
 * with the same longest wait for both.
 */
#include "database/database_lock.h"

namespace tallix {

FileLock lockDatabase(const Configuration& configuration) {
  return FileLock::acquire(dataFilePath(configuration, kLockName), LockKind::kExclusive,
                           {kDatabaseLockWait, "the import, reorganize, report, callview or dlsort that has the "
                                               "database in use"});
}

// Readers share the lock, so the text names only the writers.
std::optional<FileLock> lockDatabaseForReading(const std::string& dataPath) {
  return FileLock::acquireExisting(dataPath + kLockName, LockKind::kShared,
                                   {kDatabaseLockWait, "the import or reorganize that has the database in use"});
}

}  // namespace tallix
