#include "shell/jobs.h"
#include "shell/config_editor.h"
#include "reports/caller_display.h"
#include "reports/file_downloads.h"

namespace tallix {

JobTable realJobs() {
  JobTable jobs;
  jobs.editConfiguration = editConfiguration;
  jobs.buildCallerDisplay = buildCallerDisplay;
  jobs.buildFileDownloadsDisplay = buildFileDownloadsDisplay;
  return jobs;
}

}  // namespace tallix
