// The configuration editor: walks through every setting of a configuration
// file, shows its value and asks for a new one, then writes the file anew.
#pragma once

#include <string>

namespace tallix {

// Runs the dialogue for the file `configFileName` (or a new name the sysop
// gives) and writes it. The caller's name is not changed. The file is
// written beside itself first and replaces the old one only when complete,
// so a failure never leaves a half-written configuration.
void editConfiguration(const std::string& configFileName);

}  // namespace tallix
