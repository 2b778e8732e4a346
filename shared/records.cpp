#include "shared/records.h"

#include "shared/text.h"

namespace tallix {

std::string_view takeField(std::string_view line, Column column) {
  const std::size_t start = column.first - 1;
  if (start >= line.size()) return {};
  return line.substr(start, column.width);
}

CallFlags callFlags(std::string_view line) {
  auto set = [line](Column column) { return takeField(line, column) == "1"; };
  using namespace callColumns;
  return CallFlags{set(fastLogin), set(newFilesScan), set(packetUpload), set(packetDownload), set(sysopPaged)};
}

namespace {

// A record's line is its fields in column order, each written into its
// width; the columns of every record follow each other without a gap.
struct Piece {
  Column column;
  std::string_view text;
};

std::string layOut(std::initializer_list<Piece> pieces) {
  std::string line;
  line.reserve(80);
  for (const Piece& piece : pieces) {
    if (piece.text.size() < piece.column.width) line.append(piece.column.width - piece.text.size(), ' ');
    line.append(piece.text);
  }
  return line;
}

// The security level stands left-aligned: padded on the right instead.
std::string level(const std::string& securityLevel, Column column) {
  return padRight(securityLevel, column.width);
}

std::string flag(int value) { return value != 0 ? "1" : "0"; }

}  // namespace

std::string formatRecord(const CallRecord& r) {
  using namespace callColumns;
  return layOut({{date, r.date},
                 {time, r.time},
                 {minutes, std::to_string(r.minutes)},
                 {logoffKind, r.logoffKind},
                 {fastLogin, flag(r.fastLogin)},
                 {newFilesScan, flag(r.newFilesScan)},
                 {packetUpload, flag(r.packetUpload)},
                 {packetDownload, flag(r.packetDownload)},
                 {sysopPaged, flag(r.sysopPaged)},
                 {callerName, r.callerName},
                 {securityLevel, level(r.securityLevel, securityLevel)}});
}

std::string formatRecord(const MessageRecord& r) {
  using namespace messageColumns;
  return layOut({{date, r.date},
                 {time, r.time},
                 {messageArea, r.messageArea},
                 {callerName, r.callerName},
                 {securityLevel, level(r.securityLevel, securityLevel)}});
}

std::string formatRecord(const DownloadRecord& r) {
  using namespace downloadColumns;
  return layOut({{date, r.date},
                 {time, r.time},
                 {baud, r.baud},
                 {mnp, r.mnp},
                 {cps, r.cps},
                 {fileName, r.fileName},
                 {protocol, r.protocol},
                 {area, r.area},
                 {callerName, r.callerName},
                 {securityLevel, level(r.securityLevel, securityLevel)}});
}

std::string formatRecord(const UploadRecord& r) {
  using namespace uploadColumns;
  return layOut({{date, r.date},
                 {time, r.time},
                 {baud, r.baud},
                 {mnp, r.mnp},
                 {fileName, r.fileName},
                 {protocol, r.protocol},
                 {area, r.area},
                 {callerName, r.callerName},
                 {securityLevel, level(r.securityLevel, securityLevel)}});
}

std::string formatRecord(const DoorRecord& r) {
  using namespace doorColumns;
  return layOut({{date, r.date},
                 {time, r.time},
                 {doorMinutes, std::to_string(r.doorMinutes)},
                 {doorNumber, std::to_string(r.doorNumber)},
                 {callerName, r.callerName},
                 {securityLevel, level(r.securityLevel, securityLevel)}});
}

}  // namespace tallix
