// The last-line file lives in the working directory, so an import started
// from another folder finds none there and would take the whole log again:
// every call a second time. When the last-line file is missing, the first
// call that the import would take is therefore looked for in calls.tlx
// before anything is appended. A log whose calls are new to the database (a
// first import, a second log into the same database) is imported as usual;
// one whose first call the database already holds is refused.
//
// The extra reading costs nothing on the nightly run, which has its
// last-line file: only a missing one makes the check read the log's head up
// to its first call, and calls.tlx up to that call's record.
#pragma once

#include <optional>
#include <string>

#include "import/log_lines.h"
#include "shared/configuration.h"

namespace tallix {

// The log's first connect line, read as the import reads its lines; nullopt
// when it has none.
std::optional<std::string> firstConnectLine(const std::string& logPath);

// Ends the program with error 5, naming the missing last-line file
// `lastLinePath`, the folder it was looked for in and the call, when
// calls.tlx already holds the first call of the log (the same date, time
// and caller name). Call it only when the last-line file is missing.
void refuseRepeatedImport(const Configuration& configuration, const std::string& lastLinePath,
                          LogFormat format);

}  // namespace tallix
