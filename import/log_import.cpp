#include "import/log_import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "import/exclude_list.h"
#include "import/log_lines.h"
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

constexpr std::size_t kLogLineWidth = 100;
constexpr std::size_t kStampWidth = 20;

// The log, read a line at a time as views of the reader's buffer, with room
// to hand one line back: in the 2.55 log the rate line of a download is read
// ahead, and a connect line found there is no rate line but the next line of
// the log. A view lives until the next line is read; one handed back lives
// until it is taken again, as nothing is read while it waits.
class LogLines {
 public:
  explicit LogLines(TextReader& log) : log_(log) {}
  void next(std::string_view& line) {
    if (heldBack_) {
      line = *heldBack_;
      heldBack_.reset();
      return;
    }
    if (!log_.nextLine(line, kLogLineWidth)) line = {};
  }
  void handBack(std::string_view line) { heldBack_ = line; }
  bool atEnd() { return !heldBack_ && log_.atEnd(); }

 private:
  TextReader& log_;
  std::optional<std::string_view> heldBack_;
};

bool endsBlock(std::string_view line) { return line.find(kBlockSeparator) != std::string_view::npos; }

// A database file opened for appending, with its length before the import
// so that a failed import can cut it back.
struct AppendedFile {
  std::string path;
  std::uintmax_t lengthBefore = 0;
  bool opened = false;
  std::optional<TextWriter> writer;
};

// In the order in which they are opened (kAllDatabaseFiles).
using Database = std::array<AppendedFile, kDatabaseFiles>;

void append(Database& database, DatabaseFileKind file, const std::string& record) {
  database[indexOf(file)].writer->writeLine(record);
}

// The values gathered for the call being read: its call record as it
// grows, and what the event lines of the call need besides. A new call
// starts from this cleared state, minutes included, so a call without a
// "Time Logged" line stores 0 minutes rather than the previous call's.
struct CallState {
  CallState() { record.logoffKind = "A"; }  // no logoff reported yet
  CallRecord record;  // the date in the stored form YY/MM/DD
  std::string baud;
  std::string mnp;
  bool excluded = false;
  bool doorOpen = false;
  std::string doorStart;
  std::int16_t doorNumber = 0;
};

void appendUpload(Database& database, const CallState& call, std::string_view line, LogFormat format) {
  const UploadFields fields = cutUploadLine(line, format);
  UploadRecord record;
  record.date = call.record.date;
  record.time = call.record.time;
  record.baud = call.baud;
  record.mnp = call.mnp;
  record.fileName = fields.fileName;
  record.protocol = fields.protocol;
  record.area = "1";  // the log does not say where an upload went
  record.callerName = call.record.callerName;
  record.securityLevel = call.record.securityLevel;
  append(database, DatabaseFileKind::uploads, formatRecord(record));
}

void appendDownload(Database& database, const CallState& call, const DownloadFields& fields,
                    const std::string& rate) {
  DownloadRecord record;
  record.date = call.record.date;
  record.time = call.record.time;
  record.baud = call.baud;
  record.mnp = call.mnp;
  record.cps = rate;
  record.fileName = fields.fileName;
  record.protocol = fields.protocol;
  record.area = fields.area;
  record.callerName = call.record.callerName;
  record.securityLevel = call.record.securityLevel;
  append(database, DatabaseFileKind::downloads, formatRecord(record));
}

// The transfer rate of a download line. In the 2.55 log it stands on the
// line after it, which is read here and takes the place of the download
// line: whether the block ends is then that line's to say. A connect line
// there is no rate line, and is handed back as the next line of the log.
std::string readTransferRate(LogLines& lines, std::string_view line, LogFormat format, bool& blockEnds) {
  if (format == LogFormat::bbs355) return cutTransferRate(line, format);
  std::string_view following;
  lines.next(following);
  if (isConnectLine(following)) {
    lines.handBack(following);
    return {};
  }
  blockEnds = endsBlock(following);
  return cutTransferRate(following, format);
}

void appendMessage(Database& database, const CallState& call, std::string_view line, LogFormat format) {
  MessageRecord record;
  record.date = call.record.date;
  record.time = call.record.time;
  // An area name longer than its column keeps its first characters.
  record.messageArea = bounded(cutMessageArea(line, format), messageColumns::messageArea.width);
  record.callerName = call.record.callerName;
  record.securityLevel = call.record.securityLevel;
  append(database, DatabaseFileKind::messages, formatRecord(record));
}

void appendDoor(Database& database, const CallState& call, std::string_view line) {
  DoorRecord record;
  record.date = call.record.date;
  record.time = call.doorStart;
  // Numbers are kept inside their columns, so every field of the record
  // stays where the readers take it.
  const std::int16_t minutes = doorRunMinutes(call.doorStart, cutTimeAfterAt(line));
  record.doorMinutes = std::clamp<std::int32_t>(minutes, -9, 99);
  record.doorNumber = std::clamp<std::int32_t>(call.doorNumber, -99, 999);
  record.callerName = call.record.callerName;
  record.securityLevel = call.record.securityLevel;
  append(database, DatabaseFileKind::doors, formatRecord(record));
}

void appendCall(Database& database, const CallState& call) {
  CallRecord record = call.record;
  record.minutes = std::clamp<std::int32_t>(record.minutes, -99, 999);
  append(database, DatabaseFileKind::calls, formatRecord(record));
}

// The stamp of a connect line: its date in the stored form followed by its
// connect time ("93/01/1514:02"), cut as cutConnectLine cuts them.
std::string connectStamp(std::string_view connectLine) {
  const long length = static_cast<long>(connectLine.size());
  return bounded(toStoredDate(cutAt(connectLine, length - 7, 8)) + cutAt(connectLine, 1, 5), kStampWidth);
}

// Reads the lines after a connect line up to the separator or the end of the
// log, appending each event's record as its line comes.
//
// A connect line inside the block is a line of this call, as the BBS left
// no separator before it; its stamp still counts as seen, so that no later
// run takes it for a call of its own. Without a database the call was
// imported before and its block is passed over line for line as importing
// it did; only a connect line newer than every stamp seen ends it there,
// as the first call the log gained after a block the BBS never closed.
void readCallBlock(LogLines& lines, LogFormat format, CallState& call, Database* database,
                   std::string& lastStamp) {
  std::string_view line;
  bool blockEnds = false;
  do {
    lines.next(line);
    if (isConnectLine(line)) {
      const std::string stamp = connectStamp(line);
      if (stamp > lastStamp) {
        if (database == nullptr) {
          lines.handBack(line);
          return;
        }
        lastStamp = stamp;
      }
    }
    // Taken now: reading a 2.55 rate line ahead ends this line's view.
    blockEnds = endsBlock(line);
    if (database == nullptr) {
      // A call passed over needs no event: only a 2.55 download's rate line,
      // which the download takes with it.
      if (format == LogFormat::bbs255 && line.find("downloaded") != std::string_view::npos &&
          blockLineKind(line, false) == BlockLineKind::download)
        readTransferRate(lines, line, format, blockEnds);
      continue;
    }
    switch (blockLineKind(line, call.doorOpen)) {
      case BlockLineKind::mnpNo:
        call.mnp = "N";
        break;
      case BlockLineKind::mnpYes:
        call.mnp = "Y";
        break;
      case BlockLineKind::upload:
        appendUpload(*database, call, line, format);
        break;
      case BlockLineKind::download: {
        const DownloadFields fields = cutDownloadLine(line, format);
        const std::string rate = readTransferRate(lines, line, format, blockEnds);
        appendDownload(*database, call, fields, rate);
        break;
      }
      case BlockLineKind::timeLogged: {
        const TimeLoggedFields fields = cutTimeLoggedLine(line);
        call.record.minutes = fields.minutes;
        if (fields.logoffKind != 0) call.record.logoffKind = std::string(1, fields.logoffKind);
        break;
      }
      case BlockLineKind::messageLeft:
        if (!call.excluded) appendMessage(*database, call, line, format);
        break;
      case BlockLineKind::fastLogin:
        call.record.fastLogin = 1;
        break;
      case BlockLineKind::packetDownload:
        call.record.packetDownload = 1;
        break;
      case BlockLineKind::packetUpload:
        call.record.packetUpload = 1;
        break;
      case BlockLineKind::newFilesScan:
        call.record.newFilesScan = 1;
        break;
      case BlockLineKind::sysopPaged:
        call.record.sysopPaged = 1;
        break;
      case BlockLineKind::doorStart:
        call.doorNumber = cutDoorNumber(line, format);
        call.doorStart = cutTimeAfterAt(line);
        call.doorOpen = true;
        break;
      case BlockLineKind::doorReturn:
        // The door stays open: a further "returned" line counts another run
        // from the same start.
        appendDoor(*database, call, line);
        break;
      case BlockLineKind::other:
        break;
    }
  } while (!blockEnds && !lines.atEnd());
}

void scanLog(TextReader& log, LogFormat format, const ExcludeList& excludes, std::string& lastStamp,
             Database& database) {
  LogLines lines(log);
  std::string_view line;
  while (!lines.atEnd()) {
    lines.next(line);
    if (!isConnectLine(line)) continue;
    const std::string stamp = connectStamp(line);
    CallState call;
    if (stamp <= lastStamp) {
      // Imported before: its whole block is passed over.
      readCallBlock(lines, format, call, nullptr, lastStamp);
      continue;
    }
    lastStamp = stamp;
    const ConnectFields connect = cutConnectLine(line, format);
    call.record.date = toStoredDate(connect.date);
    call.record.time = connect.time;
    call.record.callerName = connect.callerName;
    call.record.securityLevel = connect.securityLevel;
    call.baud = connect.baud;
    call.excluded = isExcluded(excludes, call.record.securityLevel);
    readCallBlock(lines, format, call, &database, lastStamp);
    appendCall(database, call);
  }
}

// Written beside the old file and renamed over it, so the last-line file is
// always either the old stamp or the new one.
void writeLastStamp(const std::string& path, const std::string& stamp) {
  TextWriter file = TextWriter::replace(path, path + ".new");
  file.writeLine(stamp);
  file.close();
}

// Cuts every database file back to its length at the start of the import.
// The writers go first: dropping one still writes its buffer, which the cut
// then takes away. A cut that fails is added to the error being reported,
// and the journal stays for the next run to finish the rollback.
void rollBack(const Configuration& configuration, Database& database, bool journalWritten,
              RunError* error) {
  for (AppendedFile& file : database) file.writer.reset();
  bool complete = true;
  for (AppendedFile& file : database) {
    if (!file.opened) continue;
    const std::optional<std::uintmax_t> length = fileSize(file.path);
    if (!length || *length == file.lengthBefore) continue;
    try {
      truncateFile(file.path, file.lengthBefore);
    } catch (const RunError& cutError) {
      complete = false;
      if (error != nullptr) error->message += "; and " + cutError.message;
    }
  }
  if (!journalWritten || !complete) return;
  try {
    removeImportJournal(configuration);
  } catch (const RunError&) {
    // The next run finds the journal and has nothing left to cut.
  }
}

}  // namespace

std::string lastLineFileName(const std::string& logPath) {
  const std::size_t tail = std::min<std::size_t>(3, logPath.size());
  return "lastline." + logPath.substr(logPath.size() - tail);
}

void runLogImport(const std::string& configFileName, const std::string& versionText) {
  consoleWrite("initializing....");
  const Configuration configuration = readConfiguration(configFileName);
  const LogFormat format = logFormatOf(versionText);
  // An empty name would otherwise be reported as a file with no name.
  if (configuration.logPath.empty()) failOnEmptySetting(&Configuration::logPath, configFileName);
  const std::string lastLinePath = lastLineFileName(configuration.logPath);
  TextReader log = TextReader::open(configuration.logPath);
  const FileLock lock = lockDatabase(configuration);
  recoverInterruptedImport(configuration);
  std::string lastStamp = readStampFile(lastLinePath);
  const std::string oldStamp = lastStamp;

  Database database;
  const auto paths = databaseFilePaths(configuration);
  bool journalWritten = false;
  try {
    ImportJournal journal;
    journal.lastLineFile = absoluteHostPath(lastLinePath);
    journal.oldStamp = oldStamp;
    for (std::size_t i = 0; i < kDatabaseFiles; ++i) {
      // A file that does not exist yet is created empty, and a failed import
      // leaves it so.
      AppendedFile& file = database[i];
      file.path = paths[i];
      file.writer = TextWriter::append(file.path);
      file.opened = true;
      file.lengthBefore = fileSize(file.path).value_or(0);
      journal.lengths[i] = file.lengthBefore;
    }
    writeImportJournal(configuration, journal);
    journalWritten = true;
    const ExcludeList excludes = readExcludeList(configuration.dataPath, "exclude.net");
    consoleWrite("reading datafiles....");
    scanLog(log, format, excludes, lastStamp, database);
    consoleWriteLine("closing....");
    // Every record must be on the disk before the stamp moves past its call.
    for (AppendedFile& file : database) file.writer->closeDurably();
    log.close();
    writeLastStamp(lastLinePath, lastStamp);
  } catch (RunError& error) {
    rollBack(configuration, database, journalWritten, &error);
    throw;
  } catch (...) {
    rollBack(configuration, database, journalWritten, nullptr);
    throw;
  }
  // The import is complete: the journal has nothing left to undo.
  removeImportJournal(configuration);
}

}  // namespace tallix
