/*
 * Whether the path is empty alone decides which writer the job gets.
 */
#include "reports/common/display_file.h"

namespace tallix {

TextWriter createDisplayFile(const std::string& configuredPath) {
  if (configuredPath.empty()) return TextWriter::standardOutput();
  return TextWriter::replaceWithOwnTemporary(configuredPath);
}

}  // namespace tallix
