#include "maintenance/reorganize.h"

#include <cstdint>
#include <optional>
#include <vector>
#include <string_view>

#include "platform/console.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/database_files.h"
#include "database/database_lock.h"
#include "shared/dates.h"
#include "database/import_journal.h"
#include "database/records.h"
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

// One file's part of the transaction: its new copy, written and synced
// beside it, its length, and the records counted. A file that does not
// exist has none.
struct NewCopy {
  KeptCount count;
  std::optional<std::uint64_t> length;
};

NewCopy writeNewCopy(const std::string& path, const std::string& temporaryPath, const std::string& cutOff) {
  // A database file that is not there is left absent; one that is there but
  // cannot be read is an error.
  if (!fileExists(path)) return {};
  TextReader database = TextReader::open(path);
  // The database file stays untouched until the commit; a failure removes
  // the half-written copy.
  TextWriter temporary = TextWriter::replace(path, temporaryPath);
  NewCopy copy;
  copy.count = copyKeptLines(database, temporary, cutOff);
  database.close();
  temporary.closeKeepingTemporary();
  copy.length = fileSize(replacementTemporaryOf(path, temporaryPath)).value_or(0);
  return copy;
}

// A failure before the commit leaves the old files, and no new copy.
void removeNewCopies(const Configuration& configuration, const CommittedReorganize& written) {
  const auto databasePaths = databaseFilePaths(configuration);
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    if (!written.newLengths[indexOf(file)]) continue;
    try {
      deleteFile(newCopyPath(configuration.dataPath, databasePaths, file));
    } catch (const RunError&) {
      // A copy left before the commit is never read, and the next
      // reorganize writes it anew.
    }
  }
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
  // journal's lengths would mean nothing afterwards. The committed imports
  // of other logs that wait are carried through the commit.
  const std::vector<CommittedImport> waiting = recoverInterruptedImport(configuration, nullptr);
  // What the job did, in one line after its last file, for the sysop's
  // log of the nightly run.
  std::string summary = "kept";
  const char* separator = " ";
  // One transaction across the five files: every new copy is written and
  // synced, then the commit makes them final, and only then does each take
  // its file's place.
  CommittedReorganize reorganize;
  bool anyCopy = false;
  try {
    for (const ReorganizedFile& reorganized : kReorganizeOrder) {
      // Both names are kept whole: cut to 100 characters under a long data
      // path, the temporary name would be the database file itself, and
      // creating it would empty that file.
      const std::string base = dataFilePath(configuration, databaseBaseName(reorganized.file));
      const NewCopy copy = writeNewCopy(base + kDatabaseExtension, base + kReorganizedExtension, cutOff);
      reorganize.newLengths[indexOf(reorganized.file)] = copy.length;
      anyCopy = anyCopy || copy.length;
      summary += separator + keptOf(copy.count, reorganized.record);
      separator = ", ";
    }
  } catch (...) {
    removeNewCopies(configuration, reorganize);
    throw;
  }
  if (anyCopy) {
    const std::string boardId = commitReorganize(configuration, waiting, reorganize);
    try {
      putReorganizedFilesInPlace(configuration, reorganize);
      settleImportJournal(configuration.dataPath, boardId, waiting);
    } catch (RunError& error) {
      error.message += "; the reorganize is committed, and the next import or reorganize puts its new files in place";
      throw;
    }
  }
  consoleWriteLine(summary);
}

}  // namespace tallix
