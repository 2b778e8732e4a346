// The downloads of one file: every download of the named file in the
// period, one plain-text line each with its caller, in the order of
// download.tlx. The display stays empty when nothing matches.
#pragma once

#include <string>

#include "shared/dates.h"

namespace tallix {

// `fileName` is compared exactly (case included) with the stored file name,
// after being padded on the left to the stored width of 12. Writes the
// display at the configuration's fileNameDisplayPath.
void buildFileDownloadsDisplay(const std::string& configFileName, const std::string& fileName,
                               const ReportPeriod& period);

}  // namespace tallix
