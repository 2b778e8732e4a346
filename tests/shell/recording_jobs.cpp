#include "recording_jobs.h"

#include "platform/run_error.h"
#include "shell/start_up.h"
#include "support/test_support.h"

namespace tallix::test {

JobTable RecordingJobs::table() {
  auto one = [this](const char* name) {
    return [this, name](const std::string& a) { calls_.push_back({name, {a}}); };
  };
  auto two = [this](const char* name) {
    return [this, name](const std::string& a, const std::string& b) { calls_.push_back({name, {a, b}}); };
  };
  auto three = [this](const char* name) {
    return [this, name](const std::string& a, const std::string& b, const std::string& c) {
      calls_.push_back({name, {a, b, c}});
    };
  };
  JobTable jobs;
  jobs.runLogImport = two("runLogImport");
  jobs.reorganizeDatabase = two("reorganizeDatabase");
  jobs.buildTimeOfDayDisplay = two("buildTimeOfDayDisplay");
  jobs.buildTransferRateDisplay = three("buildTransferRateDisplay");
  jobs.buildSecurityLevelDisplay = three("buildSecurityLevelDisplay");
  jobs.buildDoorUsageDisplay = three("buildDoorUsageDisplay");
  jobs.buildFileDownloadsDisplay = three("buildFileDownloadsDisplay");
  jobs.buildTopFilesDisplay = three("buildTopFilesDisplay");
  jobs.buildTopCallersDisplay = two("buildTopCallersDisplay");
  jobs.buildTopDownloadersDisplay = two("buildTopDownloadersDisplay");
  jobs.buildAreaStatisticsDisplay = three("buildAreaStatisticsDisplay");
  jobs.editConfiguration = one("editConfiguration");
  jobs.buildCallerDisplay = three("buildCallerDisplay");
  return jobs;
}

ShellRun runShell(const std::vector<std::string>& arguments, const std::string& input) {
  RecordingJobs jobs;
  ShellRun run;
  ConsoleCapture console(input);
  // As main names the program, so that the shell's own lines read as they
  // do in a real run.
  setProgramName("tallix");
  try {
    runTallix(arguments, jobs.table());
  } catch (const RunError& error) {
    if (error.code == kQuietEnd)
      run.inputEnded = true;
    else
      run.errorCode = error.code;
  }
  run.calls = jobs.calls();
  run.output = console.output();
  run.localScreen = console.localScreen();
  return run;
}

}  // namespace tallix::test
