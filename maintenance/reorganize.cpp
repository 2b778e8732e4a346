#include "maintenance/reorganize.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "database/database_lock.h"
#include "database/records.h"
#include "database/transaction.h"
#include "platform/console.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/database_files.h"
#include "shared/dates.h"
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

// Streams `database` into its new copy, keeping a line when it is not older
// than the cut-off and differs from the last line kept; a dropped line
// leaves the last kept line as it was.
KeptCount copyKeptLines(TextReader& database, TextWriter& copy, const std::string& cutOff) {
  KeptCount count;
  std::string line;
  std::string lastKept;
  while (database.readLine(line, kRecordLineWidth)) {
    ++count.read;
    if (line == lastKept || !inPeriod(line, cutOff)) continue;
    copy.writeLine(line);
    lastKept = line;
    ++count.kept;
  }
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
  // A half import is cut away before the files are rewritten: the
  // journal's lengths would mean nothing afterwards. The committed imports
  // of other logs that wait are carried through the commit.
  Transaction transaction(configuration, nullptr);
  // What the job did, in one line after its last file, for the sysop's
  // log of the nightly run.
  std::string summary = "kept";
  const char* separator = " ";
  // One transaction across the five files: every new copy is written, then
  // the commit makes them final, and only then does each take its file's
  // place.
  try {
    for (const ReorganizedFile& reorganized : kReorganizeOrder) {
      // A database file that is not there is left absent; one that is there
      // but cannot be read is an error.
      const std::string& path = databasePath(configuration, reorganized.file);
      KeptCount count;
      if (fileExists(path)) {
        TextReader database = TextReader::open(path);
        count = copyKeptLines(database, transaction.replace(reorganized.file), cutOff);
        database.close();
      }
      summary += separator + keptOf(count, reorganized.record);
      separator = ", ";
    }
    transaction.commit();
  } catch (RunError& error) {
    transaction.rollBack(&error);
    throw;
  }
  consoleWriteLine(summary);
}

}  // namespace tallix
