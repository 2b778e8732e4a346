// Who may use the database at once: one writer (the import or the reorganize
// job) alone, or any number of readers (the display jobs, callview, dlsort,
// the viewer's modes that count). They meet at "tallix.lck" in the data
// folder: a writer holds it exclusively, a reader shared, and each waits
// for the other up to kDatabaseLockWait before it ends with the run-time
// error 5 and a line saying what it waited for. The nightly batch thus never
// fails because a caller was in the door, and no reader counts half an
// import.
#pragma once

#include <chrono>

#include "platform/file_lock.h"
#include "shared/configuration.h"

namespace tallix {

inline constexpr std::chrono::seconds kDatabaseLockWait{30};
inline constexpr const char* kLockName = "tallix.lck";

// The lock of a writer of the database of `configuration`, created when
// missing.
FileLock lockDatabase(const Configuration& configuration);

// The lock of a reader of the database at `dataPath`: nullopt, and no lock,
// when there is no lock file there or it cannot be opened (a read-only
// folder, dlsort run in any folder). A reader never creates it.
std::optional<FileLock> lockDatabaseForReading(const std::string& dataPath);

}  // namespace tallix
