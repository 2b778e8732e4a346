// Where a display job writes: the file at its configured path, created anew
// (an existing file is truncated), or the standard output when the path is
// empty.
#pragma once

#include <string>

#include "platform/text_file.h"

namespace tallix {

TextWriter createDisplayFile(const std::string& configuredPath);

}  // namespace tallix
