// The security level display: one row per security level met in the
// period, with what the callers of that level did (transfers, logins, scans,
// mail packets, pages, messages, doors, calls and time online), and a totals
// row. Levels listed in "EXCLUDE.SEC" in the data directory are left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/colour_file.h"

namespace tallix {

// Every count and sum is 64-bit, so that no busy level wraps: 2,200,000
// calls of 999 minutes already pass 2^31 minutes.
struct SecurityLevelRow {
  std::string level;  // the stored ten-character field, left-aligned
  std::int64_t downloads = 0;
  std::int64_t uploads = 0;
  std::int64_t fastLogins = 0;
  std::int64_t newFileScans = 0;
  std::int64_t packetUploads = 0;
  std::int64_t packetDownloads = 0;
  std::int64_t sysopPages = 0;
  std::int64_t messages = 0;
  std::int64_t doorRuns = 0;
  std::int64_t calls = 0;
  std::int64_t totalMinutes = 0;
  std::int64_t averageMinutes = 0;  // totalMinutes per call; 0 without calls
};

// Counts one call record in its level's row: the call, each of its five
// flags that is set and its minutes, then the row's average anew.
void countLevelCall(SecurityLevelRow& row, std::string_view callLine);

// The totals row of the table's rows: every count and the minutes summed,
// the average over all their calls (0 without calls).
SecurityLevelRow levelTotals(const std::vector<SecurityLevelRow>& rows);

// A value row of the display, without its line end: the first cell's text,
// then the row's counts, its average and its time as H:MM.
std::string levelValueRow(const ColourSet& colours, const std::string& firstCell,
                          const SecurityLevelRow& row);

// Reads the five database files and writes the display at the
// configuration's securityDisplayPath. The sort code ("DL", "UL", "FL",
// "NF", "TU", "TD", "P", "M", "G", "TC", "AV", "TM", wholly upper or wholly
// lower case) orders the rows by that count, largest first; the empty code
// orders them by level text; any other code keeps the order of first
// appearance.
void buildSecurityLevelDisplay(const std::string& configFileName, const std::string& periodText,
                               const std::string& sortCode);

}  // namespace tallix
