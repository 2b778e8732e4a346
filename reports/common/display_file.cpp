#include "reports/common/display_file.h"

namespace tallix {

TextWriter createDisplayFile(const Configuration& configuration, std::string Configuration::*display,
                             const std::string& configFileName) {
  const std::string& path = configuration.*display;
  if (path.empty()) return TextWriter::standardOutput();
  refuseOutputOverData(path, settingInFile(display, configFileName), filesReadAsData(configuration, configFileName));
  return TextWriter::replaceWithOwnTemporary(path);
}

}  // namespace tallix
