// The menu of tallix: the sysop picks a job by its letter, answers its few
// questions, and the menu comes back until "X" is chosen.
#pragma once

#include <string>

#include "shell/jobs.h"

namespace tallix {

// Shows the menu and runs the jobs chosen through `run`, each with
// `configFileName`, until the sysop chooses "X"; then returns.
void runMenu(const std::string& configFileName, const JobRunner& run);

}  // namespace tallix
