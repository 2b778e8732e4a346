// The ten display files that a configuration names, in the order of its
// lines: the transfer rates display (line 3) and the nine of lines 24 to 32.
#pragma once

#include <string>
#include <vector>

#include "shared/configuration.h"

namespace tallix {

struct ConfiguredDisplay {
  std::string id;     // a fixed anchor name for the web page
  std::string title;  // what the display shows
  std::string path;   // as the configuration holds it (a DOS path, CP437)
};

std::vector<ConfiguredDisplay> configuredDisplays(const Configuration& configuration);

}  // namespace tallix
