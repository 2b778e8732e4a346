// The security levels whose calls leave no message records: "exclude.net"
// in the data directory, one level a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallix {

struct ExcludeList {
  // Each entry is the first three characters of its line, padded on the left
  // with blanks to three; an empty line gives three blanks.
  std::vector<std::string> entries;
};

// Reads dataPath followed by `fileName` (an empty name means "exclude.fil"),
// at most 30 entries. A file that cannot be opened gives an empty list,
// silently.
ExcludeList readExcludeList(const std::string& dataPath, const std::string& fileName);

// An entry matches a call when the entry without its leading blanks equals
// the call's security level without its trailing blanks, so the entry "  5"
// matches the level "5".
bool isExcluded(const ExcludeList& list, std::string_view securityLevel);

}  // namespace tallix
