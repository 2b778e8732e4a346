// Taking fields out of a record inside the read loops: the same fields as
// takeField and callFlags (shared/records.h) give, worked out where they
// are used, since a call per field is a good part of a record's cost.
#pragma once

#include <string_view>

#include "shared/records.h"

namespace tallix {

// takeField: clipped at the end of the line.
inline std::string_view fieldOf(std::string_view line, Column column) {
  const std::size_t start = column.first - 1;
  if (start >= line.size()) return {};
  return line.substr(start, column.width);
}

// A flag of callFlags: set when its one-character field holds "1".
inline bool flagOf(std::string_view line, Column column) {
  return column.first <= line.size() && line[column.first - 1] == '1';
}

inline CallFlags callFlagsOf(std::string_view line) {
  using namespace callColumns;
  return CallFlags{flagOf(line, fastLogin), flagOf(line, newFilesScan), flagOf(line, packetUpload),
                   flagOf(line, packetDownload), flagOf(line, sysopPaged)};
}

}  // namespace tallix
