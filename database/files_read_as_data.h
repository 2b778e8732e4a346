// The files that tallix reads as data, which no job may write its output
// over: a display job, dlsort's listings and tallix-view's --output page are
// each refused when their path names one of them. A typo in a display path
// ("data\calls.tlx" on line 31) would otherwise turn the call records into
// a bulletin, or plant a journal ("data\tallix.jnl") that stops every later
// import.
//
// The paths are compared as files, not as names (sameFile, text_file.h):
// another case, a link or ".." on the way still names the same file, and a
// name not there yet is compared by where it would be made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/configuration.h"

namespace tallix {

// The lists and the colour file that the jobs read from the data folder.
inline constexpr const char* kColourFileName = "display.clr";
inline constexpr const char* kImportExclusionsName = "exclude.net";
inline constexpr const char* kFileExclusionsName = "EXCLUDE.FIL";
inline constexpr const char* kLevelExclusionsName = "EXCLUDE.SEC";

// The files read as data on the board of `configuration`, read from the
// file `configFileName` (an empty name means "tallix.cfg"): the five
// database files and their reorganized copies, the journal and its ".new",
// the lock, the board id, the colour file, the exclusion lists, the log,
// its last-line file and that file's ".new", and the configuration file.
std::vector<std::string> filesReadAsData(const Configuration& configuration, const std::string& configFileName);

// The first of `dataFiles` that `outputPath` names; nullopt when none.
std::optional<std::string> dataFileNamedBy(const std::string& outputPath, const std::vector<std::string>& dataFiles);

// Ends the program with run-time error 5 when `outputPath`, the path of the
// output that `setting` names ("the top callers display (line 31 of
// tallix.cfg)"), names one of `dataFiles`; nothing is written then.
void refuseOutputOverData(const std::string& outputPath, const std::string& setting,
                          const std::vector<std::string>& dataFiles);

}  // namespace tallix
