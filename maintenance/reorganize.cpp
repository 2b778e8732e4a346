#include "maintenance/reorganize.h"

#include <optional>

#include "platform/console.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/dates.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr const char* kBaseNames[] = {"calls", "messages", "download", "upload", "doors"};

// Streams `path` into `temporary`, keeping a line when it is not older than
// the cut-off and differs from the last line kept; a dropped line leaves
// the last kept line as it was.
void copyKeptLines(TextReader& database, TextWriter& temporary, const std::string& cutOff) {
  std::string line;
  std::string lastKept;
  while (database.readLine(line, kRecordLineWidth)) {
    if (line == lastKept || !inPeriod(line, cutOff)) continue;
    temporary.writeLine(line);
    lastKept = line;
  }
}

void reorganizeFile(const std::string& path, const std::string& temporaryPath, const std::string& cutOff) {
  // A database file that is not there is left absent; one that is there but
  // cannot be read is an error.
  if (!fileExists(path)) return;
  TextReader database = TextReader::open(path);
  std::optional<TextWriter> temporary;
  try {
    temporary = TextWriter::create(temporaryPath);
    copyKeptLines(database, *temporary, cutOff);
    database.close();
    temporary->close();
    renameFile(temporaryPath, path);
  } catch (...) {
    // The database file is untouched; a half-written copy is of no use.
    if (temporary) {
      temporary.reset();
      try {
        deleteFile(temporaryPath);
      } catch (const RunError&) {
        // The error that stopped the job is the one to report.
      }
    }
    throw;
  }
}

}  // namespace

void reorganizeDatabase(const std::string& configFileName, const std::string& periodText) {
  consoleWriteLine("clearing old and duplicate records...");
  const Configuration configuration = readConfiguration(configFileName);
  resolvePeriod(periodText);
  const std::string cutOff = reportPeriod().startDate;
  for (const char* baseName : kBaseNames) {
    // Both names are kept whole: cut to 100 characters under a long data
    // path, the temporary name would be the database file itself, and
    // creating it would empty that file.
    const std::string base = configuration.dataPath + baseName;
    reorganizeFile(base + ".tlx", base + ".tl1", cutOff);
  }
}

}  // namespace tallix
