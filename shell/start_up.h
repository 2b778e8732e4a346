// The start of tallix: today's date, the configuration file name, and then
// either the jobs that the command line names or the menu.
#pragma once

#include <string>
#include <vector>

#include "shell/jobs.h"

namespace tallix {

// Runs tallix with the program's arguments (the list ends at the first
// empty one), dispatching every job through `jobs`.
void runTallix(const std::vector<std::string>& arguments, const JobTable& jobs);

}  // namespace tallix
