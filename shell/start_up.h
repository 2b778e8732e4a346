// The start of tallix: today's date, the configuration file name, and then
// either the jobs that the command line names or the menu.
#pragma once

#include <string>
#include <vector>

#include "shell/jobs.h"

namespace tallix {

// Runs tallix with the program's arguments (the list ends at the first
// empty one), running every job through `run`.
void runTallix(const std::vector<std::string>& arguments, const JobRunner& run);

}  // namespace tallix
