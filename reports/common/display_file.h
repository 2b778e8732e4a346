// Where a display job writes: the file at its configured path, or the
// standard output when the path is empty. The display is written to a
// temporary file of the run's own beside it (text_file.h), created when the
// display file would be created, and takes the display file's place only
// when the job closes it: a job that fails half-way leaves the previous
// display as it was, two jobs writing one display at once both succeed,
// and the BBS never shows callers an empty or a torn bulletin.
//
// A path that names a file tallix reads as data (a database file, the
// journal, the log, the configuration itself: files_read_as_data.h) is
// refused with run-time error 5 before anything is written.
#pragma once

#include <string>

#include "platform/text_file.h"
#include "shared/configuration.h"
#include "database/files_read_as_data.h"

namespace tallix {

// The display that the setting `display` of `configuration`, read from
// `configFileName`, names.
TextWriter createDisplayFile(const Configuration& configuration, std::string Configuration::*display,
                             const std::string& configFileName);

}  // namespace tallix
