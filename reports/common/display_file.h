// Where a display job writes: the file at its configured path, or the
// standard output when the path is empty. The display is written to a
// temporary file of the run's own beside it (text_file.h), created when the
// display file would be created, and takes the display file's place only
// when the job closes it: a job that fails half-way leaves the previous
// display as it was, two jobs writing one display at once both succeed,
// and the BBS never shows callers an empty or a torn bulletin.
#pragma once

#include <string>

#include "platform/text_file.h"

namespace tallix {

TextWriter createDisplayFile(const std::string& configuredPath);

}  // namespace tallix
