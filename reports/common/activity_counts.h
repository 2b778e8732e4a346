// What callers did: the counts that both one caller's statistics and the
// security level display keep, the one for a caller, the other for each
// level.
#pragma once

#include <cstdint>
#include <string_view>

namespace tallix {

// Every count and sum is 64-bit, so that none wraps on a busy board:
// 2,200,000 calls of 999 minutes already pass 2^31 minutes. A value wider
// than its column is written whole.
struct ActivityCounts {
  std::int64_t calls = 0;
  std::int64_t fastLogins = 0;
  std::int64_t newFileScans = 0;
  std::int64_t packetUploads = 0;
  std::int64_t packetDownloads = 0;
  std::int64_t sysopPages = 0;
  std::int64_t totalMinutes = 0;
  std::int64_t messages = 0;
  std::int64_t doorRuns = 0;
  std::int64_t uploads = 0;
  std::int64_t downloads = 0;
};

// Counts one call record: the call, each of its five flags that is set and
// its minutes online.
void countCall(ActivityCounts& counts, std::string_view callLine);

// Adds every count and sum of `more` to `total`.
void addCounts(ActivityCounts& total, const ActivityCounts& more);

// The minutes online per call, rounded down; 0 without calls.
std::int64_t averageMinutes(const ActivityCounts& counts);

}  // namespace tallix
