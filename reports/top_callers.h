// The top callers display: the fifteen callers who called most often, the
// fifteen who left the most messages and the fifteen who uploaded the most
// files in the reporting period, side by side.
#pragma once

#include <string>

#include "shared/dates.h"

namespace tallix {

void buildTopCallersDisplay(const std::string& configFileName, const ReportPeriod& period);

}  // namespace tallix
