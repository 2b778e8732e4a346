#include "import/log_import.h"
#include "maintenance/reorganize.h"
#include "reports/area_statistics.h"
#include "reports/caller_display.h"
#include "reports/door_usage.h"
#include "reports/file_downloads.h"
#include "reports/security_levels.h"
#include "reports/time_of_day.h"
#include "reports/top_callers.h"
#include "reports/top_downloaders.h"
#include "reports/top_files.h"
#include "reports/transfer_rates.h"
#include "shell/config_editor.h"
#include "shell/jobs.h"

namespace tallix {

JobTable realJobs() {
  JobTable jobs;
  jobs.runLogImport = runLogImport;
  jobs.reorganizeDatabase = reorganizeDatabase;
  jobs.buildTimeOfDayDisplay = buildTimeOfDayDisplay;
  jobs.buildTransferRateDisplay = buildTransferRateDisplay;
  jobs.buildSecurityLevelDisplay = buildSecurityLevelDisplay;
  jobs.buildDoorUsageDisplay = buildDoorUsageDisplay;
  jobs.buildFileDownloadsDisplay = buildFileDownloadsDisplay;
  jobs.buildTopFilesDisplay = buildTopFilesDisplay;
  jobs.buildTopCallersDisplay = buildTopCallersDisplay;
  jobs.buildTopDownloadersDisplay = buildTopDownloadersDisplay;
  jobs.buildAreaStatisticsDisplay = buildAreaStatisticsDisplay;
  jobs.editConfiguration = editConfiguration;
  jobs.buildCallerDisplay = buildCallerDisplay;
  return jobs;
}

}  // namespace tallix
