#include "maintenance/reorganize.h"

#include "platform/console.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/database_files.h"
#include "shared/dates.h"
#include "shared/import_journal.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// The order the files are rewritten in.
constexpr DatabaseFileKind kReorganizeOrder[] = {DatabaseFileKind::calls, DatabaseFileKind::messages,
                                                 DatabaseFileKind::downloads, DatabaseFileKind::uploads,
                                                 DatabaseFileKind::doors};
constexpr const char* kTemporaryExtension = ".tl1";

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
  // Until the copy is complete and takes the database file's place, the
  // database file is untouched; a failure removes the half-written copy.
  TextWriter temporary = TextWriter::replace(path, temporaryPath);
  copyKeptLines(database, temporary, cutOff);
  database.close();
  temporary.close();
}

}  // namespace

std::optional<std::string> cutOffRefusal(const ReportPeriod& period) {
  const std::optional<std::string> mistake = periodMistake(period);
  if (!mistake) return std::nullopt;
  return *mistake + "; nothing is reorganized (give a date MM/DD/YY, a number of days or M)";
}

void reorganizeDatabase(const std::string& configFileName, const ReportPeriod& period) {
  if (const std::optional<std::string> refusal = cutOffRefusal(period)) failUsage(*refusal);
  consoleWriteLine("clearing old and duplicate records...");
  const Configuration configuration = readConfiguration(configFileName);
  writeRefusedDateLine(period);
  const std::string& cutOff = period.startDate;
  const FileLock lock = lockDatabase(configuration);
  // A half import must be cut away before the files are rewritten: the
  // journal's lengths would mean nothing afterwards.
  recoverInterruptedImport(configuration);
  for (DatabaseFileKind file : kReorganizeOrder) {
    // Both names are kept whole: cut to 100 characters under a long data
    // path, the temporary name would be the database file itself, and
    // creating it would empty that file.
    const std::string base = dataFilePath(configuration, databaseBaseName(file));
    reorganizeFile(base + kDatabaseExtension, base + kTemporaryExtension, cutOff);
  }
}

}  // namespace tallix
