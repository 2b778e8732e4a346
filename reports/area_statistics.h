// The file and message area statistics display: how many downloads each
// file area had and how many messages were left in each message area in the
// reporting period, busiest first, six areas to a line. It is plain: no
// colour strings, no opening or closing line.
#pragma once

#include <string>

#include "shared/dates.h"

namespace tallix {

// `thirdText` is the exclusion file name the command line may carry; file
// areas are not excluded here.
void buildAreaStatisticsDisplay(const std::string& configFileName, const ReportPeriod& period,
                                const std::string& thirdText);

}  // namespace tallix
