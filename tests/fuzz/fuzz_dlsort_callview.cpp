// Fuzzes dlsort's download listings and callview's caller statistics with a
// hostile download.tlx and a hostile USERINFO.DAT.
//
// Input: parts (fuzz_support.h): download.tlx, USERINFO.DAT, then
// optionally calls.tlx, messages.tlx, upload.tlx and doors.tlx of the data
// folder (each empty when missing). dlsort reads the download file in the
// working directory; callview reads the same file in the data folder.
//
// Properties:
// - dlsort: both listings hold the title, the heading, an empty line, one
//   line per download kept (the last 3000 of the file) and an empty line;
//   each download line is the file name in 12, a blank, the caller name in
//   20, two blanks and the date (at most 8); the two listings hold the same
//   lines as the download file gives, the first sorted by file name, the
//   second by the caller's surname;
// - callview's counting: the resolved caller name keeps to 20 characters,
//   no count is negative or above the lines of its file, no flag count
//   above the calls;
// - the door, with DOOR.SYS saying COM0 and no pause, writes the statistics
//   of that count and exactly as many upload and download listing lines as
//   it counted uploads and downloads;
// - no crash, no sanitizer report, no run-time error (every file read is
//   written before; judgeRunError).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "callview/caller_statistics_door.h"
#include "dlsort/download_listings.h"
#include "fuzz_support.h"
#include "platform/run_error.h"
#include "reports/common/caller_statistics.h"
#include "shared/configuration.h"
#include "shared/dates.h"
#include "database/records.h"
#include "shared/text.h"

namespace {

using namespace tallix;
using namespace tallix::fuzz;

const std::string kTarget = "fuzz_dlsort_callview";

void check(bool holds, const std::string& what) {
  if (!holds) fail(kTarget, what);
}

// The listing line of one download record, as both listings write it.
std::string listingLine(const std::string& record) {
  return field(withoutLeadingBlanks(takeField(record, downloadColumns::fileName)), 12) + " " +
         field(withoutLeadingBlanks(takeField(record, downloadColumns::callerName)), 20) + "  " +
         toShownDate(record);
}

std::vector<std::string> listingEntries(const std::string& path, const std::string& title,
                                        std::size_t count) {
  check(fileIsThere(path), path + " was not written");
  const std::vector<std::string> lines = writtenLines(kTarget, path, readFile(path));
  check(lines.size() == count + 4,
        path + " has " + std::to_string(lines.size()) + " lines for " + std::to_string(count) + " downloads");
  check(lines[0] == title && lines[1] == "  Filename            Caller Name     Date" && lines[2].empty() &&
            lines.back().empty(),
        path + " does not have the title, heading and empty lines around its downloads");
  std::vector<std::string> entries(lines.begin() + 3, lines.end() - 1);
  for (const std::string& line : entries)
    check(line.size() >= 36 && line.size() <= 43 && line[12] == ' ' && line.compare(33, 2, "  ") == 0,
          path + " line \"" + visible(line) + "\" is not a file name in 12, a caller in 20 and a date");
  return entries;
}

std::string fileNameOf(const std::string& line) {
  return std::string(withoutLeadingBlanks(line.substr(0, 12)));
}
std::string surnameOf(const std::string& line) {
  return std::string(surnameKey(withoutLeadingBlanks(line.substr(13, 20))));
}

template <typename Key>
void checkSorted(const std::vector<std::string>& entries, Key key, const std::string& path) {
  for (std::size_t i = 1; i < entries.size(); ++i)
    check(key(entries[i - 1]) <= key(entries[i]),
          path + " lists \"" + visible(entries[i - 1]) + "\" before \"" + visible(entries[i]) + "\"");
}

void checkListings(const std::string& downloadFile) {
  const std::vector<std::string> records = dosLines(downloadFile, kRecordLineWidth);
  const std::size_t kept = std::min(records.size(), kDownloadListCapacity);
  std::vector<std::string> want;
  for (std::size_t i = records.size() - kept; i < records.size(); ++i)
    want.push_back(listingLine(records[i]));
  std::sort(want.begin(), want.end());

  const auto byFile = listingEntries("filename.txt", "     Files downloaded sorted by Filename", kept);
  const auto byCaller = listingEntries("caller.txt", "     Files downloaded sorted by Caller name", kept);
  checkSorted(byFile, fileNameOf, "filename.txt");
  checkSorted(byCaller, surnameOf, "caller.txt");
  for (const auto* listing : {&byFile, &byCaller}) {
    std::vector<std::string> got = *listing;
    std::sort(got.begin(), got.end());
    check(got == want,
          "a listing does not hold one line for each of the last " + std::to_string(kept) + " downloads");
  }
}

std::size_t lineCount(const std::string& bytes) { return dosLines(bytes).size(); }

// The counting functions against the files they count.
void checkCounts(const std::string& userName, const std::string& name, const CallerTotals& t,
                 const std::vector<std::string>& files) {
  check(name.size() <= 20, "the caller name \"" + visible(name) + "\" resolved from \"" + visible(userName) +
                               "\" is longer than 20");
  const std::int32_t calls = static_cast<std::int32_t>(lineCount(files[0]));
  check(t.calls >= 0 && t.calls <= calls,
        "counted " + std::to_string(t.calls) + " calls in " + std::to_string(calls) + " lines");
  for (std::int32_t flag : {t.fastLogins, t.newFileScans, t.packetUploads, t.packetDownloads, t.sysopPages})
    check(flag >= 0 && flag <= t.calls,
          "a flag counted " + std::to_string(flag) + " times in " + std::to_string(t.calls) + " calls");
  auto within = [](std::int32_t count, const std::string& file, const char* what) {
    check(count >= 0 && count <= static_cast<std::int32_t>(lineCount(file)),
          std::string("counted ") + std::to_string(count) + " " + what + " in " +
              std::to_string(lineCount(file)) + " lines");
  };
  within(t.messages, files[1], "messages");
  within(t.uploads, files[2], "uploads");
  within(t.doorRuns, files[3], "door runs");
  within(t.downloads, files[4], "downloads");
}

void checkDoorOutput(const std::string& name, const CallerTotals& t) {
  const std::vector<std::string> lines = writtenLines(kTarget, "the door's output", consoleOutput());
  const std::size_t expected =
      4 + 4 + static_cast<std::size_t>(t.uploads) + 4 + static_cast<std::size_t>(t.downloads);
  check(lines.size() == expected, "the door wrote " + std::to_string(lines.size()) + " lines for " +
                                      std::to_string(t.uploads) + " uploads and " +
                                      std::to_string(t.downloads) + " downloads");
  check(lines[0] == "Statistics for " + name && lines[1].empty() && lines[2] == callerTotalsHeading() &&
            lines[3] == callerTotalsLine(t, std::to_string(t.totalMinutes)),
        "the door's statistics are not those of its count: \"" + visible(lines[0]) + "\", \"" +
            visible(lines[3]) + "\"");
  check(lines[5] == "Uploads for " + name && lines[9 + t.uploads] == "Downloads for " + name,
        "the door's listings are not titled with the caller's name");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  prepareFuzzer(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = splitParts(data, size);
  const std::string downloads = partOr(parts, 0);
  // In the order the counting reads them: calls, messages, uploads, doors, downloads.
  const std::vector<std::string> files{partOr(parts, 2), partOr(parts, 3), partOr(parts, 4), partOr(parts, 5),
                                       downloads};

  const ScratchInput scratch;
  makeFolder("data");
  writeFile("tallix.cfg", scratchConfiguration());
  writeFile("download.tlx", downloads);
  writeFile("USERINFO.DAT", partOr(parts, 1));
  writeFile("DOOR.SYS", "COM0\r\n");
  const char* const paths[] = {"data/calls.tlx", "data/messages.tlx", "data/upload.tlx", "data/doors.tlx",
                               "data/download.tlx"};
  for (std::size_t i = 0; i < files.size(); ++i) writeFile(paths[i], files[i]);

  try {
    runDownloadListings("", "");
    checkListings(downloads);

    const Configuration configuration = readConfiguration("tallix.cfg");
    const std::string userName =
        dosLines(partOr(parts, 1), 20).empty() ? "" : dosLines(partOr(parts, 1), 20)[0];
    std::string name = userName;
    CallerTotals totals;
    PeriodReading reading;  // no start date: every record counts
    countCallerCalls(configuration, reading, name, totals);
    countCallerRecords(configuration, name, totals, reading);
    checkCounts(userName, name, totals, files);

    clearConsoleOutput();
    DoorSettings settings;
    settings.configFileName = "tallix.cfg";
    settings.pause = std::chrono::milliseconds(0);
    runCallerStatisticsDoor(settings);
    checkDoorOutput(name, totals);
  } catch (const RunError& error) {
    judgeRunError(kTarget, "dlsort or callview", error);
  }
  return 0;
}
