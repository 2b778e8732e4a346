// The five database records. Each is one line of fixed columns; the tables
// below give every column once, and both the import (which writes records)
// and every reader (which takes fields out by column) use them.
//
// Text fields are right-aligned (padded on the left); securityLevel alone is
// padded on the right to at least ten characters so that it stands
// left-aligned. A value wider than its column is written whole; the import
// keeps its values inside their columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tallix {

// A field's place in a line: first column (1-based) and width.
struct Column {
  std::size_t first;
  std::size_t width;
};

// The text of a field, clipped at the end of the line (a short line gives a
// short or empty field). Inline: the read loops take several fields of
// every record, and a call for each was a good part of a record's cost.
inline std::string_view takeField(std::string_view line, Column column) {
  const std::size_t start = column.first - 1;
  if (start >= line.size()) return {};
  return line.substr(start, column.width);
}

// Every database line is read into a buffer of this width.
inline constexpr std::size_t kRecordLineWidth = 100;

// Common to all five records: date and time first, callerName and
// securityLevel last.
inline constexpr Column kDateColumn{1, 8};
inline constexpr Column kTimeColumn{9, 5};

namespace callColumns {
inline constexpr Column date = kDateColumn;
inline constexpr Column time = kTimeColumn;
inline constexpr Column minutes{14, 3};
inline constexpr Column logoffKind{17, 1};
inline constexpr Column fastLogin{18, 1};
inline constexpr Column newFilesScan{19, 1};
inline constexpr Column packetUpload{20, 1};
inline constexpr Column packetDownload{21, 1};
inline constexpr Column sysopPaged{22, 1};
inline constexpr Column callerName{23, 20};
inline constexpr Column securityLevel{43, 10};
}  // namespace callColumns

namespace messageColumns {
inline constexpr Column date = kDateColumn;
inline constexpr Column time = kTimeColumn;
inline constexpr Column messageArea{14, 4};
inline constexpr Column callerName{18, 20};
inline constexpr Column securityLevel{38, 10};
}  // namespace messageColumns

namespace downloadColumns {
inline constexpr Column date = kDateColumn;
inline constexpr Column time = kTimeColumn;
inline constexpr Column baud{14, 5};
inline constexpr Column mnp{19, 1};
inline constexpr Column cps{20, 4};
inline constexpr Column fileName{24, 12};
inline constexpr Column protocol{36, 10};
inline constexpr Column area{46, 3};
inline constexpr Column callerName{49, 20};
inline constexpr Column securityLevel{69, 10};
}  // namespace downloadColumns

namespace uploadColumns {
inline constexpr Column date = kDateColumn;
inline constexpr Column time = kTimeColumn;
inline constexpr Column baud{14, 5};
inline constexpr Column mnp{19, 1};
inline constexpr Column fileName{20, 12};
inline constexpr Column protocol{32, 10};
inline constexpr Column area{42, 3};
inline constexpr Column callerName{45, 20};
inline constexpr Column securityLevel{65, 10};
}  // namespace uploadColumns

namespace doorColumns {
inline constexpr Column date = kDateColumn;
inline constexpr Column time = kTimeColumn;
inline constexpr Column doorMinutes{14, 2};
inline constexpr Column doorNumber{16, 3};
inline constexpr Column callerName{19, 20};
inline constexpr Column securityLevel{39, 10};
}  // namespace doorColumns

// Each record comes in two forms that share one layout: the plain one owns
// its texts (CallRecord), and the view form (CallRecordView) refers to texts
// kept elsewhere, as the import builds its records straight from the log
// without copying a field.
template <class Text>
struct BasicCallRecord {
  Text date;  // YY/MM/DD
  Text time;  // HH:MM
  std::int32_t minutes = 0;
  Text logoffKind;  // "N", "D", "E" or "A"
  int fastLogin = 0;
  int newFilesScan = 0;
  int packetUpload = 0;
  int packetDownload = 0;
  int sysopPaged = 0;
  Text callerName;
  Text securityLevel;
};

template <class Text>
struct BasicMessageRecord {
  Text date;
  Text time;
  Text messageArea;
  Text callerName;
  Text securityLevel;
};

template <class Text>
struct BasicDownloadRecord {
  Text date;
  Text time;
  Text baud;
  Text mnp;  // "Y", "N" or empty (no MNP line before the transfer)
  Text cps;
  Text fileName;
  Text protocol;
  Text area;
  Text callerName;
  Text securityLevel;
};

template <class Text>
struct BasicUploadRecord {
  Text date;
  Text time;
  Text baud;
  Text mnp;
  Text fileName;
  Text protocol;
  Text area;  // always "1"
  Text callerName;
  Text securityLevel;
};

template <class Text>
struct BasicDoorRecord {
  Text date;
  Text time;  // when the door program was started
  std::int32_t doorMinutes = 0;
  std::int32_t doorNumber = 0;
  Text callerName;
  Text securityLevel;
};

using CallRecord = BasicCallRecord<std::string>;
using MessageRecord = BasicMessageRecord<std::string>;
using DownloadRecord = BasicDownloadRecord<std::string>;
using UploadRecord = BasicUploadRecord<std::string>;
using DoorRecord = BasicDoorRecord<std::string>;

using CallRecordView = BasicCallRecord<std::string_view>;
using MessageRecordView = BasicMessageRecord<std::string_view>;
using DownloadRecordView = BasicDownloadRecord<std::string_view>;
using UploadRecordView = BasicUploadRecord<std::string_view>;
using DoorRecordView = BasicDoorRecord<std::string_view>;

// The five flags of a call record as the readers take them: a flag is set
// when its one-character field holds "1", and any other character, a blank
// of a short line included, leaves it clear.
struct CallFlags {
  bool fastLogin = false;
  bool newFilesScan = false;
  bool packetUpload = false;
  bool packetDownload = false;
  bool sysopPaged = false;
};
inline CallFlags callFlags(std::string_view callLine) {
  auto set = [callLine](Column column) {
    return column.first <= callLine.size() && callLine[column.first - 1] == '1';
  };
  using namespace callColumns;
  return CallFlags{set(fastLogin), set(newFilesScan), set(packetUpload), set(packetDownload), set(sysopPaged)};
}

// The line of each record, without its line end.
std::string formatRecord(const CallRecord& record);
std::string formatRecord(const MessageRecord& record);
std::string formatRecord(const DownloadRecord& record);
std::string formatRecord(const UploadRecord& record);
std::string formatRecord(const DoorRecord& record);

// The same line appended to `line`, which keeps what it held before.
void appendRecord(std::string& line, const CallRecordView& record);
void appendRecord(std::string& line, const MessageRecordView& record);
void appendRecord(std::string& line, const DownloadRecordView& record);
void appendRecord(std::string& line, const UploadRecordView& record);
void appendRecord(std::string& line, const DoorRecordView& record);
// The same line with its line end, CR LF, as it goes to its file.
void appendRecordLine(std::string& line, const CallRecordView& record);
void appendRecordLine(std::string& line, const MessageRecordView& record);
void appendRecordLine(std::string& line, const DownloadRecordView& record);
void appendRecordLine(std::string& line, const UploadRecordView& record);
void appendRecordLine(std::string& line, const DoorRecordView& record);

}  // namespace tallix
