// The security level display: one row per security level met in the
// period, with what the callers of that level did (transfers, logins, scans,
// mail packets, pages, messages, doors, calls and time online), and a totals
// row. Levels listed in "EXCLUDE.SEC" in the data directory are left out.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "reports/common/activity_counts.h"
#include "reports/common/colour_file.h"
#include "shared/dates.h"

namespace tallix {

// The sort codes, in the order menu choice S numbers them (1 to 13), and
// the line that offers each there. A code is wholly upper or wholly lower
// case (sort_codes.h); the empty code sorts by level.
inline constexpr std::array<std::string_view, 13> kSecuritySortCodes{
    "DL", "UL", "FL", "NF", "TU", "TD", "P", "M", "G", "TC", "AV", "TM", ""};
inline constexpr std::array<std::string_view, kSecuritySortCodes.size()> kSecuritySortLines{
    "   1...sort by number of downloads",
    "   2...sort by number of uploads",
    "   3...sort by number of Fast Logins",
    "   4...sort by number of New file scans",
    "   5...sort by number of Tomcat Uploads",
    "   6...sort by number of Tomcat Downloads",
    "   7...sort by number of sysop Pages",
    "   8...sort by number of Messages",
    "   9...sort by number of door Games entered",
    "   10...sort by number of total calls",
    "   11...sort by Average time per call",
    "   12...sort by Total Minutes",
    "   13...sort by Security Level",
};

// A value row of the display, without its line end: the first cell's text
// (the level, or "  Totals  "), then the counts, the average minutes per
// call and the time online as H:MM. Public so that counts past 32 bits can
// be shown without a database file of 120 MB.
std::string levelValueRow(const ColourSet& colours, const std::string& firstCell, const ActivityCounts& counts);

// Reads the five database files and writes the display at the
// configuration's securityDisplayPath. A count's sort code (the first twelve
// of kSecuritySortCodes) orders the rows by that count, largest first; the
// empty code orders them by level text; any other text keeps the order of
// first appearance.
void buildSecurityLevelDisplay(const std::string& configFileName, const ReportPeriod& period,
                               const std::string& sortCode);

}  // namespace tallix
