/*
 * Turns records into fixed-column lines and takes single fields back out of such lines. Each kind
 * of record has one template that lists its fields in column order, shared by the records that own
 * their strings and by the views. The list goes to one routine that pads and copies the fields;
 * formatRecord returns the result as a new string, while appendRecord adds it to a string of the
 * caller's.
 */
#include "shared/records.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>

namespace tallix {

// Columns count from 1, so the first one starts at offset 0. A line that ends early gives a
// shorter or empty field, not an error. The result points into the line's characters and lasts no
// longer than they do.
std::string_view takeField(std::string_view line, Column column) {
  const std::size_t start = column.first - 1;
  if (start >= line.size()) return {};
  return line.substr(start, column.width);
}

// A flag is set only when its field is exactly "1"; a "0", a blank or a field past the end of a
// short line counts as not set.
CallFlags callFlags(std::string_view line) {
  auto set = [line](Column column) { return takeField(line, column) == "1"; };
  using namespace callColumns;
  return CallFlags{set(fastLogin), set(newFilesScan), set(packetUpload), set(packetDownload), set(sysopPaged)};
}

namespace {

// A record's line is its fields in column order, each written into its
// width; the columns of every record follow each other without a gap. A
// text field stands right-aligned, the security level left-aligned.
struct Piece {
  // Only the width matters when laying out. The position comes from the piece's place in the list,
  // so the list must follow the column order.
  Column column;
  std::string_view text;
  bool leftAligned = false;
};

// A field's text into its place. Fields are short: up to sixteen
// characters go as two copies of a fixed size that may overlap, which the
// compiler makes plain moves.
void copyField(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t size = text.size();
  if (size >= 8 && size <= 16) {
    // Eleven characters go as bytes 0 to 7 and then 3 to 10; bytes 3 to 7 are written twice with
    // the same values.
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 16) {
    std::memcpy(to, from, size);
  } else {
    // At most three characters are left here. An empty text copies nothing, so its data pointer is
    // never read.
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

// The line is grown once, in blanks, and each field copied into its place.
void layOut(std::string& line, std::initializer_list<Piece> pieces) {
  std::size_t length = 0;
  // A text wider than its column is not cut: ten characters in a column of eight take ten places
  // and move every later field two to the right.
  for (const Piece& piece : pieces) length += std::max(piece.column.width, piece.text.size());
  const std::size_t start = line.size();
  line.append(length, ' ');
  // Taken after the append, which may move the string's buffer; that is why the start is kept as
  // an offset.
  char* to = line.data() + start;
  for (const Piece& piece : pieces) {
    const std::size_t room = std::max(piece.column.width, piece.text.size());
    // "125" in a column of five starts at offset 2, after two blanks. As room is never less than
    // the text, the subtraction cannot wrap.
    const std::size_t at = piece.leftAligned ? 0 : room - piece.text.size();
    copyField(to + at, piece.text);
    to += room;
  }
}

// A whole number in decimal, with a "-" when negative.
class Number {
 public:
  explicit Number(std::int32_t value) {
    end_ = std::to_chars(digits_, digits_ + sizeof digits_, value).ptr;
  }
  std::string_view text() const { return {digits_, static_cast<std::size_t>(end_ - digits_)}; }

 private:
  // The longest value, "-2147483648", has eleven characters, so the conversion always fits. No
  // terminating zero is written; end_ marks the end.
  char digits_[12];
  // Points into this object's own digits, so a copy would still point into the original. text()
  // likewise is valid only while its Number lives.
  char* end_;
};

std::string_view flag(int value) { return value != 0 ? "1" : "0"; }

template <class Text>
void layOutCall(std::string& line, const BasicCallRecord<Text>& r) {
  using namespace callColumns;
  // The Number temporaries live until the end of this whole statement, so their texts stay valid
  // throughout the call. Storing the pieces in a variable first would leave them dangling.
  layOut(line, {{date, r.date},
                {time, r.time},
                {minutes, Number(r.minutes).text()},
                {logoffKind, r.logoffKind},
                {fastLogin, flag(r.fastLogin)},
                {newFilesScan, flag(r.newFilesScan)},
                {packetUpload, flag(r.packetUpload)},
                {packetDownload, flag(r.packetDownload)},
                {sysopPaged, flag(r.sysopPaged)},
                {callerName, r.callerName},
                {securityLevel, r.securityLevel, true}});
}

template <class Text>
void layOutMessage(std::string& line, const BasicMessageRecord<Text>& r) {
  using namespace messageColumns;
  layOut(line, {{date, r.date},
                {time, r.time},
                {messageArea, r.messageArea},
                {callerName, r.callerName},
                {securityLevel, r.securityLevel, true}});
}

template <class Text>
void layOutDownload(std::string& line, const BasicDownloadRecord<Text>& r) {
  using namespace downloadColumns;
  layOut(line, {{date, r.date},
                {time, r.time},
                {baud, r.baud},
                {mnp, r.mnp},
                {cps, r.cps},
                {fileName, r.fileName},
                {protocol, r.protocol},
                {area, r.area},
                {callerName, r.callerName},
                {securityLevel, r.securityLevel, true}});
}

template <class Text>
void layOutUpload(std::string& line, const BasicUploadRecord<Text>& r) {
  using namespace uploadColumns;
  // Unlike a download, an upload has no cps field between mnp and the file name.
  layOut(line, {{date, r.date},
                {time, r.time},
                {baud, r.baud},
                {mnp, r.mnp},
                {fileName, r.fileName},
                {protocol, r.protocol},
                {area, r.area},
                {callerName, r.callerName},
                {securityLevel, r.securityLevel, true}});
}

template <class Text>
void layOutDoor(std::string& line, const BasicDoorRecord<Text>& r) {
  using namespace doorColumns;
  layOut(line, {{date, r.date},
                {time, r.time},
                {doorMinutes, Number(r.doorMinutes).text()},
                {doorNumber, Number(r.doorNumber).text()},
                {callerName, r.callerName},
                {securityLevel, r.securityLevel, true}});
}

// The line of a record in a string of its own.
template <class Record, class LayOut>
std::string lineOf(const Record& record, LayOut layOutRecord) {
  std::string line;
  line.reserve(80);
  layOutRecord(line, record);
  return line;
}

}  // namespace

// The template argument is spelled out because lineOf cannot deduce it from the bare name of a
// template.
std::string formatRecord(const CallRecord& r) { return lineOf(r, layOutCall<std::string>); }
std::string formatRecord(const MessageRecord& r) { return lineOf(r, layOutMessage<std::string>); }
std::string formatRecord(const DownloadRecord& r) { return lineOf(r, layOutDownload<std::string>); }
std::string formatRecord(const UploadRecord& r) { return lineOf(r, layOutUpload<std::string>); }
std::string formatRecord(const DoorRecord& r) { return lineOf(r, layOutDoor<std::string>); }

// Adds to what the line already holds, with no line end. The record's views must not point into
// that same string, as growing it may move their characters.
void appendRecord(std::string& line, const CallRecordView& r) { layOutCall(line, r); }
void appendRecord(std::string& line, const MessageRecordView& r) { layOutMessage(line, r); }
void appendRecord(std::string& line, const DownloadRecordView& r) { layOutDownload(line, r); }
void appendRecord(std::string& line, const UploadRecordView& r) { layOutUpload(line, r); }
void appendRecord(std::string& line, const DoorRecordView& r) { layOutDoor(line, r); }

}  // namespace tallix
