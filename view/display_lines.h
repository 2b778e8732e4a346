// A display file read for showing: its lines, by the DOS text rules of
// every other reader (CR LF, a lone LF, Ctrl-Z ends the file), without
// their line ends and never cut.
#pragma once

#include <string>
#include <vector>

namespace tallix {

using DisplayLines = std::vector<std::string>;

// A file that cannot be read is the run-time error.
DisplayLines readDisplayLines(const std::string& path);

}  // namespace tallix
