#include "maintenance/reorganize.h"

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/database_files.h"
#include "shared/database_lock.h"
#include "shared/dates.h"
#include "shared/import_journal.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// The order the files are rewritten in, and what the summary calls one of
// each file's records.
struct ReorganizedFile {
  DatabaseFileKind file;
  const char* record;
};
constexpr ReorganizedFile kReorganizeOrder[] = {{DatabaseFileKind::calls, "call"},
                                                {DatabaseFileKind::messages, "message"},
                                                {DatabaseFileKind::downloads, "download"},
                                                {DatabaseFileKind::uploads, "upload"},
                                                {DatabaseFileKind::doors, "door run"}};
constexpr const char* kTemporaryExtension = ".tl1";

// The records of one file: those read and those kept. A file that does not
// exist has 0 of 0.
struct KeptCount {
  std::uint64_t kept = 0;
  std::uint64_t read = 0;
};

// Streams `path` into `temporary`, keeping a line when it is not older than
// the cut-off and differs from the last line kept; a dropped line leaves
// the last kept line as it was.
KeptCount copyKeptLines(TextReader& database, TextWriter& temporary, const std::string& cutOff) {
  KeptCount count;
  std::string line;
  std::string lastKept;
  while (database.readLine(line, kRecordLineWidth)) {
    ++count.read;
    if (line == lastKept || !inPeriod(line, cutOff)) continue;
    temporary.writeLine(line);
    lastKept = line;
    ++count.kept;
  }
  return count;
}

KeptCount reorganizeFile(const std::string& path, const std::string& temporaryPath, const std::string& cutOff) {
  // A database file that is not there is left absent; one that is there but
  // cannot be read is an error.
  if (!fileExists(path)) return {};
  TextReader database = TextReader::open(path);
  // Until the copy is complete and takes the database file's place, the
  // database file is untouched; a failure removes the half-written copy.
  TextWriter temporary = TextWriter::replace(path, temporaryPath);
  const KeptCount count = copyKeptLines(database, temporary, cutOff);
  database.close();
  temporary.close();
  return count;
}

// "kept 120 of 130 calls": the record's name agrees with the number of
// records the file held, as in "kept 0 of 1 call" and "kept 1 of 2 calls".
std::string keptOf(const KeptCount& count, std::string_view record) {
  return std::to_string(count.kept) + " of " + counted(count.read, record);
}

}  // namespace

std::optional<std::string> cutOffRefusal(const ReportPeriod& period, std::string_view hostToday) {
  if (const std::optional<std::string> mistake = periodMistake(period))
    return *mistake + "; nothing is reorganized (give a date MM/DD/YY, a number of days or M)";
  if (!period.startDate.empty() && compareDates(period.startDate, toStoredDate(hostToday)) > 0)
    return period.startDate + " is after today, " + std::string(hostToday) + "; nothing is reorganized";
  return std::nullopt;
}

void reorganizeDatabase(const std::string& configFileName, const ReportPeriod& period) {
  // The shell refused by the date it read at start-up; the host's date now
  // is never earlier.
  if (const std::optional<std::string> refusal = cutOffRefusal(period, readToday())) failUsage(*refusal);
  consoleWriteLine("clearing old and duplicate records...");
  const Configuration configuration = readConfiguration(configFileName);
  writeRefusedDateLine(period);
  const std::string& cutOff = period.startDate;
  const FileLock lock = lockDatabase(configuration);
  // A half import must be cut away before the files are rewritten: the
  // journal's lengths would mean nothing afterwards.
  recoverInterruptedImport(configuration, nullptr);
  // What the job did, in one line after its last file, for the sysop's
  // log of the nightly run.
  std::string summary = "kept";
  const char* separator = " ";
  for (const ReorganizedFile& reorganized : kReorganizeOrder) {
    // Both names are kept whole: cut to 100 characters under a long data
    // path, the temporary name would be the database file itself, and
    // creating it would empty that file.
    const std::string base = dataFilePath(configuration, databaseBaseName(reorganized.file));
    const KeptCount count = reorganizeFile(base + kDatabaseExtension, base + kTemporaryExtension, cutOff);
    summary += separator + keptOf(count, reorganized.record);
    separator = ", ";
  }
  consoleWriteLine(summary);
}

}  // namespace tallix
