// Fuzzes every display job with hostile database files.
//
// Input: one byte of choices, then parts (fuzz_support.h): calls.tlx,
// messages.tlx, download.tlx, upload.tlx, doors.tlx, and optionally a period
// text, a caller name and a file name (each kept to 100 characters, as a
// command-line value is). The choices byte:
//   bits 0-1  the period: whole database, "M", "30", or the period part;
//   bits 2-5  the sort codes of the security level and door usage displays;
//   bit 6     the transfer rates with MNP rows of their own or without.
// The tally tables are not filled up here: that takes thousands of distinct
// names, and seconds for every input under the sanitizers; the tally table
// tests cover their pruning.
// The caller and the file of the two single-subject displays are the first
// call's caller and the first download's file unless the input names them.
//
// Properties: no crash, no sanitizer report, no run-time error (all five
// database files, the colour file and the display folder are there, so
// judgeRunError decides), and every display file is written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/run_error.h"
#include "reports/area_statistics.h"
#include "reports/caller_display.h"
#include "reports/door_usage.h"
#include "reports/file_downloads.h"
#include "reports/security_levels.h"
#include "reports/time_of_day.h"
#include "reports/top_callers.h"
#include "reports/top_downloaders.h"
#include "reports/top_files.h"
#include "reports/transfer_rates.h"
#include "shared/dates.h"
#include "database/records.h"
#include "shared/text.h"

namespace {

using namespace tallix;
using namespace tallix::fuzz;

const std::string kTarget = "fuzz_displays";
constexpr std::size_t kValueWidth = 100;

constexpr std::array<const char*, 5> kDatabase{"data/calls.tlx", "data/messages.tlx", "data/download.tlx",
                                               "data/upload.tlx", "data/doors.tlx"};
constexpr std::array<const char*, 16> kSecurityCodes{"",  "DL", "UL", "FL", "NF", "TU", "TD", "P",
                                                     "M", "G",  "TC", "AV", "TM", "tm", "dL", "X"};
constexpr std::array<const char*, 8> kDoorCodes{"", "U", "T", "A", "u", "t", "a", "X"};
constexpr std::array<const char*, 10> kDisplays{
    "display/cps.txt",     "display/security.txt", "display/filename.txt", "display/caller.txt",
    "display/doors.txt",   "display/topfiles.txt", "display/timeday.txt",  "display/areas.txt",
    "display/topcall.txt", "display/topdl.txt"};

const std::string kColours =
    "\x1B[1;33m\r\n\x1B[0;37m\r\n\x1B[0;36m\r\n\x1B[1;37m\r\n\x1B[1;37m\r\n\x1B[1;37m\r\n\x1B[1;37m\r\n"
    "\x1B[1;37m\r\n\x1B[1;37m\r\n\x1B[1;32m\r\n\x1B[0;32m\r\n\x1B[1;32m\r\n\x1B[0;32m\r\n\x1B[1;32m\r\n"
    "\x1B[0;32m\r\n\x1B[0m\r\n\x1B[0m\r\n";

// The subject of a single-subject display: the input's part, or the field
// of the first line of a database file, as the sysop would type it.
std::string subject(const std::vector<std::string>& parts, std::size_t index, const std::string& file,
                    Column column) {
  if (index < parts.size()) return bounded(parts[index], kValueWidth);
  const std::vector<std::string> lines = dosLines(file, kRecordLineWidth);
  if (lines.empty()) return {};
  std::string text(withoutLeadingBlanks(takeField(lines.front(), column)));
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  prepareFuzzer(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choices = data[0];
  std::vector<std::string> parts = splitParts(data + 1, size - 1);

  const ScratchInput scratch;
  makeFolder("data");
  makeFolder("display");
  writeFile("tallix.cfg", scratchConfiguration());
  writeFile("data/display.clr", kColours);
  std::array<std::string, 5> files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i] = partOr(parts, i);
    writeFile(kDatabase[i], files[i]);
  }

  const char* const fixedPeriods[] = {"", "M", "30"};
  const std::string periodText =
      (choices & 3) == 3 ? bounded(partOr(parts, 5), kValueWidth) : fixedPeriods[choices & 3];
  // Every job takes the period as a run hands it on, from the day the one
  // before counted from.
  std::string today = "12/31/26";
  const auto period = [&] {
    ReportPeriod resolved = resolvePeriod(periodText, today);
    today = resolved.today;
    return resolved;
  };
  const std::string securityCode = kSecurityCodes[(choices >> 2) & 15];
  const std::string doorCode = kDoorCodes[(choices >> 2) & 7];
  const std::string mnpText = (choices & 0x40) != 0 ? "NO" : "";
  const std::string caller = subject(parts, 6, files[0], callColumns::callerName);
  const std::string fileName = subject(parts, 7, files[2], downloadColumns::fileName);

  try {
    buildTopCallersDisplay("tallix.cfg", period());
    buildTopFilesDisplay("tallix.cfg", period(), "");
    buildTopDownloadersDisplay("tallix.cfg", period());
    buildAreaStatisticsDisplay("tallix.cfg", period(), "");
    buildTimeOfDayDisplay("tallix.cfg", period());
    buildDoorUsageDisplay("tallix.cfg", period(), doorCode);
    buildSecurityLevelDisplay("tallix.cfg", period(), securityCode);
    buildTransferRateDisplay("tallix.cfg", period(), mnpText);
    buildCallerDisplay("tallix.cfg", caller, period());
    buildFileDownloadsDisplay("tallix.cfg", fileName, period());
  } catch (const RunError& error) {
    judgeRunError(kTarget, "the display jobs", error);
    return 0;
  }
  for (const char* display : kDisplays)
    if (!fileIsThere(display)) fail(kTarget, std::string(display) + " was not written");
  return 0;
}
