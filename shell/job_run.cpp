/*
 * Settles the period of one job before it runs, passing the day reached on to later jobs through
 * the run's state.
 */
#include "shell/job_run.h"

#include "platform/run_error.h"

namespace tallix {

std::optional<std::string> takePeriod(const JobRow& row, JobTexts& texts, const std::string& origin,
                                      RunState& state) {
  if (!row.periodValue) return std::nullopt;
  texts.period = resolvePeriod(texts.values[*row.periodValue], state.today);
  if (row.refusesPeriod != nullptr) {
    if (const std::optional<std::string> refusal = row.refusesPeriod(texts.period, state.hostToday))
      return origin + ": " + *refusal;
  }
  // Comes after the refusal, so a refused period leaves the run's day unchanged.
  state.today = texts.period.today;
  if (const std::optional<std::string> mistake = periodMistake(texts.period))
    warn(origin + ": " + *mistake + "; " + periodTaking(texts.period));
  return std::nullopt;
}

}  // namespace tallix
