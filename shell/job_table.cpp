#include "shell/jobs.h"
#include "shell/config_editor.h"
#include "reports/caller_display.h"
#include "reports/file_downloads.h"
#include "reports/door_usage.h"
#include "reports/security_levels.h"
#include "reports/time_of_day.h"
#include "reports/transfer_rates.h"

namespace tallix {

JobTable realJobs() {
  JobTable jobs;
  jobs.editConfiguration = editConfiguration;
  jobs.buildCallerDisplay = buildCallerDisplay;
  jobs.buildFileDownloadsDisplay = buildFileDownloadsDisplay;
  jobs.buildTimeOfDayDisplay = buildTimeOfDayDisplay;
  jobs.buildDoorUsageDisplay = buildDoorUsageDisplay;
  jobs.buildSecurityLevelDisplay = buildSecurityLevelDisplay;
  jobs.buildTransferRateDisplay = buildTransferRateDisplay;
  return jobs;
}

}  // namespace tallix
