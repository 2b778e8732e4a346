// Fuzzes the activity log import with hostile logs.
//
// Input: one byte choosing the log format (an even byte the 2.55 log, an odd
// one the 3.55 log: "2" and "3" read as what they say), then the log. A
// separator line (fuzz_support.h) may split off a part that the BBS appends
// to the log later, and a second one the "exclude.net" of the data folder.
//
// Properties, after every import:
// - no crash, no sanitizer report, no run-time error (see below);
// - every line of every database file ends in CR LF and is at least its
//   record's width and at most 10 characters longer: only the security
//   level, the last field, may hold up to 20 characters;
// - a second import of the unchanged log adds nothing: every database file
//   and the last-line file stay byte for byte as they were.
// When the input has an appended part, it is appended to the log and the
// same properties hold for the import of the longer log.
//
// Run-time errors: the import only reads files that are written just before
// it (configuration, log, exclusion list) and appends to files of a folder
// that exists, so no log can make it fail. A run-time error is therefore a
// finding, unless the scratch directory itself has stopped taking files or
// the disk is nearly full (judgeRunError), when the input is passed over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "import/log_import.h"
#include "platform/run_error.h"

namespace {

using namespace tallix;
using namespace tallix::fuzz;

const std::string kTarget = "fuzz_log_import";
const std::string kLog = "activity.log";
const std::string kLastLine = "lastline.log";

struct DatabaseFile {
  const char* path;
  std::size_t width;  // the record's width with a security level of ten
};

constexpr std::array<DatabaseFile, 5> kDatabase{{{"data/calls.tlx", 52},
                                                 {"data/messages.tlx", 47},
                                                 {"data/download.tlx", 78},
                                                 {"data/upload.tlx", 74},
                                                 {"data/doors.tlx", 48}}};
constexpr std::size_t kLongestLevelGain = 10;

struct Snapshot {
  std::array<std::string, kDatabase.size()> database;
  std::string lastLine;
};

Snapshot takeSnapshot() {
  Snapshot snapshot;
  for (std::size_t i = 0; i < kDatabase.size(); ++i) snapshot.database[i] = readFile(kDatabase[i].path);
  snapshot.lastLine = readFile(kLastLine);
  return snapshot;
}


void checkRecordWidths(const std::string& during) {
  for (const DatabaseFile& file : kDatabase) {
    const std::vector<std::string> lines = writtenLines(kTarget, file.path, readFile(file.path));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.size() < file.width || line.size() > file.width + kLongestLevelGain ||
          line.find_first_of("\r\n\x1A") != std::string::npos)
        fail(kTarget, std::string(file.path) + " line " + std::to_string(i + 1) + " after " + during +
                          " has " + std::to_string(line.size()) + " characters, not " +
                          std::to_string(file.width) + " to " +
                          std::to_string(file.width + kLongestLevelGain) + ": \"" + visible(line) + "\"");
    }
  }
}

void checkNothingAdded(const Snapshot& before, const std::string& during) {
  const Snapshot after = takeSnapshot();
  for (std::size_t i = 0; i < kDatabase.size(); ++i) {
    if (after.database[i] == before.database[i]) continue;
    const std::string& old = before.database[i];
    const std::string& now = after.database[i];
    std::string added = now.size() > old.size() && now.compare(0, old.size(), old) == 0
                            ? "added \"" + visible(now.substr(old.size())) + "\""
                            : "rewritten as \"" + visible(now) + "\"";
    fail(kTarget, std::string(kDatabase[i].path) + " changed by " + during + ": " + added);
  }
  if (after.lastLine != before.lastLine)
    fail(kTarget, kLastLine + " changed by " + during + " from \"" + visible(before.lastLine) + "\" to \"" +
                      visible(after.lastLine) + "\"");
}

// Runs the import; false when it failed for a reason outside the code, or
// refused a log whose calls are all of the other format, which must leave
// every file as it was.
bool importLog(const std::string& version, const std::string& during) {
  const Snapshot before = takeSnapshot();
  try {
    runLogImport("tallix.cfg", version);
    return true;
  } catch (const RunError& error) {
    if (error.usage) {
      checkNothingAdded(before, "the refused " + during);
      return false;
    }
    judgeRunError(kTarget, during, error);
    return false;
  }
}

// Imports the log as it stands, checks the records, imports it again and
// checks that nothing was added.
bool importTwice(const std::string& version, const std::string& which) {
  if (!importLog(version, "the first import of the " + which)) return false;
  checkRecordWidths("the first import of the " + which);
  const Snapshot imported = takeSnapshot();
  if (!importLog(version, "the second import of the " + which)) return false;
  checkNothingAdded(imported, "the second import of the unchanged " + which);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  prepareFuzzer(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string version = (data[0] & 1) == 0 ? "255" : "355";
  const std::vector<std::string> parts = splitParts(data + 1, size - 1);

  const ScratchInput scratch;
  makeFolder("data");
  writeFile("tallix.cfg", scratchConfiguration(kLog));
  if (parts.size() > 2) writeFile("data/exclude.net", parts[2]);
  writeFile(kLog, parts[0]);

  if (!importTwice(version, "log")) return 0;
  if (parts.size() > 1) {
    appendFile(kLog, parts[1]);
    importTwice(version, "grown log");
  }
  return 0;
}
