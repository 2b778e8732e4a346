// Fuzzes the colour file and the three exclusion lists.
//
// Input: up to four parts (fuzz_support.h): display.clr, exclude.net,
// EXCLUDE.FIL and EXCLUDE.SEC of the data folder; a missing part leaves its
// file out.
//
// Properties:
// - readColourFile gives exactly the colour strings of the file's lines as
//   a DOS reader finds them (lines read to 30 characters, colours kept to
//   10, the opening and closing texts to 20, the frame bar line 3 and "║" cut
//   to 10);
// - readExcludeList gives exactly the first three characters of each of the
//   first 30 lines, padded on the left to three, for "exclude.net" and for
//   the default "exclude.fil" (found as EXCLUDE.FIL, whatever its case);
// - the top files display, over downloads of one file in each of a dozen
//   areas, shows exactly the files of the areas that EXCLUDE.FIL does not
//   name; the security level display, over calls and downloads of a dozen
//   levels, has exactly one row for each level that EXCLUDE.SEC does not
//   name (first ten characters of each of the first 30 lines, padded on the
//   right to ten); both displays start with the opening text and end with
//   the closing text of the colour file;
// - no crash, no sanitizer report, no run-time error (the files each job
//   needs are written before it runs; judgeRunError).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "import/exclude_list.h"
#include "platform/run_error.h"
#include "reports/common/colour_file.h"
#include "reports/security_levels.h"
#include "reports/top_files.h"
#include "shared/dates.h"
#include "shared/list_file.h"
#include "database/records.h"
#include "shared/text.h"

namespace {

using namespace tallix;
using namespace tallix::fuzz;

const std::string kTarget = "fuzz_colours_and_exclusions";

// Areas as the log names them, one downloaded file each.
constexpr std::array<const char*, 12> kAreas{"1",  "2",   "3",   "7", "10",  "12",
                                             "99", "100", "255", "",  "ABC", "x y"};
// Levels as the log names them; the last one fills its column.
constexpr std::array<const char*, 10> kLevels{"5",     "10",       "20", "100", "255",
                                              "SYSOP", "NEW USER", "",   "a",   "1234567890"};

std::string fileOfArea(std::size_t i) { return "AREA" + std::to_string(i) + ".ZIP"; }

void check(bool holds, const std::string& what) {
  if (!holds) fail(kTarget, what);
}

void writeDatabase() {
  std::string calls;
  std::string downloads;
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    CallRecord call;
    call.date = "26/12/01";
    call.time = "10:0" + std::to_string(i % 10);
    call.minutes = static_cast<std::int32_t>(i);
    call.logoffKind = "N";
    call.callerName = "CALLER " + std::to_string(i);
    call.securityLevel = padRight(kLevels[i], 10);
    calls += formatRecord(call) + "\r\n";
  }
  for (std::size_t i = 0; i < kAreas.size(); ++i) {
    DownloadRecord download;
    download.date = "26/12/02";
    download.time = "11:00";
    download.baud = "2400";
    download.mnp = "Y";
    download.cps = "230";
    download.fileName = fileOfArea(i);
    download.protocol = "Zmodem";
    download.area = kAreas[i];
    download.callerName = "CALLER " + std::to_string(i);
    download.securityLevel = padRight(kLevels[i % kLevels.size()], 10);
    downloads += formatRecord(download) + "\r\n";
  }
  writeFile("data/calls.tlx", calls);
  writeFile("data/download.tlx", downloads);
  writeFile("data/messages.tlx", "");
  writeFile("data/upload.tlx", "");
  writeFile("data/doors.tlx", "");
}

ColourSet expectedColours(const std::string* file) {
  std::vector<std::string> lines;
  if (file != nullptr) lines = dosLines(*file, 30);
  lines.resize(30);
  ColourSet c;
  c.titleColour = bounded(lines[0], 10);
  c.preparedColour = bounded(lines[1], 10);
  c.frameColour = bounded(lines[2], 10);
  for (std::size_t i = 0; i < 6; ++i) {
    c.headingColour[i] = bounded(lines[3 + i], 10);
    c.dataColour[i] = bounded(lines[9 + i], 10);
  }
  c.openingText = bounded(lines[15], 20);
  c.closingText = bounded(lines[16], 20);
  c.frameBar = bounded(lines[2] + "\xBA", 10);
  return c;
}

void checkColours(const ColourSet& got, const ColourSet& want) {
  auto same = [](const std::string& a, const std::string& b, const std::string& name) {
    check(a == b,
          "readColourFile gave " + name + " \"" + visible(a) + "\", the file says \"" + visible(b) + "\"");
  };
  same(got.titleColour, want.titleColour, "titleColour");
  same(got.preparedColour, want.preparedColour, "preparedColour");
  same(got.frameColour, want.frameColour, "frameColour");
  for (std::size_t i = 0; i < 6; ++i) {
    same(got.headingColour[i], want.headingColour[i], "headingColour" + std::to_string(i + 1));
    same(got.dataColour[i], want.dataColour[i], "dataColour" + std::to_string(i + 1));
  }
  same(got.openingText, want.openingText, "openingText");
  same(got.closingText, want.closingText, "closingText");
  same(got.frameBar, want.frameBar, "frameBar");
}

// The entries of an exclusion list: the first `width` characters of each of
// the first 30 lines, padded to `width` on the left (areas) or the right
// (levels).
std::vector<std::string> expectedEntries(const std::string* file, std::size_t width, bool padLeft) {
  std::vector<std::string> entries;
  if (file == nullptr) return entries;
  for (const std::string& line : dosLines(*file, width)) {
    if (entries.size() == 30) break;
    entries.push_back(padLeft ? field(line, width) : padRight(line, width));
  }
  return entries;
}

void checkExcludeList(const std::string& fileName, const std::string* file) {
  const ExcludeList list = readExcludeList("data\\", fileName);
  const std::vector<std::string> want = expectedEntries(file, 3, true);
  check(list.entries.size() <= kListFileEntries, "readExcludeList kept more than 30 entries");
  check(list.entries == want, "readExcludeList(\"" + fileName + "\") gave " +
                                  std::to_string(list.entries.size()) + " entries, not the " +
                                  std::to_string(want.size()) + " of the file's lines");
}

std::vector<std::string> displayLines(const std::string& path) {
  check(fileIsThere(path), path + " was not written");
  return writtenLines(kTarget, path, readFile(path));
}

void checkOpeningAndClosing(const std::vector<std::string>& lines, const ColourSet& c,
                            const std::string& path) {
  check(lines.size() >= 2 && lines.front() == c.openingText && lines.back() == c.closingText,
        path + " does not start with the opening text and end with the closing text");
}

void checkTopFiles(const ColourSet& c, const std::vector<std::string>& excluded) {
  const std::string path = "display/topfiles.txt";
  const std::vector<std::string> lines = displayLines(path);
  checkOpeningAndClosing(lines, c, path);
  check(lines.size() >= 10, path + " has " + std::to_string(lines.size()) + " lines");
  const std::size_t rows = lines.size() - 9;
  const std::size_t block =
      3 * c.frameBar.size() + c.dataColour[0].size() + 12 + c.dataColour[1].size() + 10 + 1;
  std::set<std::string> shown;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string& line = lines[7 + r];
    check(line.size() == 3 * block,
          path + " row " + std::to_string(r + 1) + " is not three blocks: \"" + visible(line) + "\"");
    for (std::size_t b = 0; b < 3; ++b) {
      const std::string name(
          withoutLeadingBlanks(line.substr(b * block + c.frameBar.size() + c.dataColour[0].size(), 12)));
      if (!name.empty()) shown.insert(name);
    }
  }
  std::set<std::string> want;
  for (std::size_t i = 0; i < kAreas.size(); ++i)
    if (std::find(excluded.begin(), excluded.end(), field(kAreas[i], 3)) == excluded.end())
      want.insert(fileOfArea(i));
  check(shown == want, path + " shows " + std::to_string(shown.size()) + " files, not the " +
                           std::to_string(want.size()) + " of the areas EXCLUDE.FIL leaves in");
}

void checkSecurityLevels(const ColourSet& c, const std::vector<std::string>& excluded) {
  const std::string path = "display/security.txt";
  const std::vector<std::string> lines = displayLines(path);
  checkOpeningAndClosing(lines, c, path);
  check(lines.size() >= 11, path + " has " + std::to_string(lines.size()) + " lines");
  const std::string rowStart = c.frameBar + c.dataColour[0];
  std::multiset<std::string> shown;
  for (std::size_t r = 7; r + 4 < lines.size(); ++r) {
    check(lines[r].compare(0, rowStart.size(), rowStart) == 0 && lines[r].size() >= rowStart.size() + 10,
          path + " row \"" + visible(lines[r]) + "\" does not start with a level cell");
    shown.insert(lines[r].substr(rowStart.size(), 10));
  }
  std::multiset<std::string> want;
  for (const char* level : kLevels)
    if (std::find(excluded.begin(), excluded.end(), padRight(level, 10)) == excluded.end())
      want.insert(padRight(level, 10));
  check(shown == want, path + " has " + std::to_string(shown.size()) +
                           " level rows, not one for each of the " + std::to_string(want.size()) +
                           " levels EXCLUDE.SEC leaves in");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  prepareFuzzer(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = splitParts(data, size);
  auto part = [&parts](std::size_t i) { return i < parts.size() ? &parts[i] : nullptr; };

  const ScratchInput scratch;
  makeFolder("data");
  makeFolder("display");
  writeFile("tallix.cfg", scratchConfiguration());
  const char* const names[] = {"data/display.clr", "data/exclude.net", "data/EXCLUDE.FIL",
                               "data/EXCLUDE.SEC"};
  for (std::size_t i = 0; i < 4; ++i)
    if (part(i) != nullptr) writeFile(names[i], *part(i));
  writeDatabase();

  const ColourSet colours = readColourFile("data\\");
  checkColours(colours, expectedColours(part(0)));
  checkExcludeList("exclude.net", part(1));
  checkExcludeList("", part(2));

  try {
    buildTopFilesDisplay("tallix.cfg", ReportPeriod{}, "");
    checkTopFiles(colours, expectedEntries(part(2), 3, true));
    buildSecurityLevelDisplay("tallix.cfg", ReportPeriod{}, "");
    checkSecurityLevels(colours, expectedEntries(part(3), 10, false));
  } catch (const RunError& error) {
    judgeRunError(kTarget, "a display job", error);
  }
  return 0;
}
