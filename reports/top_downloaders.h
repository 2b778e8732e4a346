// The top downloaders display: the callers who downloaded the most files in
// the reporting period, up to 45 of them in three name-and-count column
// pairs of one framed table.
#pragma once

#include <string>

#include "shared/dates.h"

namespace tallix {

void buildTopDownloadersDisplay(const std::string& configFileName,
                                const ReportPeriod& period);

}  // namespace tallix
