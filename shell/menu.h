// The menu of tallix: the sysop picks a job by its letter, answers its few
// questions, and the menu comes back until "X" is chosen.
#pragma once

#include <string>

#include "shell/job_run.h"
#include "shell/jobs.h"

namespace tallix {

// Shows the menu and runs the jobs chosen through `runner`, each with
// `configFileName`, in the run `state`, until the sysop chooses "X"; then
// returns.
void runMenu(const std::string& configFileName, RunState& state, const JobRunner& runner);

}  // namespace tallix
