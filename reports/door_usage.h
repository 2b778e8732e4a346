// The door usage display: one row per door used in the period, with the
// times it was entered, the average minutes per use and the total time,
// and a totals row.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shared/dates.h"

namespace tallix {

// The sort codes, each upper or lower case (sort_codes.h), and the line
// that offers each at menu choice G: by average time, total time or times
// used, largest first.
inline constexpr std::array<std::string_view, 3> kDoorSortCodes{"A", "T", "U"};
inline constexpr std::array<std::string_view, kDoorSortCodes.size()> kDoorSortLines{
    "      A...sorted by average time in door",
    "      T...sorted by total time in door",
    "      U...sorted by number of times door is used",
};

// Reads doors.tlx and writes the display at the configuration's
// doorsDisplayPath. A sort code of kDoorSortCodes orders the rows by its
// number, the empty code by door number; any other text keeps the order of
// first use.
void buildDoorUsageDisplay(const std::string& configFileName, const ReportPeriod& period,
                           const std::string& sortCode);

}  // namespace tallix
