// The start of tallix: today's date, the configuration file name, and then
// either the jobs that the command line names or the menu.
#pragma once

#include <string>
#include <vector>

#include "shell/job_run.h"
#include "shell/jobs.h"

namespace tallix {

// Runs tallix with the program's arguments (the list ends at the first
// empty one), running every job through `runner`, and returns the exit
// status of a run that ends normally: 0, or kUsageError for a command line
// refused before any job ran (commandLineProblem). Today's date is read
// from the host first.
int runTallix(const std::vector<std::string>& arguments, const JobRunner& runner);

// The same in a run whose today is already set, as a test sets it.
int runTallix(const std::vector<std::string>& arguments, RunState& state, const JobRunner& runner);

}  // namespace tallix
