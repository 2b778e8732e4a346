// The time of day display: how the activity of the period spreads over the
// 24 hours of the day, one row per hour with ten counts and a totals row.
#pragma once

#include <string>

#include "shared/dates.h"

namespace tallix {

// Reads all five database files and writes the display at the
// configuration's timeOfDayDisplayPath. Every database file is opened before
// the display is created, so a missing one leaves an earlier display as it
// was.
void buildTimeOfDayDisplay(const std::string& configFileName, const ReportPeriod& period);

}  // namespace tallix
