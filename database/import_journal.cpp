#include "database/import_journal.h"

#include <algorithm>
#include <charconv>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/host.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "database/board_id.h"
#include "shared/dates.h"

namespace tallix {
namespace {

constexpr std::string_view kHeading = "tallix import journal";
constexpr std::string_view kUnfinishedHeading = "unfinished import";
constexpr std::string_view kCommittedHeading = "committed import";
constexpr std::string_view kReorganizeHeading = "committed reorganize";
constexpr std::string_view kNewCopyKey = "new ";
constexpr std::string_view kEndKey = "end ";
constexpr std::string_view kLineEnd = "\r\n";
// A journal holds a few lines for each log that writes the database; one
// far longer is no journal tallix wrote.
constexpr std::size_t kMostJournalBytes = 1 << 16;
// The last-line file is read in a line of this width.
constexpr std::size_t kStampLineWidth = 20;

// CRC-32 (the polynomial of zip and PNG): a cut or a changed byte anywhere
// gives another sum.
constexpr std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::string checksumOf(std::string_view bytes) {
  static constexpr std::array<std::uint32_t, 256> kTable = crcTable();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) crc = kTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  crc ^= 0xFFFFFFFFu;
  std::string text(8, '0');
  for (std::size_t i = 8; i-- > 0; crc >>= 4) text[i] = "0123456789abcdef"[crc & 0xF];
  return text;
}

void addLine(std::string& text, std::string_view key, std::string_view value) {
  text += key;
  if (!key.empty() && !value.empty()) text += ' ';
  text += value;
  text += kLineEnd;
}

// The journal's lines in order, each taken once by the parser below.
class JournalLines {
 public:
  explicit JournalLines(std::string_view text) : text_(text) {}
  bool atEnd() const { return text_.empty(); }
  // The next line, which must be whole (ended by CR LF).
  std::optional<std::string_view> next() {
    const std::size_t end = text_.find(kLineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text_.substr(0, end);
    text_.remove_prefix(end + kLineEnd.size());
    return line;
  }
  // Whether the next line begins with `key`, taking nothing.
  bool nextIs(std::string_view key) const { return text_.starts_with(key); }
  // The value of the next line when it begins with `key` and a blank (the
  // value may be empty, and then the blank is missing too).
  std::optional<std::string> value(std::string_view key) {
    const std::optional<std::string_view> line = next();
    if (!line || !line->starts_with(key)) return std::nullopt;
    std::string_view rest = line->substr(key.size());
    if (rest.empty()) return std::string();
    if (rest.front() != ' ') return std::nullopt;
    return std::string(rest.substr(1));
  }

 private:
  std::string_view text_;
};

std::optional<std::uint64_t> parseLength(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* end = text.data() + text.size();
  std::uint64_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The log's path and its last-line file's name. A journal of tallix 1.0.0
// named the log by its first call's stamp ("log"), which no longer counts,
// and its unfinished import named no last-line file.
std::optional<LogOfImport> parseLog(JournalLines& lines) {
  if (lines.nextIs("log ") || lines.nextIs("log\r\n")) lines.next();
  std::optional<std::string> path = lines.value("path");
  if (!path) return std::nullopt;
  std::optional<std::string> lastLine = std::string();
  if (lines.nextIs("lastline")) lastLine = lines.value("lastline");
  if (!lastLine) return std::nullopt;
  return LogOfImport{*path, *lastLine};
}

std::optional<UnfinishedImport> parseUnfinished(JournalLines& lines) {
  UnfinishedImport unfinished;
  std::optional<LogOfImport> log = parseLog(lines);
  std::optional<std::string> from = log ? lines.value("from") : std::nullopt;
  if (!from) return std::nullopt;
  unfinished.log = *log;
  unfinished.oldStamp = *from;
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    const std::optional<std::string> text = lines.value("length " + databaseFileName(file));
    const std::optional<std::uint64_t> length = text ? parseLength(*text) : std::nullopt;
    if (!length) return std::nullopt;
    unfinished.lengths[indexOf(file)] = *length;
  }
  return unfinished;
}

std::optional<CommittedImport> parseCommitted(JournalLines& lines) {
  std::optional<LogOfImport> log = parseLog(lines);
  std::optional<std::string> from = log ? lines.value("from") : std::nullopt;
  std::optional<std::string> stamp = from ? lines.value("stamp") : std::nullopt;
  if (!stamp) return std::nullopt;
  return CommittedImport{*log, *from, *stamp};
}

// Each file's line, in order: its new copy's length, or no value when the
// reorganize made none.
std::optional<CommittedReorganize> parseReorganize(JournalLines& lines) {
  CommittedReorganize reorganize;
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    const std::optional<std::string> length = lines.value(std::string(kNewCopyKey) + reorganizedCopyName(file));
    if (!length) return std::nullopt;
    if (length->empty()) continue;
    reorganize.newLengths[indexOf(file)] = parseLength(*length);
    if (!reorganize.newLengths[indexOf(file)]) return std::nullopt;
  }
  return reorganize;
}

// A refusal: nothing is cut or changed, and the line says what to do.
[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
  failRun(kDiskReadError, "use the import journal", path,
          reason + "; nothing was changed: remove the journal if it is not this board's, or else take "
                   "the unfinished import out of the database files by hand first (README, Reliability)");
}

std::string lengthsText(std::uint64_t length) { return std::to_string(length) + " bytes"; }

// The checks of an unfinished import's lengths against the files as they
// are: only appends can have followed them.
void checkLengths(const std::string& path, const UnfinishedImport& unfinished,
                  const std::array<std::string, kDatabaseFiles>& databasePaths) {
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    const std::string& databasePath = databasePaths[indexOf(file)];
    const std::uint64_t recorded = unfinished.lengths[indexOf(file)];
    const std::uint64_t size = fileSize(databasePath).value_or(0);
    if (size < recorded)
      refuse(path, databasePath + " holds " + lengthsText(size) + ", fewer than the " + lengthsText(recorded) +
                       " recorded: the journal is not this board's, or the file was changed since");
    if (!endsLineAt(databasePath, recorded))
      refuse(path, "the " + lengthsText(recorded) + " recorded for " + databasePath +
                       " end inside a line: the file was changed since");
  }
}

// The new copies of a committed reorganize that are still there must be
// as long as recorded: a copy written before its commit is never changed.
void checkNewCopies(const std::string& path, const std::string& dataPath, const CommittedReorganize& reorganize,
                    const std::array<std::string, kDatabaseFiles>& databasePaths) {
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    const std::optional<std::uint64_t> recorded = reorganize.newLengths[indexOf(file)];
    if (!recorded) continue;
    const std::string copy = newCopyPath(dataPath, databasePaths, file);
    const std::optional<std::uintmax_t> size = fileSize(copy);
    if (size && *size != *recorded)
      refuse(path, "the reorganized " + copy + " holds " + lengthsText(*size) + ", not the " +
                       lengthsText(*recorded) + " recorded: the file was changed since");
  }
}

// Cuts every file back to its recorded length, each cut synced.
void cutBack(const std::string& path, const UnfinishedImport& unfinished,
             const std::array<std::string, kDatabaseFiles>& databasePaths) {
  bool cut = false;
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    const std::string& databasePath = databasePaths[indexOf(file)];
    const std::uint64_t recorded = unfinished.lengths[indexOf(file)];
    const std::optional<std::uintmax_t> size = fileSize(databasePath);
    if (!size || *size == recorded) continue;
    truncateFile(databasePath, recorded);
    warn("an interrupted import was rolled back: " + databasePath + " cut back from " + std::to_string(*size) +
         " to " + std::to_string(recorded) + " bytes");
    cut = true;
  }
  if (!cut) warn("an interrupted import had written nothing; " + path + " cleared");
}

std::string shownLog(const LogOfImport& log) { return log.path.empty() ? "a log" : "the log " + log.path; }

// The log and the last-line file as a line names them: "the log
// activity.355 (lastline.355)".
std::string shownLogAndLastLine(const LogOfImport& log) {
  return shownLog(log) + (log.lastLineName.empty() ? "" : " (" + log.lastLineName + ")");
}

// Whether the journal's import read the log the importing run reads, into
// the same last-line file; a journal of 1.0.0 names no last-line file, and
// its log path alone is compared.
bool sameLog(const LogOfImport& journaled, const ImportingLog& importing) {
  return journaled.path == importing.log.path &&
         (journaled.lastLineName.empty() || journaled.lastLineName == importing.log.lastLineName);
}

// Puts a committed import's stamp into the last-line file of an import of
// its log. A stamp already newer stays: the last-line file never goes back.
void complete(const std::string& path, const CommittedImport& committed, const std::string& lastLinePath) {
  if (compareDates(readStampFile(lastLinePath), committed.stamp, kStampWidth) >= 0) return;
  writeStampFile(lastLinePath, committed.stamp);
  warn(path + ": the import of " + shownLog(committed.log) + " was complete but had not stored its stamp: " +
       committed.stamp + " put into " + lastLinePath);
}

}  // namespace

std::string journalPath(const std::string& dataPath) { return dataPath + kJournalName; }

std::string journalText(const ImportJournal& journal) {
  std::string text;
  addLine(text, kHeading, "");
  addLine(text, "board", journal.boardId);
  if (journal.unfinished) {
    const UnfinishedImport& unfinished = *journal.unfinished;
    addLine(text, kUnfinishedHeading, "");
    addLine(text, "path", unfinished.log.path);
    addLine(text, "lastline", unfinished.log.lastLineName);
    addLine(text, "from", unfinished.oldStamp);
    for (DatabaseFileKind file : kAllDatabaseFiles)
      addLine(text, "length " + databaseFileName(file), std::to_string(unfinished.lengths[indexOf(file)]));
  }
  for (const CommittedImport& committed : journal.committed) {
    addLine(text, kCommittedHeading, "");
    addLine(text, "path", committed.log.path);
    addLine(text, "lastline", committed.log.lastLineName);
    addLine(text, "from", committed.oldStamp);
    addLine(text, "stamp", committed.stamp);
  }
  if (journal.reorganize) {
    addLine(text, kReorganizeHeading, "");
    for (DatabaseFileKind file : kAllDatabaseFiles) {
      const std::optional<std::uint64_t> length = journal.reorganize->newLengths[indexOf(file)];
      addLine(text, std::string(kNewCopyKey) + reorganizedCopyName(file), length ? std::to_string(*length) : "");
    }
  }
  const std::string sum = checksumOf(text);
  text += kEndKey;
  text += sum;
  text += kLineEnd;
  return text;
}

std::optional<ImportJournal> parseJournalText(std::string_view text, std::string& problem) {
  // The end mark stands alone on the last line: a journal cut anywhere has
  // none, or the wrong sum.
  const std::size_t end = text.rfind(kEndKey);
  const bool marked = end != std::string_view::npos && (end == 0 || text.substr(0, end).ends_with(kLineEnd)) &&
                      text.substr(end) == std::string(kEndKey) + checksumOf(text.substr(0, end)) + std::string(kLineEnd);
  if (!marked) {
    problem = "it has no end mark or its checksum does not match: it was cut short or changed";
    return std::nullopt;
  }
  JournalLines lines(text.substr(0, end));
  ImportJournal journal;
  const std::optional<std::string_view> heading = lines.next();
  const std::optional<std::string> board = heading && *heading == kHeading ? lines.value("board") : std::nullopt;
  problem = "it is not an import journal that tallix writes";
  if (!board) return std::nullopt;
  journal.boardId = *board;
  while (!lines.atEnd()) {
    const std::optional<std::string_view> section = lines.next();
    if (section && *section == kUnfinishedHeading && !journal.unfinished && journal.committed.empty()) {
      journal.unfinished = parseUnfinished(lines);
      if (!journal.unfinished) return std::nullopt;
    } else if (section && *section == kReorganizeHeading && !journal.unfinished && !journal.reorganize) {
      journal.reorganize = parseReorganize(lines);
      if (!journal.reorganize) return std::nullopt;
    } else if (section && *section == kCommittedHeading && !journal.reorganize) {
      std::optional<CommittedImport> committed = parseCommitted(lines);
      if (!committed) return std::nullopt;
      journal.committed.push_back(std::move(*committed));
    } else {
      return std::nullopt;
    }
  }
  problem.clear();
  return journal;
}

std::optional<ImportJournal> readImportJournal(const std::string& dataPath,
                                               const std::array<std::string, kDatabaseFiles>& databasePaths) {
  const std::string path = journalPath(dataPath);
  refuseLinkAt(path, "read the import journal");
  if (fileKind(path) == FileKind::kMissing) return std::nullopt;
  const std::optional<std::string> bytes = readFileBytes(path, kMostJournalBytes);
  if (!bytes) refuse(path, "it is far longer than any journal tallix writes");
  std::string problem;
  std::optional<ImportJournal> journal = parseJournalText(*bytes, problem);
  if (!journal) refuse(path, problem);
  const std::optional<std::string> board = readBoardId(dataPath);
  if (!board)
    refuse(path, "this board has no id (" + std::string(kBoardIdName) +
                     " beside it): the journal was brought here from another board, or the id was lost");
  if (*board != journal->boardId)
    refuse(path, "it is the journal of another board (its id " + journal->boardId + ", this board's " + *board + ")");
  if (journal->unfinished) checkLengths(path, *journal->unfinished, databasePaths);
  if (journal->reorganize) checkNewCopies(path, dataPath, *journal->reorganize, databasePaths);
  return journal;
}

std::string newCopyPath(const std::string& dataPath, const std::array<std::string, kDatabaseFiles>& databasePaths,
                        DatabaseFileKind file) {
  return replacementTemporaryOf(databasePaths[indexOf(file)], dataPath + reorganizedCopyName(file));
}

namespace {

std::string journalFolderOf(const Configuration& configuration) {
  return currentHost().splitPath(hostPath(journalPath(configuration.dataPath))).folder;
}

// Syncs the folder of each of `files` that is not the journal's, where a
// link at a database file put its new copy; each folder once.
void syncOtherFolders(const std::vector<std::string>& files, const std::string& journalFolder) {
  std::vector<std::string> synced = {journalFolder};
  for (const std::string& file : files) {
    const std::string folder = currentHost().splitPath(hostPath(file)).folder;
    if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
    syncFolderOf(file);
    synced.push_back(folder);
  }
}

}  // namespace

std::string commitReorganize(const Configuration& configuration, const std::vector<CommittedImport>& waiting,
                             const CommittedReorganize& reorganize) {
  const auto databasePaths = databaseFilePaths(configuration);
  std::vector<std::string> copies;
  for (DatabaseFileKind file : kAllDatabaseFiles)
    if (reorganize.newLengths[indexOf(file)]) copies.push_back(newCopyPath(configuration.dataPath, databasePaths, file));
  syncOtherFolders(copies, journalFolderOf(configuration));
  const std::string boardId = boardIdOrNew(configuration.dataPath);
  writeImportJournal(configuration.dataPath, ImportJournal{boardId, std::nullopt, waiting, reorganize});
  return boardId;
}

void putReorganizedFilesInPlace(const Configuration& configuration, const CommittedReorganize& reorganize) {
  const auto databasePaths = databaseFilePaths(configuration);
  std::vector<std::string> placed;
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    if (!reorganize.newLengths[indexOf(file)]) continue;
    const std::string copy = newCopyPath(configuration.dataPath, databasePaths, file);
    // Gone: put in place before a crash.
    if (!fileExists(copy)) continue;
    putInPlace(copy, databasePaths[indexOf(file)]);
    placed.push_back(currentHost().followLinks(hostPath(databasePaths[indexOf(file)])));
  }
  // The files of the board's own folder last through a crash with the
  // journal's settling; those a link took elsewhere must before it.
  syncOtherFolders(placed, journalFolderOf(configuration));
}

void writeImportJournal(const std::string& dataPath, const ImportJournal& journal) {
  const std::string path = journalPath(dataPath);
  TextWriter file = TextWriter::replace(path, path + ".new", Links::kNoFollow);
  file.write(journalText(journal));
  file.close();
}

void settleImportJournal(const std::string& dataPath, const std::string& boardId,
                         const std::vector<CommittedImport>& waiting) {
  if (!waiting.empty()) {
    writeImportJournal(dataPath, ImportJournal{boardId, std::nullopt, waiting, std::nullopt});
    return;
  }
  const std::string path = journalPath(dataPath);
  if (fileKind(path) == FileKind::kMissing) return;
  deleteFile(path);
  // Gone for good before anything else changes: a journal that a power
  // cut brought back would speak of files as they no longer are.
  syncFolderOf(path);
}

std::vector<CommittedImport> recoverInterruptedImport(const Configuration& configuration,
                                                      const ImportingLog* importing) {
  const std::string path = journalPath(configuration.dataPath);
  const auto databasePaths = databaseFilePaths(configuration);
  std::optional<ImportJournal> journal = readImportJournal(configuration.dataPath, databasePaths);
  if (!journal) return {};
  bool changed = false;
  if (journal->reorganize) {
    // Final since its commit: only the renames were left to do.
    putReorganizedFilesInPlace(configuration, *journal->reorganize);
    warn(path + ": a reorganize was committed but had not put its new files in place; put in place now");
    changed = true;
  }
  if (journal->unfinished) {
    // The import of the same log into the same last-line file knows one
    // thing more: its last-line file holds the stamp the unfinished import
    // started from, as nothing moves it before a commit. Another stamp there
    // means a journal older than the last import (brought back from a
    // backup), or the folder of another import.
    const UnfinishedImport& unfinished = *journal->unfinished;
    if (importing != nullptr && sameLog(unfinished.log, *importing) && fileExists(importing->lastLinePath)) {
      const std::string stamp = readStampFile(importing->lastLinePath);
      if (stamp != unfinished.oldStamp)
        refuse(path, "it records an import of " + shownLogAndLastLine(unfinished.log) +
                         " that started after the stamp \"" + unfinished.oldStamp + "\", but " +
                         importing->lastLinePath + " holds \"" + stamp +
                         "\": the journal is older than the last import, or this is not that import's folder");
    }
    cutBack(path, *journal->unfinished, databasePaths);
    changed = true;
  }
  std::vector<CommittedImport> waiting;
  for (const CommittedImport& committed : journal->committed) {
    const std::string waits = path + ": the import of " + shownLog(committed.log) +
                              " was complete but had not stored its stamp " + committed.stamp;
    if (importing == nullptr || !sameLog(committed.log, *importing)) {
      // A job of another log says which log this import waits for; any
      // other job, only that it waits.
      const std::string other = importing == nullptr ? ""
                                                     : ", and this import reads " + importing->log.path + " into " +
                                                           importing->log.lastLineName;
      warn(waits + " in its " + (committed.log.lastLineName.empty() ? "last-line file" : committed.log.lastLineName) +
           other + "; left for the next import of that log");
      waiting.push_back(committed);
      continue;
    }
    // The same log into the same last-line file: this run's when the file
    // here holds the stamp that import started from (then stored now) or
    // the one it committed (stored before a crash). A missing file holds
    // the empty stamp: it is the folder of an import of a log new to the
    // board, and any other folder's when the import resumed after a stamp.
    const bool here = fileExists(importing->lastLinePath);
    const std::string stampHere = readStampFile(importing->lastLinePath);
    if (stampHere == committed.oldStamp) {
      complete(path, committed, importing->lastLinePath);
    } else if (stampHere != committed.stamp) {
      warn(waits + ", and " + importing->lastLinePath +
           (here ? " holds \"" + stampHere + "\", neither the stamp it started from nor the one it stored; left "
                   "for the import whose last-line file holds one of them"
                 : " is not in this folder; left for an import from the folder of its last-line file"));
      waiting.push_back(committed);
      continue;
    }
    changed = true;
  }
  if (changed) settleImportJournal(configuration.dataPath, journal->boardId, waiting);
  return waiting;
}

std::string lastLineFileName(const std::string& logPath) {
  const std::size_t tail = std::min<std::size_t>(3, logPath.size());
  return "lastline." + logPath.substr(logPath.size() - tail);
}

std::string readStampFile(const std::string& path) {
  std::string stamp;
  if (!fileExists(path)) return stamp;
  TextReader file = TextReader::open(path);
  file.readLine(stamp, kStampLineWidth);
  file.close();
  return stamp;
}

void writeStampFile(const std::string& path, const std::string& stamp) {
  TextWriter file = TextWriter::replace(path, path + ".new");
  file.writeLine(stamp);
  file.close();
}

}  // namespace tallix
