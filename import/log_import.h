// The activity log import: reads the calls that the BBS activity log gained
// since the last import and appends their records to the five database
// files. It is the only writer of those files.
//
// The stamp of a call is its connect date in the stored form followed by its
// connect time ("93/01/1514:02"). The last-line file in the working
// directory ("lastline." and the last three characters of the log path)
// keeps the stamp of the newest call imported; a call whose stamp is not
// newer is passed over, so every run reads the whole log but imports only
// what it gained.
//
// An import that fails part-way cuts every database file back to its length
// at the start and leaves the last-line file as it was, so the next run
// starts from a consistent database and imports those calls once; one that
// is killed leaves its journal for the next run to act on
// (database/import_journal.h).
//
// A missing last-line file with a log the database already holds is an
// import started from the wrong folder, and is refused (repeated_import.h).
// A complete import ends with one line of what it did: the records it
// appended, the calls it passed over and the last call imported.
#pragma once

#include <string>

#include "database/import_journal.h"  // lastLineFileName

namespace tallix {

// `versionText` "255" reads a 2.55 log, any other text a 3.55 log.
void runLogImport(const std::string& configFileName, const std::string& versionText);

}  // namespace tallix
