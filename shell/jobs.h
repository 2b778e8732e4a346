// The jobs tallix dispatches. The shell hands each job the configuration
// file name first and then the job's own texts; it reads nothing itself.
// The table lets the shell run against the real jobs or, in tests, against
// a recording double. A job left empty is not dispatched.
#pragma once

#include <functional>
#include <string>

namespace tallix {

using Job1 = std::function<void(const std::string&)>;
using Job2 = std::function<void(const std::string&, const std::string&)>;
using Job3 = std::function<void(const std::string&, const std::string&, const std::string&)>;

struct JobTable {
  Job2 runLogImport;                // configFileName, versionText
  Job2 reorganizeDatabase;          // configFileName, periodText
  Job2 buildTimeOfDayDisplay;       // configFileName, periodText
  Job3 buildTransferRateDisplay;    // configFileName, periodText, mnpText
  Job3 buildSecurityLevelDisplay;   // configFileName, periodText, sortCode
  Job3 buildDoorUsageDisplay;       // configFileName, periodText, sortCode
  Job3 buildFileDownloadsDisplay;   // configFileName, fileName, periodText
  Job3 buildTopFilesDisplay;        // configFileName, periodText, excludeFileName
  Job2 buildTopCallersDisplay;      // configFileName, periodText
  Job2 buildTopDownloadersDisplay;  // configFileName, periodText
  Job3 buildAreaStatisticsDisplay;  // configFileName, periodText, thirdText
  Job1 editConfiguration;           // configFileName
  Job3 buildCallerDisplay;          // configFileName, callerName, periodText
};

// The table of the jobs that are built, bound to their entry functions.
JobTable realJobs();

}  // namespace tallix
