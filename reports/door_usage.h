// The door usage display: one row per door used in the period, with the
// times it was entered, the average minutes per use and the total time,
// and a totals row.
#pragma once

#include <string>

namespace tallix {

// Reads doors.tlx and writes the display at the configuration's
// doorsDisplayPath. The sort code orders the rows: "U"/"u" by times used,
// "T"/"t" by total time, "A"/"a" by average time (largest first), the empty
// code by door number; any other code keeps the order of first use.
void buildDoorUsageDisplay(const std::string& configFileName, const std::string& periodText,
                           const std::string& sortCode);

}  // namespace tallix
