#include "database/records.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

namespace tallix {

namespace {

// A record's line is its fields in column order, each written into its
// width; the columns of every record follow each other without a gap. A
// text field stands right-aligned, the security level left-aligned.
struct Piece {
  Column column;
  std::string_view text;
  bool leftAligned = false;
};

// A field's text into its place. Fields are short: up to sixteen
// characters go as two copies of a fixed size that may overlap, which the
// compiler makes plain moves.
[[gnu::always_inline]] inline void copyField(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    if (size <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else {
      std::memcpy(to, from, size);
    }
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + size - 2, from + size - 2, 2);
  } else if (size == 1) {
    *to = *from;
  }
}

// The room a field takes: its column, or its whole text when wider.
[[gnu::always_inline]] inline std::size_t roomOf(const Piece& piece) {
  return std::max(piece.column.width, piece.text.size());
}

// A field into the room that starts at `to`; gives the room's end.
[[gnu::always_inline]] inline char* place(char* to, const Piece& piece) {
  const std::size_t room = roomOf(piece);
  copyField(piece.leftAligned ? to : to + room - piece.text.size(), piece.text);
  return to + room;
}

// The line is grown once, in blanks, and each field copied into its place,
// then `end` after the last. The fields go as a pack, so that the code of
// each record is straight, its columns fixed in it.
template <class... Pieces>
[[gnu::always_inline]] inline void layOut(std::string& line, std::string_view end, const Pieces&... pieces) {
  static_assert((std::is_same_v<Pieces, Piece> && ...));
  const std::size_t length = (roomOf(pieces) + ... + end.size());
  const std::size_t start = line.size();
  line.append(length, ' ');
  char* to = line.data() + start;
  ((to = place(to, pieces)), ...);
  copyField(to, end);
}

// A whole number in decimal, with a "-" when negative.
class Number {
 public:
  explicit Number(std::int32_t value) {
    end_ = std::to_chars(digits_, digits_ + sizeof digits_, value).ptr;
  }
  std::string_view text() const { return {digits_, static_cast<std::size_t>(end_ - digits_)}; }

 private:
  char digits_[12];
  char* end_;
};

constexpr std::string_view kLineEnd = "\r\n";

std::string_view flag(int value) { return value != 0 ? "1" : "0"; }

template <class Text>
void layOutCall(std::string& line, const BasicCallRecord<Text>& r, std::string_view end) {
  using namespace callColumns;
  layOut(line, end,
         Piece{date, r.date},
         Piece{time, r.time},
         Piece{minutes, Number(r.minutes).text()},
         Piece{logoffKind, r.logoffKind},
         Piece{fastLogin, flag(r.fastLogin)},
         Piece{newFilesScan, flag(r.newFilesScan)},
         Piece{packetUpload, flag(r.packetUpload)},
         Piece{packetDownload, flag(r.packetDownload)},
         Piece{sysopPaged, flag(r.sysopPaged)},
         Piece{callerName, r.callerName},
         Piece{securityLevel, r.securityLevel, true});
}

template <class Text>
void layOutMessage(std::string& line, const BasicMessageRecord<Text>& r, std::string_view end) {
  using namespace messageColumns;
  layOut(line, end,
         Piece{date, r.date},
         Piece{time, r.time},
         Piece{messageArea, r.messageArea},
         Piece{callerName, r.callerName},
         Piece{securityLevel, r.securityLevel, true});
}

template <class Text>
void layOutDownload(std::string& line, const BasicDownloadRecord<Text>& r, std::string_view end) {
  using namespace downloadColumns;
  layOut(line, end,
         Piece{date, r.date},
         Piece{time, r.time},
         Piece{baud, r.baud},
         Piece{mnp, r.mnp},
         Piece{cps, r.cps},
         Piece{fileName, r.fileName},
         Piece{protocol, r.protocol},
         Piece{area, r.area},
         Piece{callerName, r.callerName},
         Piece{securityLevel, r.securityLevel, true});
}

template <class Text>
void layOutUpload(std::string& line, const BasicUploadRecord<Text>& r, std::string_view end) {
  using namespace uploadColumns;
  layOut(line, end,
         Piece{date, r.date},
         Piece{time, r.time},
         Piece{baud, r.baud},
         Piece{mnp, r.mnp},
         Piece{fileName, r.fileName},
         Piece{protocol, r.protocol},
         Piece{area, r.area},
         Piece{callerName, r.callerName},
         Piece{securityLevel, r.securityLevel, true});
}

template <class Text>
void layOutDoor(std::string& line, const BasicDoorRecord<Text>& r, std::string_view end) {
  using namespace doorColumns;
  layOut(line, end,
         Piece{date, r.date},
         Piece{time, r.time},
         Piece{doorMinutes, Number(r.doorMinutes).text()},
         Piece{doorNumber, Number(r.doorNumber).text()},
         Piece{callerName, r.callerName},
         Piece{securityLevel, r.securityLevel, true});
}

// The line of a record in a string of its own.
template <class Record, class LayOut>
std::string lineOf(const Record& record, LayOut layOutRecord) {
  std::string line;
  line.reserve(80);
  layOutRecord(line, record, std::string_view());
  return line;
}

}  // namespace

std::string formatRecord(const CallRecord& r) { return lineOf(r, layOutCall<std::string>); }
std::string formatRecord(const MessageRecord& r) { return lineOf(r, layOutMessage<std::string>); }
std::string formatRecord(const DownloadRecord& r) { return lineOf(r, layOutDownload<std::string>); }
std::string formatRecord(const UploadRecord& r) { return lineOf(r, layOutUpload<std::string>); }
std::string formatRecord(const DoorRecord& r) { return lineOf(r, layOutDoor<std::string>); }

void appendRecord(std::string& line, const CallRecordView& r) { layOutCall(line, r, {}); }
void appendRecordLine(std::string& line, const CallRecordView& r) { layOutCall(line, r, kLineEnd); }
void appendRecord(std::string& line, const MessageRecordView& r) { layOutMessage(line, r, {}); }
void appendRecordLine(std::string& line, const MessageRecordView& r) { layOutMessage(line, r, kLineEnd); }
void appendRecord(std::string& line, const DownloadRecordView& r) { layOutDownload(line, r, {}); }
void appendRecordLine(std::string& line, const DownloadRecordView& r) { layOutDownload(line, r, kLineEnd); }
void appendRecord(std::string& line, const UploadRecordView& r) { layOutUpload(line, r, {}); }
void appendRecordLine(std::string& line, const UploadRecordView& r) { layOutUpload(line, r, kLineEnd); }
void appendRecord(std::string& line, const DoorRecordView& r) { layOutDoor(line, r, {}); }
void appendRecordLine(std::string& line, const DoorRecordView& r) { layOutDoor(line, r, kLineEnd); }

}  // namespace tallix
