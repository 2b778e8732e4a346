#include "import/log_import.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "database/database_lock.h"
#include "database/files_read_as_data.h"
#include "database/import_journal.h"
#include "database/records.h"
#include "database/transaction.h"
#include "import/exclude_list.h"
#include "import/log_lines.h"
#include "import/repeated_import.h"
#include "platform/console.h"
#include "platform/host_date.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/database_files.h"
#include "shared/dates.h"
#include "shared/text.h"

namespace tallix {
namespace {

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

// Where each file stood, and how many records had been appended to it,
// when a call's connect line was read.
struct AppendMark {
  DatabaseLengths lengths{};
  std::array<std::uint64_t, kDatabaseFiles> appended{};
};

// The last call of the log when its block has no end yet: no separator,
// no "Time Logged" line and no connect line after its own. The BBS may
// still be writing it (an import run while the caller is online), or have
// died in it.
struct UnendedCall {
  AppendMark mark;          // at its connect line
  std::string stampBefore;  // the stamp imported before it
  std::string date;         // its connect date, stored form
};

// The transaction that appends to the five files, and how many records the
// import appended to each (in the order of kAllDatabaseFiles), for its
// summary.
struct Database {
  Transaction& transaction;
  std::array<std::uint64_t, kDatabaseFiles> appended{};
  std::optional<UnendedCall> unended;
  bool leftInProgress = false;  // the unended call was cut away, for the next import
};

AppendMark markOf(const Database& database) {
  return AppendMark{database.transaction.lengths(), database.appended};
}

// A record's line, CR LF included, is laid out straight in its file's
// writer.
template <class Record>
void append(Database& database, DatabaseFileKind file, const Record& record) {
  database.transaction.appender(file).writeInPlace(
      [&record](std::string& buffer) { appendRecordLine(buffer, record); });
  ++database.appended[indexOf(file)];
}

// A short text of the call kept in place: the line it was cut from is gone
// once the next line is read. The cuts never give more than N characters.
template <std::size_t N>
class KeptText {
 public:
  void assign(std::string_view text) {
    size_ = std::min(text.size(), N);
    if (size_ != 0) std::memcpy(text_, text.data(), size_);
  }
  std::string_view view() const { return {text_, size_}; }

 private:
  char text_[N];
  std::size_t size_ = 0;
};

// The stamp of a connect line: its date in the stored form followed by its
// connect time ("93/01/1514:02"). A connect line ends in its date MM/DD/YY,
// and its first five characters are the time; the stored date YY/MM/DD is
// toStoredDate's (dates.h), the log's last two characters, "/", and its
// first five.
class Stamp {
 public:
  static constexpr std::size_t kLength = kStampWidth;
  static constexpr std::size_t kDateLength = kStoredDateWidth;
  explicit Stamp(std::string_view connectLine) {
    const std::string_view date = connectLine.substr(connectLine.size() - 8);
    std::memcpy(text_, date.data() + 6, 2);
    text_[2] = '/';
    std::memcpy(text_ + 3, date.data(), 5);
    std::memcpy(text_ + 8, connectLine.data(), 5);
  }
  std::string_view text() const { return {text_, kLength}; }
  std::string_view date() const { return {text_, kDateLength}; }

 private:
  char text_[kLength];
};

// The values gathered for the call being read: those of its connect line
// and those its block lines set. A new call starts from this cleared state,
// minutes included, so a call without a "Time Logged" line stores 0 minutes
// rather than the previous call's.
struct CallState {
  KeptText<8> date;  // the stored form YY/MM/DD
  KeptText<5> time;
  KeptText<20> callerName;
  KeptText<20> securityLevel;  // the records pad it to ten
  KeptText<5> baud;
  char mnp = 0;  // 'Y' or 'N'; 0 until an MNP line
  char logoffKind = 'A';  // no logoff reported yet
  std::int32_t minutes = 0;
  int fastLogin = 0;
  int newFilesScan = 0;
  int packetUpload = 0;
  int packetDownload = 0;
  int sysopPaged = 0;
  bool excluded = false;
  bool doorOpen = false;
  bool ended = false;  // a line of its block showed the call over (UnendedCall)
  KeptText<5> doorStart;
  std::int16_t doorNumber = 0;

  std::string_view mnpText() const { return mnp == 0 ? std::string_view() : std::string_view(&mnp, 1); }
};

void appendUpload(Database& database, const CallState& call, std::string_view line, LogFormat format) {
  const UploadFields fields = cutUploadLine(line, format);
  UploadRecordView record;
  record.date = call.date.view();
  record.time = call.time.view();
  record.baud = call.baud.view();
  record.mnp = call.mnpText();
  record.fileName = fields.fileName;
  record.protocol = fields.protocol;
  record.area = "1";  // the log does not say where an upload went
  record.callerName = call.callerName.view();
  record.securityLevel = call.securityLevel.view();
  append(database, DatabaseFileKind::uploads, record);
}

// The fields of a download line, kept while a 2.55 rate line is read after it.
struct KeptDownload {
  explicit KeptDownload(const DownloadFields& fields) {
    fileName.assign(fields.fileName);
    area.assign(fields.area);
    protocol.assign(fields.protocol);
  }
  KeptText<12> fileName;
  KeptText<3> area;
  KeptText<10> protocol;
};

void appendDownload(Database& database, const CallState& call, const KeptDownload& fields,
                    std::string_view rate) {
  DownloadRecordView record;
  record.date = call.date.view();
  record.time = call.time.view();
  record.baud = call.baud.view();
  record.mnp = call.mnpText();
  record.cps = rate;
  record.fileName = fields.fileName.view();
  record.protocol = fields.protocol.view();
  record.area = fields.area.view();
  record.callerName = call.callerName.view();
  record.securityLevel = call.securityLevel.view();
  append(database, DatabaseFileKind::downloads, record);
}

// The transfer rate of a download line. In the 2.55 log it stands on the
// line after it, which is read here and takes the place of the download
// line: whether the block ends is then that line's to say. A connect line
// there is no rate line, and is handed back as the next line of the log.
// The rate is a view of the last line read.
std::string_view readTransferRate(LogLines& lines, std::string_view line, LogFormat format, bool& blockEnds) {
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
  MessageRecordView record;
  record.date = call.date.view();
  record.time = call.time.view();
  // An area name longer than its column keeps its first characters.
  record.messageArea = cutMessageArea(line, format).substr(0, messageColumns::messageArea.width);
  record.callerName = call.callerName.view();
  record.securityLevel = call.securityLevel.view();
  append(database, DatabaseFileKind::messages, record);
}

void appendDoor(Database& database, const CallState& call, std::string_view line) {
  DoorRecordView record;
  record.date = call.date.view();
  record.time = call.doorStart.view();
  // Numbers are kept inside their columns, so every field of the record
  // stays where the readers take it.
  const std::int16_t minutes = doorRunMinutes(call.doorStart.view(), cutTimeAfterAt(line));
  record.doorMinutes = std::clamp<std::int32_t>(minutes, -9, 99);
  record.doorNumber = std::clamp<std::int32_t>(call.doorNumber, -99, 999);
  record.callerName = call.callerName.view();
  record.securityLevel = call.securityLevel.view();
  append(database, DatabaseFileKind::doors, record);
}

void appendCall(Database& database, const CallState& call) {
  CallRecordView record;
  record.date = call.date.view();
  record.time = call.time.view();
  record.minutes = std::clamp<std::int32_t>(call.minutes, -99, 999);
  record.logoffKind = std::string_view(&call.logoffKind, 1);
  record.fastLogin = call.fastLogin;
  record.newFilesScan = call.newFilesScan;
  record.packetUpload = call.packetUpload;
  record.packetDownload = call.packetDownload;
  record.sysopPaged = call.sysopPaged;
  record.callerName = call.callerName.view();
  record.securityLevel = call.securityLevel.view();
  append(database, DatabaseFileKind::calls, record);
}

// Takes a connect line's stamp as seen when it is newer, in the date order,
// than every stamp seen so far.
bool isNewer(const Stamp& stamp, std::string& lastStamp) {
  if (compareDates(stamp.text(), lastStamp, kStampWidth) <= 0) return false;
  lastStamp.assign(stamp.text());
  return true;
}

// Reads the lines after a connect line up to the separator or the end of the
// log, appending each event's record as its line comes.
//
// A connect line inside the block is a line of this call, as the BBS left
// no separator before it; its stamp still counts as seen, so that no later
// run takes it for a call of its own.
void readCallBlock(LogLines& lines, LogFormat format, CallState& call, Database& database,
                   std::string& lastStamp) {
  std::string_view line;
  bool blockEnds = false;
  do {
    lines.next(line);
    if (isConnectLine(line)) isNewer(Stamp(line), lastStamp);
    // Taken now: reading a 2.55 rate line ahead ends this line's view.
    blockEnds = endsBlock(line);
    const BlockLineKind kind = blockLineKind(line, call.doorOpen);
    call.ended = call.ended || blockEnds || isConnectLine(line) || reportsTimeLogged(line, kind);
    switch (kind) {
      case BlockLineKind::mnpNo:
        call.mnp = 'N';
        break;
      case BlockLineKind::mnpYes:
        call.mnp = 'Y';
        break;
      case BlockLineKind::upload:
        appendUpload(database, call, line, format);
        break;
      case BlockLineKind::download: {
        const KeptDownload fields(cutDownloadLine(line, format));
        const std::string_view rate = readTransferRate(lines, line, format, blockEnds);
        appendDownload(database, call, fields, rate);
        break;
      }
      case BlockLineKind::timeLogged: {
        const TimeLoggedFields fields = cutTimeLoggedLine(line);
        call.minutes = fields.minutes;
        if (fields.logoffKind != 0) call.logoffKind = fields.logoffKind;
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
        call.doorStart.assign(cutTimeAfterAt(line));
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
  } while (!blockEnds && !lines.atEnd());
  call.ended = call.ended || blockEnds;
}

// Passes over the block of a call imported before, line for line as
// importing it would read it; only a connect line newer than every stamp
// seen ends it there, as the first call the log gained after a block the
// BBS never closed, and is handed back. No event needs its line cut: only a
// 2.55 download's rate line is read with it.
void passOverCallBlock(LogLines& lines, LogFormat format, std::string& lastStamp) {
  std::string_view line;
  bool blockEnds = false;
  do {
    lines.next(line);
    if (isConnectLine(line) && compareDates(Stamp(line).text(), lastStamp, kStampWidth) > 0) {
      lines.handBack(line);
      return;
    }
    blockEnds = endsBlock(line);
    if (format == LogFormat::bbs255 && blockLineKind(line, false) == BlockLineKind::download)
      readTransferRate(lines, line, format, blockEnds);
  } while (!blockEnds && !lines.atEnd());
}

struct PassedOver {
  std::uint64_t importedBefore = 0;
  std::uint64_t outOfOrder = 0;
};

// The formats of the connect lines of the calls taken, counted as they are
// read: a log of the other format than the one asked for would be cut at
// the wrong keys.
struct FormatsSeen {
  std::uint64_t asked = 0;
  std::uint64_t other = 0;
  std::string firstOtherWords;  // of the first connect line of the other format
};

void countFormat(FormatsSeen& seen, std::string_view connectLine, LogFormat asked) {
  const ConnectLineFormat line = connectLineFormat(connectLine);
  if (!line.known) return;
  if (line.format == asked) {
    ++seen.asked;
  } else if (seen.other++ == 0) {
    seen.firstOtherWords = line.words;
  }
}

// Refuses the import, before its commit, when the calls taken were all of
// the other format: "activity.255 is a 2.55 log (its connect lines read
// \" at 14400 baud on\"); give -r-255". A log of neither format, or of both,
// is taken as asked.
void refuseOtherFormat(const FormatsSeen& seen, const std::string& logPath, LogFormat asked) {
  if (seen.other == 0 || seen.asked != 0) return;
  const bool old = asked == LogFormat::bbs355;
  failUsage(logPath + " is a " + (old ? "2.55" : "3.55") + " log (its connect lines read \"" + seen.firstOtherWords +
            "\"); give " + (old ? "-r-255" : "-r or -r-355"));
}

// Returns the calls passed over: those at or before the stamp the import
// started from were imported before; a later one that is no later than a
// call before it in the log (two calls in one minute) is passed over all
// the same, as its stamp cannot be told from the other's.
PassedOver scanLog(TextReader& log, LogFormat format, const ExcludeList& excludes, std::string& lastStamp,
                   Database& database, FormatsSeen& formats) {
  const std::string oldStamp = lastStamp;
  LogLines lines(log);
  std::string_view line;
  PassedOver passedOver;
  // The stamp imported before the call being read: only a call imported
  // moves it.
  std::string stampBeforeCall = oldStamp;
  while (!lines.atEnd()) {
    lines.next(line);
    if (!isConnectLine(line)) continue;
    const Stamp stamp(line);
    if (!isNewer(stamp, lastStamp)) {
      // Its whole block is passed over.
      ++(compareDates(stamp.text(), oldStamp, kStampWidth) <= 0 ? passedOver.importedBefore : passedOver.outOfOrder);
      passOverCallBlock(lines, format, lastStamp);
      continue;
    }
    countFormat(formats, line, format);
    const ConnectFields connect = cutConnectLine(line, format);
    CallState call;
    call.date.assign(stamp.date());
    call.time.assign(connect.time);
    call.callerName.assign(connect.callerName);
    call.securityLevel.assign(connect.securityLevel);
    call.baud.assign(connect.baud);
    call.excluded = isExcluded(excludes, connect.securityLevel);
    const AppendMark mark = markOf(database);
    readCallBlock(lines, format, call, database, lastStamp);
    appendCall(database, call);
    // Only the log's last call can be unended: its block ran to the end.
    if (!call.ended) database.unended = UnendedCall{mark, stampBeforeCall, std::string(call.date.view())};
    stampBeforeCall = lastStamp;
  }
  return passedOver;
}

// What the import did, in one line for the sysop's log of the nightly
// run: "imported 12 calls: 3 downloads, 1 upload, 9 messages, 2 door runs;
// passed over 340 calls imported before; last call 12/21/26 17:02". The
// counts are those of the records appended. The last call is the stamp
// stored, shown as MM/DD/YY HH:MM.
std::string importSummary(const Database& database, const PassedOver& passedOver, const std::string& lastStamp) {
  const auto appended = [&](DatabaseFileKind file) { return database.appended[indexOf(file)]; };
  std::string line = "imported " + counted(appended(DatabaseFileKind::calls), "call");
  if (appended(DatabaseFileKind::calls) != 0)
    line += ": " + counted(appended(DatabaseFileKind::downloads), "download") + ", " +
            counted(appended(DatabaseFileKind::uploads), "upload") + ", " +
            counted(appended(DatabaseFileKind::messages), "message") + ", " +
            counted(appended(DatabaseFileKind::doors), "door run");
  const std::string inProgress = database.leftInProgress ? "; left 1 call in progress for the next import" : "";
  if (lastStamp.empty()) return line + inProgress + "; no call imported yet";
  const std::string_view stamp = lastStamp;
  std::string lastCall = toShownDate(stamp.substr(0, Stamp::kDateLength));
  if (stamp.size() > Stamp::kDateLength) lastCall += " " + std::string(stamp.substr(Stamp::kDateLength));
  return line + "; passed over " + counted(passedOver.importedBefore, "call") + " imported before" + inProgress +
         "; last call " + lastCall;
}

// The stored dates (YY/MM/DD) of the host's today and yesterday: the days
// of a call that may still be going on.
std::array<std::string, 2> datesOfACallInProgress() {
  using namespace std::chrono;
  const HostDate today = hostToday();
  const sys_days day = year_month_day(year(today.year), month(static_cast<unsigned>(today.month)),
                                      std::chrono::day(static_cast<unsigned>(today.day)));
  const year_month_day yesterday(day - days(1));
  return {toStoredDate(todayText(today.year, today.month, today.day)),
          toStoredDate(todayText(static_cast<int>(yesterday.year()), static_cast<int>(unsigned(yesterday.month())),
                                 static_cast<int>(unsigned(yesterday.day()))))};
}

// A call whose block has no end yet and that connected today or yesterday
// is still in progress: its records are cut away again (each cut synced)
// and the stamp goes back to the call before it, so that the next import
// takes the call whole once the BBS has ended it. An older unended block is
// a BBS that died in a call, and stays imported. Done before the commit,
// so that the journal and the last-line file only ever hold the stamp of a
// call imported whole.
void leaveCallInProgress(Database& database, std::string& lastStamp) {
  if (!database.unended) return;
  const UnendedCall& call = *database.unended;
  const std::array<std::string, 2> recent = datesOfACallInProgress();
  if (call.date != recent[0] && call.date != recent[1]) return;
  database.transaction.takeBack(call.mark.lengths);
  database.appended = call.mark.appended;
  lastStamp = call.stampBefore;
  database.leftInProgress = true;
}

// Which log this import reads, and into which last-line file, as the
// configuration names them: what a journal's import must match to be this
// run's.
LogOfImport logOfImport(const Configuration& configuration) {
  return LogOfImport{configuration.logPath, lastLineFileName(configuration.logPath)};
}

}  // namespace

void runLogImport(const std::string& configFileName, const std::string& versionText) {
  consoleWrite("initializing....");
  const Configuration configuration = readConfiguration(configFileName);
  const LogFormat format = logFormatOf(versionText);
  // An empty name would otherwise be reported as a file with no name.
  if (configuration.logPath.empty()) failOnEmptySetting(&Configuration::logPath, configFileName);
  const std::string lastLinePath = lastLineFileName(configuration.logPath);
  TextReader log = TextReader::open(configuration.logPath);
  const FileLock lock = lockDatabase(configuration);
  const ImportingLog importing{logOfImport(configuration), lastLinePath};
  Transaction transaction(configuration, &importing);
  // A missing last-line file may mean an import started from the wrong
  // folder: refused when the log was imported before, while nothing is
  // appended or written yet.
  if (!fileExists(lastLinePath)) refuseRepeatedImport(configuration, lastLinePath, format);
  std::string lastStamp = readStampFile(lastLinePath);
  Database database{transaction, {}, std::nullopt, false};
  PassedOver passedOver;
  try {
    transaction.beginAppending(lastStamp);
    const ExcludeList excludes = readExcludeList(configuration.dataPath, kImportExclusionsName);
    consoleWrite("reading datafiles....");
    FormatsSeen formats;
    passedOver = scanLog(log, format, excludes, lastStamp, database, formats);
    refuseOtherFormat(formats, configuration.logPath, format);
    consoleWriteLine("closing....");
    log.close();
    leaveCallInProgress(database, lastStamp);
    transaction.commit(lastStamp);
  } catch (RunError& error) {
    // Any other exception rolls back as the transaction goes.
    transaction.rollBack(&error);
    throw;
  }
  if (passedOver.outOfOrder != 0)
    warn(configuration.logPath + ": passed over " + counted(passedOver.outOfOrder, "call") +
         " no later than a call before it in the log; each call is imported only after the last one imported");
  consoleWriteLine(importSummary(database, passedOver, lastStamp));
}

}  // namespace tallix
