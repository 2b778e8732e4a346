#include "shell/job_run.h"

namespace tallix {

void runJob(const JobRow& row, JobTexts texts, RunState& state, const JobRunner& runner) {
  if (row.periodValue) {
    texts.period = resolvePeriod(texts.values[*row.periodValue], state.today);
    state.today = texts.period.today;
  }
  runner(row, texts);
}

}  // namespace tallix
