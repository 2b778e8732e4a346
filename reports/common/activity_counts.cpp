/*
 * Keeps running sums of caller activity: call records go in one at a time, whole sets of counts
 * can be merged, and the average is worked out only when asked for. A call record leaves messages,
 * door runs and transfers alone.
 */
#include "reports/common/activity_counts.h"

#include "shared/numbers.h"
#include "database/records.h"

namespace tallix {

void countCall(ActivityCounts& counts, std::string_view line) {
  const CallFlags flags = callFlags(line);
  ++counts.calls;
  counts.fastLogins += flags.fastLogin;
  counts.newFileScans += flags.newFilesScan;
  counts.packetUploads += flags.packetUpload;
  counts.packetDownloads += flags.packetDownload;
  counts.sysopPages += flags.sysopPaged;
  counts.totalMinutes += readWholeNumber<std::int16_t>(takeField(line, callColumns::minutes));
}

void addCounts(ActivityCounts& total, const ActivityCounts& more) {
  total.calls += more.calls;
  total.fastLogins += more.fastLogins;
  total.newFileScans += more.newFileScans;
  total.packetUploads += more.packetUploads;
  total.packetDownloads += more.packetDownloads;
  total.sysopPages += more.sysopPages;
  total.totalMinutes += more.totalMinutes;
  total.messages += more.messages;
  total.doorRuns += more.doorRuns;
  total.uploads += more.uploads;
  total.downloads += more.downloads;
}

std::int64_t averageMinutes(const ActivityCounts& counts) {
  // Testing for 0 calls first avoids a division by zero. The division drops the fraction: 100
  // minutes over 3 calls give 33.
  return counts.calls == 0 ? 0 : counts.totalMinutes / counts.calls;
}

}  // namespace tallix
