/*
 * Opens the output of a display job; the member pointer both fetches the path and names the
 * setting for a refusal, so one function serves every display path.
 */
#include "reports/common/display_file.h"

namespace tallix {

TextWriter createDisplayFile(const Configuration& configuration, std::string Configuration::*display,
                             const std::string& configFileName) {
  const std::string& configuredPath = configuration.*display;
  if (configuredPath.empty()) return TextWriter::standardOutput();
  refuseOutputOverData(configuredPath, settingInFile(display, configFileName),
                       filesReadAsData(configuration, configFileName));
  return TextWriter::replaceWithOwnTemporary(configuredPath);
}

}  // namespace tallix
