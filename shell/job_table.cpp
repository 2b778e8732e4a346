#include "shell/jobs.h"
#include "shell/config_editor.h"

namespace tallix {

JobTable realJobs() {
  JobTable jobs;
  jobs.editConfiguration = editConfiguration;
  return jobs;
}

}  // namespace tallix
