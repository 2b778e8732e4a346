/*
 * Reads at most the first six lines of a drop file, closes it, and only then checks the two
 * numbers that name the caller's line. The result is built after both have passed, so a failed
 * check never yields a half-filled one.
 */
#include "callview/door32_drop_file.h"

#include <optional>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/numbers.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kLineWidth = 255;
constexpr std::size_t kRealNameWidth = 20;  // as USERINFO.DAT's name
constexpr int kRealNameLine = 6;

}  // namespace

Door32DropFile readDoor32DropFile(const std::string& fileName) {
  TextReader file = TextReader::open(fileName);
  std::string lines[kRealNameLine];
  int read = 0;
  while (read < kRealNameLine && file.readLine(lines[read], kLineWidth)) ++read;
  file.close();
  if (read < 2)
    failRun(kDiskReadError, "read", fileName,
            "line " + std::to_string(read + 1) + " is missing: the file ends after " + std::to_string(read) +
                (read == 1 ? " line" : " lines") + ", before the comm type and the handle");
  const std::optional<int> type = parseWholeNumber<int>(lines[0], 0, 2);
  if (!type)
    failRun(kDiskReadError, "read", fileName,
            "line 1, the comm type, is not 0 (local), 1 (serial) or 2 (telnet)");
  const std::int64_t largest = largestCallerHandle();
  const std::optional<std::int64_t> handle = parseWholeNumber<std::int64_t>(lines[1], 0, largest);
  if (!handle)
    failRun(kDiskReadError, "read", fileName,
            "line 2, the comm or socket handle, is no whole number from 0 to " + std::to_string(largest));
  Door32DropFile drop;
  // The cast relies on the range check above, which lets only 0 to 2 through.
  drop.line.type = static_cast<CommType>(*type);
  drop.line.handle = *handle;
  // Index 5. In a file of two to five lines this string was never filled, so the name stays empty
  // and is no error.
  drop.realName = bounded(lines[kRealNameLine - 1], kRealNameWidth);
  return drop;
}

}  // namespace tallix
