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
#include "shared/dates.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kLogLineWidth = 100;
constexpr std::size_t kStampWidth = 20;

// A database file opened for appending, with its length before the import
// so that a failed import can cut it back.
struct DatabaseFile {
  std::string path;
  std::uintmax_t lengthBefore = 0;
  bool opened = false;
  std::optional<TextWriter> writer;
};

// In the order in which they are opened.
enum DatabaseIndex { kDownloads, kUploads, kDoors, kCalls, kMessages, kDatabaseFiles };
using Database = std::array<DatabaseFile, kDatabaseFiles>;

void append(Database& database, DatabaseIndex index, const std::string& record) {
  database[index].writer->writeLine(record);
}

// The values gathered for the call being read. A new call starts from this
// cleared state, minutes included, so a call without a "Time Logged" line
// stores 0 minutes rather than the previous call's.
struct CallState {
  std::string date;  // stored form YY/MM/DD
  std::string time;
  std::string callerName;
  std::string securityLevel;
  std::string baud;
  bool excluded = false;
  std::string logoffKind = "A";
  std::string mnp;
  std::int16_t minutes = 0;
  int fastLogin = 0;
  int newFilesScan = 0;
  int packetUpload = 0;
  int packetDownload = 0;
  int sysopPaged = 0;
  bool doorOpen = false;
  std::string doorStart;
  std::int16_t doorNumber = 0;
};

void appendUpload(Database& database, const CallState& call, std::string_view line, LogFormat format) {
  const UploadFields fields = cutUploadLine(line, format);
  UploadRecord record;
  record.date = call.date;
  record.time = call.time;
  record.baud = call.baud;
  record.mnp = call.mnp;
  record.fileName = fields.fileName;
  record.protocol = fields.protocol;
  record.area = "1";  // the log does not say where an upload went
  record.callerName = call.callerName;
  record.securityLevel = call.securityLevel;
  append(database, kUploads, formatRecord(record));
}

// In the 2.55 log the transfer rate stands on the line after the download
// line; that line is read here and takes the place of the download line, so
// the caller's separator test sees it.
void appendDownload(Database& database, const CallState& call, TextReader& log, std::string& line,
                    LogFormat format) {
  const DownloadFields fields = cutDownloadLine(line, format);
  if (format == LogFormat::bbs255) log.readLine(line, kLogLineWidth);
  DownloadRecord record;
  record.date = call.date;
  record.time = call.time;
  record.baud = call.baud;
  record.mnp = call.mnp;
  record.cps = cutTransferRate(line, format);
  record.fileName = fields.fileName;
  record.protocol = fields.protocol;
  record.area = fields.area;
  record.callerName = call.callerName;
  record.securityLevel = call.securityLevel;
  append(database, kDownloads, formatRecord(record));
}

void appendMessage(Database& database, const CallState& call, std::string_view line, LogFormat format) {
  MessageRecord record;
  record.date = call.date;
  record.time = call.time;
  // An area name longer than its column keeps its first characters.
  record.messageArea = bounded(cutMessageArea(line, format), messageColumns::messageArea.width);
  record.callerName = call.callerName;
  record.securityLevel = call.securityLevel;
  append(database, kMessages, formatRecord(record));
}

void appendDoor(Database& database, const CallState& call, std::string_view line) {
  DoorRecord record;
  record.date = call.date;
  record.time = call.doorStart;
  // Numbers are kept inside their columns, so every field of the record
  // stays where the readers take it.
  const std::int16_t minutes = doorRunMinutes(call.doorStart, cutTimeAfterAt(line));
  record.doorMinutes = std::clamp<std::int32_t>(minutes, -9, 99);
  record.doorNumber = std::clamp<std::int32_t>(call.doorNumber, -99, 999);
  record.callerName = call.callerName;
  record.securityLevel = call.securityLevel;
  append(database, kDoors, formatRecord(record));
}

void appendCall(Database& database, const CallState& call) {
  CallRecord record;
  record.date = call.date;
  record.time = call.time;
  record.minutes = std::clamp<std::int32_t>(call.minutes, -99, 999);
  record.logoffKind = call.logoffKind;
  record.fastLogin = call.fastLogin;
  record.newFilesScan = call.newFilesScan;
  record.packetUpload = call.packetUpload;
  record.packetDownload = call.packetDownload;
  record.sysopPaged = call.sysopPaged;
  record.callerName = call.callerName;
  record.securityLevel = call.securityLevel;
  append(database, kCalls, formatRecord(record));
}

// Reads the lines after a connect line up to the separator or the end of the
// log, appending each event's record as its line comes.
void readCallBlock(TextReader& log, LogFormat format, CallState& call, Database& database) {
  std::string line;
  do {
    log.readLine(line, kLogLineWidth);
    switch (blockLineKind(line, call.doorOpen)) {
      case BlockLineKind::mnpNo:
        call.mnp = "N";
        break;
      case BlockLineKind::mnpYes:
        call.mnp = "Y";
        break;
      case BlockLineKind::upload:
        appendUpload(database, call, line, format);
        break;
      case BlockLineKind::download:
        appendDownload(database, call, log, line, format);
        break;
      case BlockLineKind::timeLogged: {
        const TimeLoggedFields fields = cutTimeLoggedLine(line);
        call.minutes = fields.minutes;
        if (fields.logoffKind != 0) call.logoffKind = std::string(1, fields.logoffKind);
        break;
      }
      case BlockLineKind::messageLeft:
        if (!call.excluded) appendMessage(database, call, line, format);
        break;
      case BlockLineKind::fastLogin:
        call.fastLogin = 1;
        break;
      case BlockLineKind::packetDownload:
        call.packetDownload = 1;
        break;
      case BlockLineKind::packetUpload:
        call.packetUpload = 1;
        break;
      case BlockLineKind::newFilesScan:
        call.newFilesScan = 1;
        break;
      case BlockLineKind::sysopPaged:
        call.sysopPaged = 1;
        break;
      case BlockLineKind::doorStart:
        call.doorNumber = cutDoorNumber(line, format);
        call.doorStart = cutTimeAfterAt(line);
        call.doorOpen = true;
        break;
      case BlockLineKind::doorReturn:
        // The door stays open: a further "returned" line counts another run
        // from the same start.
        appendDoor(database, call, line);
        break;
      case BlockLineKind::other:
        break;
    }
  } while (line.find(kBlockSeparator) == std::string::npos && !log.atEnd());
}

void scanLog(TextReader& log, LogFormat format, const ExcludeList& excludes, std::string& lastStamp,
             Database& database) {
  std::string line;
  while (!log.atEnd()) {
    log.readLine(line, kLogLineWidth);
    if (!isConnectLine(line)) continue;
    const ConnectFields connect = cutConnectLine(line, format);
    const std::string date = toStoredDate(connect.date);
    const std::string stamp = date + connect.time;
    // Calls up to the newest one imported before are passed over, and with
    // them their block lines, which are not connect lines.
    if (stamp <= lastStamp) continue;
    lastStamp = bounded(stamp, kStampWidth);

    CallState call;
    call.date = date;
    call.time = connect.time;
    call.callerName = connect.callerName;
    call.securityLevel = connect.securityLevel;
    call.baud = connect.baud;
    call.excluded = isExcluded(excludes, call.securityLevel);
    readCallBlock(log, format, call, database);
    appendCall(database, call);
  }
}

// Only a last-line file that is not there means the whole log is new; one
// that is there but cannot be read ends the import before anything is
// written, rather than having every call of the log imported again.
std::string readLastStamp(const std::string& path) {
  std::string stamp;
  if (!fileExists(path)) return stamp;
  TextReader file = TextReader::open(path);
  file.readLine(stamp, kStampWidth);
  file.close();
  return stamp;
}

// Written beside the old file and renamed over it, so the last-line file is
// always either the old stamp or the new one.
void writeLastStamp(const std::string& path, const std::string& stamp) {
  const std::string temporary = path + ".new";
  bool created = false;
  try {
    TextWriter file = TextWriter::create(temporary);
    created = true;
    file.writeLine(stamp);
    file.close();
    renameFile(temporary, path);
  } catch (...) {
    if (created) {
      try {
        deleteFile(temporary);
      } catch (const RunError&) {
        // The error that stopped the import is the one to report.
      }
    }
    throw;
  }
}

// Cuts every database file back to its length at the start of the import.
// The writers go first: dropping one still writes its buffer, which the cut
// then takes away. A cut that fails is added to the error being reported.
void rollBack(Database& database, RunError* error) {
  for (DatabaseFile& file : database) file.writer.reset();
  for (DatabaseFile& file : database) {
    if (!file.opened) continue;
    const std::optional<std::uintmax_t> length = fileSize(file.path);
    if (!length || *length == file.lengthBefore) continue;
    try {
      truncateFile(file.path, file.lengthBefore);
    } catch (const RunError& cutError) {
      if (error != nullptr) error->message += "; and " + cutError.message;
    }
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
  const std::string lastLinePath = lastLineFileName(configuration.logPath);
  std::string lastStamp = readLastStamp(lastLinePath);
  TextReader log = TextReader::open(configuration.logPath);

  Database database;
  database[kDownloads].path = configuration.downloadPath;
  database[kUploads].path = configuration.uploadPath;
  database[kDoors].path = configuration.doorsPath;
  database[kCalls].path = configuration.callsPath;
  database[kMessages].path = configuration.messagesPath;
  try {
    for (DatabaseFile& file : database) {
      // A file that does not exist yet is created empty, and a failed import
      // leaves it so.
      file.lengthBefore = fileSize(file.path).value_or(0);
      file.opened = true;
      file.writer = TextWriter::append(file.path);
    }
    const ExcludeList excludes = readExcludeList(configuration.dataPath, "exclude.net");
    consoleWrite("reading datafiles....");
    scanLog(log, format, excludes, lastStamp, database);
    consoleWriteLine("closing....");
    // Every record must be on disk before the stamp moves past its call.
    for (DatabaseFile& file : database) file.writer->close();
    log.close();
    writeLastStamp(lastLinePath, lastStamp);
  } catch (RunError& error) {
    rollBack(database, &error);
    throw;
  } catch (...) {
    rollBack(database, nullptr);
    throw;
  }
}

}  // namespace tallix
