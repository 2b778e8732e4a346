// The door usage display: one row per door used in the period, with the
// times it was entered, the average minutes per use and the total time,
// and a totals row.
#pragma once

#include <cstdint>
#include <string>

namespace tallix {

// The counts and the sum are 64-bit, so that no busy door wraps.
struct DoorRow {
  std::string doorNumber;  // the stored three-character field, right-aligned
  std::int64_t timesUsed = 0;
  std::int64_t totalMinutes = 0;
  std::int64_t averageMinutes = 0;
};

// Reads doors.tlx and writes the display at the configuration's
// doorsDisplayPath. The sort code orders the rows: "U"/"u" by times used,
// "T"/"t" by total time, "A"/"a" by average time (largest first), the empty
// code by door number; any other code keeps the order of first use.
void buildDoorUsageDisplay(const std::string& configFileName, const std::string& periodText,
                           const std::string& sortCode);

}  // namespace tallix
