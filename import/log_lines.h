// The lines of the BBS activity log and the fields cut out of them.
//
// The BBS writes one block per call: a connect line, event lines, and a
// separator of ten dashes. Lines are recognised by fixed key texts
// (case-sensitive substring tests) and each field is cut out by the
// positions of further key texts. The 3.55 and 2.55 logs differ only in the
// key texts around some fields.
//
// Positions are 1-based: positionOf gives 0 for a key the line lacks, and a
// cut from a position below 1 starts at column 1, so a missing key gives an
// empty or short field rather than a failure.
//
// Every field is a view into the line it was cut from, and lives as long as
// that line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tallix {

enum class LogFormat { bbs355, bbs255 };

// Each line of the log is read up to 100 characters; the rest of a longer
// line is dropped.
inline constexpr std::size_t kLogLineWidth = 100;

// Exactly "255" selects the 2.55 log; any other text, the empty one
// included, the 3.55 log.
LogFormat logFormatOf(std::string_view versionText);

// 1-based position of the first occurrence of `key` in `line`; 0 when absent.
long positionOf(std::string_view line, std::string_view key);

inline constexpr std::string_view kBlockSeparator = "----------";
// True when the line contains the separator. Every run of ten dashes covers
// exactly one column whose index is 9 more than a multiple of ten, so only
// those columns are looked at until a dash is found, and the run through it
// is measured. Inline, as every line of the log is tested.
inline bool endsBlock(std::string_view line) {
  constexpr std::size_t width = kBlockSeparator.size();
  for (std::size_t at = width - 1; at < line.size(); at += width) {
    if (line[at] != '-') continue;
    std::size_t first = at, last = at;
    while (first > 0 && line[first - 1] == '-') --first;
    while (last + 1 < line.size() && line[last + 1] == '-') ++last;
    if (last - first + 1 >= width) return true;
  }
  return false;
}

// A connect line holds "baud on", "bps on" or "locally" and ends in a real
// date, MM/DD/YY (isShownDate): digits, a month of 01 to 12 and a day of 01
// to 31. Any other line, a connect line with no such date included, is an
// ordinary line of the call being read, so a stamp is only ever made of a
// date. endsInConnectLine is the rest of isConnectLine, for a line of at
// least eight characters.
bool endsInConnectLine(std::string_view line);
// The date ends the line; a line that only mentions one of the keys
// ("message base packed locally") has none, and a stamp made of it would
// stand above every real one. Tested first, as it costs least, and its two
// slashes first of all (inline: every line of the log is tested).
inline bool isConnectLine(std::string_view line) {
  const std::size_t size = line.size();
  return size >= 8 && line[size - 3] == '/' && line[size - 6] == '/' && endsInConnectLine(line);
}

// The format a connect line is written in: 3.55's when it holds "bps on"
// and not "baud on", 2.55's when it holds "baud on" and not "bps on"; none
// for a line with neither (a local logon) or both.
struct ConnectLineFormat {
  bool known = false;
  LogFormat format = LogFormat::bbs355;
  // Its words from " at " through "on" (" at 14400 baud on"), or from the
  // key when no " at " stands before it; empty when the format is unknown.
  std::string_view words;
};
ConnectLineFormat connectLineFormat(std::string_view line);

struct ConnectFields {
  std::string_view date;           // MM/DD/YY as the log writes it: the line's last eight characters
  std::string_view time;           // HH:MM, the line's first five characters
  std::string_view callerName;     // up to 20
  std::string_view securityLevel;  // up to 20; the records pad it on the right to 10
  std::string_view baud;           // up to 5; empty when the line gives no speed
};
ConnectFields cutConnectLine(std::string_view line, LogFormat format);

// The kinds of block lines, in the order in which they are tested: a line
// is of the first kind whose key it contains, wherever in the line each key
// stands.
enum class BlockLineKind {
  mnpNo,           // "MNP:NO"
  mnpYes,          // "MNP:YES"
  upload,          // "UPLOADED"
  download,        // "downloaded"
  timeLogged,      // "Time Logged"
  messageLeft,     // "message left"
  fastLogin,       // "Fast Login"
  packetDownload,  // "packet download"
  packetUpload,    // "packet upload"
  newFilesScan,    // "new files" or "New Files"
  sysopPaged,      // "Paged sysop" or "Sysop paged"
  doorStart,       // "DOOR #" or "DOOR ("
  doorReturn,      // "returned", only while a door is open
  other,
};
BlockLineKind blockLineKind(std::string_view line, bool doorOpen);

// True when a block line of the kind `kind` (blockLineKind's) contains
// "Time Logged", whatever other key it holds: the BBS has written the
// call's end. A line of a later kind has no such key, or it would be of
// that kind; only one of the kinds before it is looked through.
bool reportsTimeLogged(std::string_view line, BlockLineKind kind);

struct UploadFields {
  std::string_view fileName;  // up to 12
  std::string_view protocol;  // up to 10
};
UploadFields cutUploadLine(std::string_view line, LogFormat format);

struct DownloadFields {
  std::string_view fileName;  // up to 12
  std::string_view area;      // up to 3
  std::string_view protocol;  // up to 10
};
DownloadFields cutDownloadLine(std::string_view line, LogFormat format);
// The transfer rate: from the download line itself in the 3.55 log, from the
// line after it in the 2.55 log. Up to 4 characters.
std::string_view cutTransferRate(std::string_view line, LogFormat format);

struct TimeLoggedFields {
  std::int16_t minutes = 0;
  char logoffKind = 0;  // 'N', 'D' or 'E'; 0 when the line names none of them
};
TimeLoggedFields cutTimeLoggedLine(std::string_view line);

// Up to 10 characters, as the log names the area.
std::string_view cutMessageArea(std::string_view line, LogFormat format);

std::int16_t cutDoorNumber(std::string_view line, LogFormat format);
// The HH:MM after " at ": when a door was started or returned from.
std::string_view cutTimeAfterAt(std::string_view line);

// Minutes between a door's start and end times (HH:MM each). A run across
// midnight comes out negative and gets a day added; a longer stay than 99
// minutes counts as 99.
std::int16_t doorRunMinutes(std::string_view start, std::string_view end);

}  // namespace tallix
