// The run of tallix's jobs, one after another: what lives from one job to
// the next, and the start of each job.
#pragma once

#include <optional>
#include <string>

#include "shell/jobs.h"

namespace tallix {

// What a run keeps from job to job: today's date, read once at start-up.
// The month form of a period moves it back a day on the first of a month,
// and the jobs after that one count from the day it moved to; the host's
// date stays as it was read, for the jobs that must not run past it.
struct RunState {
  explicit RunState(const std::string& startUp) : today(startUp), hostToday(startUp) {}
  std::string today;      // MM/DD/YY
  std::string hostToday;  // MM/DD/YY
};

// The words that name where the menu's period was typed, in its warnings.
inline constexpr const char* kMenuPeriodOrigin = "the menu's period";

// Resolves the period text of the row's job, when it takes one, into
// texts.period, counting from the run's today, and keeps the day it counted
// from for the jobs after it. A text that does not mean what it seems
// (periodMistake) is named on standard error after `origin` (the argument
// as the sysop gave it, or kMenuPeriodOrigin), with how it was taken. A job
// that refuses such a period gets no warning: the words of the refusal are
// returned, and the job must not run.
std::optional<std::string> takePeriod(const JobRow& row, JobTexts& texts, const std::string& origin,
                                      RunState& state);

}  // namespace tallix
