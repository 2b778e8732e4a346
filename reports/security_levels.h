// The security level display: one row per security level met in the
// period, with what the callers of that level did (transfers, logins, scans,
// mail packets, pages, messages, doors, calls and time online), and a totals
// row. Levels listed in "EXCLUDE.SEC" in the data directory are left out.
#pragma once

#include <string>

#include "reports/activity_counts.h"
#include "reports/colour_file.h"

namespace tallix {

// A value row of the display, without its line end: the first cell's text
// (the level, or "  Totals  "), then the counts, the average minutes per
// call and the time online as H:MM. Public so that counts past 32 bits can
// be shown without a database file of 120 MB.
std::string levelValueRow(const ColourSet& colours, const std::string& firstCell, const ActivityCounts& counts);

// Reads the five database files and writes the display at the
// configuration's securityDisplayPath. The sort code ("DL", "UL", "FL",
// "NF", "TU", "TD", "P", "M", "G", "TC", "AV", "TM", wholly upper or wholly
// lower case) orders the rows by that count, largest first; the empty code
// orders them by level text; any other code keeps the order of first
// appearance.
void buildSecurityLevelDisplay(const std::string& configFileName, const std::string& periodText,
                               const std::string& sortCode);

}  // namespace tallix
