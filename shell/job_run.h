// The run of tallix's jobs, one after another: what lives from one job to
// the next, and the start of each job.
#pragma once

#include <string>

#include "shell/jobs.h"

namespace tallix {

// What a run keeps from job to job: today's date, read once at start-up.
// The month form of a period moves it back a day on the first of a month,
// and the jobs after that one count from the day it moved to.
struct RunState {
  std::string today;  // MM/DD/YY
};

// Runs the job of `row` through `runner`. Its period text, when it takes
// one, is resolved against the run's today first and handed over as a
// value among its texts; the run keeps the day the period counted from.
void runJob(const JobRow& row, JobTexts texts, RunState& state, const JobRunner& runner);

}  // namespace tallix
