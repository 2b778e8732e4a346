/*
 * Keeps a text journal of an import so that a half-written one can be undone by a later run. The
 * journal is plain lines in a fixed order: heading, old stamp, last-line file, then one length for
 * each database file; writing and recovery both rely on that order. Recovery reads the whole
 * journal before it touches a database file, then lets the stamp now in the last-line file decide
 * between cutting the files back and only tidying up.
 */
#include "shared/import_journal.h"

#include <charconv>
#include <vector>

#include "platform/console.h"
#include "platform/run_error.h"
#include "platform/text_file.h"

namespace tallix {
namespace {

constexpr const char* kJournalName = "tallix.jnl";
constexpr const char* kLockName = "tallix.lck";
constexpr const char* kJournalHeading = "tallix import journal";
constexpr std::size_t kStampWidth = 20;
constexpr std::size_t kJournalLineWidth = 4096;

std::string journalPath(const Configuration& configuration) {
  return dataFilePath(configuration, kJournalName);
}

[[noreturn]] void failUnreadable(const std::string& path, const std::string& reason) {
  failRun(kDiskReadError, "recover from the journal", path,
          reason + "; the database may hold an unfinished import: check it, then remove the journal");
}

// Digits must fill the whole text: from_chars skips no blanks and takes no sign for an unsigned
// value, so " 12", "-1", "12x" and a number too large end the run instead of becoming a wrong
// length to cut to.
std::uintmax_t readLength(const std::string& path, const std::string& text) {
  std::uintmax_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) failUnreadable(path, "\"" + text + "\" is not a length");
  return value;
}

}  // namespace

FileLock lockDatabase(const Configuration& configuration) {
  return FileLock::acquire(dataFilePath(configuration, kLockName),
                           "the database is in use by another import or reorganize");
}

std::string readStampFile(const std::string& path) {
  std::string stamp;
  if (!fileExists(path)) return stamp;
  TextReader file = TextReader::open(path);
  file.readLine(stamp, kStampWidth);
  file.close();
  return stamp;
}

void writeImportJournal(const Configuration& configuration, const ImportJournal& journal) {
  const std::string path = journalPath(configuration);
  TextWriter file = TextWriter::replace(path, path + ".new");
  file.writeLine(kJournalHeading);
  file.writeLine(journal.oldStamp);
  file.writeLine(journal.lastLineFile);
  for (std::uintmax_t length : journal.lengths) file.writeLine(std::to_string(length));
  file.close();
}

void removeImportJournal(const Configuration& configuration) {
  const std::string path = journalPath(configuration);
  if (fileExists(path)) deleteFile(path);
}

void recoverInterruptedImport(const Configuration& configuration) {
  const std::string path = journalPath(configuration);
  if (!fileExists(path)) return;
  std::vector<std::string> lines;
  {
    TextReader file = TextReader::open(path);
    std::string line;
    while (lines.size() < 3 + kDatabaseFiles && file.readLine(line, kJournalLineWidth)) lines.push_back(line);
    file.close();
  }
  if (lines.size() != 3 + kDatabaseFiles || lines[0] != kJournalHeading)
    failUnreadable(path, "not a journal of an import");
  ImportJournal journal;
  journal.oldStamp = lines[1];
  journal.lastLineFile = lines[2];
  // Every length is read before the first cut, so a damaged one ends the run with the files
  // untouched.
  for (std::size_t i = 0; i < kDatabaseFiles; ++i) journal.lengths[i] = readLength(path, lines[3 + i]);

  // A missing last-line file reads as the empty stamp, so a first import that never wrote one
  // still matches and is rolled back.
  if (readStampFile(journal.lastLineFile) != journal.oldStamp) {
    // The stamp moved only after every record was on the disk: the import
    // was complete.
    warn("an import ended before deleting its journal " + path +
                         "; its calls are all in the database");
  } else {
    const auto paths = databaseFilePaths(configuration);
    bool cut = false;
    for (std::size_t i = 0; i < kDatabaseFiles; ++i) {
      const auto length = fileSize(paths[i]);
      // Only a file that grew is cut: 1000 bytes against a recorded 800 goes back to 800. A
      // repeated recovery finds 800 against 800 and skips it.
      if (!length || *length <= journal.lengths[i]) continue;
      truncateFile(paths[i], journal.lengths[i]);
      warn("an interrupted import was rolled back: " + paths[i] + " cut back from " +
                           std::to_string(*length) + " to " + std::to_string(journal.lengths[i]) +
                           " bytes");
      cut = true;
    }
    if (!cut) warn("an interrupted import had written nothing; " + path + " removed");
  }
  // Comes last, so that a crash during the cuts leaves the journal and the next recovery repeats
  // them.
  deleteFile(path);
}

}  // namespace tallix
