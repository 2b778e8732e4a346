#include "import/log_lines.h"

#include "shared/text.h"

namespace tallix {
namespace {

bool contains(std::string_view line, std::string_view key) {
  return line.find(key) != std::string_view::npos;
}

// The text from `first` up to, not including, column `end`.
std::string cutBetween(std::string_view line, long first, long end) {
  return cutAt(line, first, end - first);
}

}  // namespace

LogFormat logFormatOf(std::string_view versionText) {
  return versionText == "255" ? LogFormat::bbs255 : LogFormat::bbs355;
}

long positionOf(std::string_view line, std::string_view key) {
  std::size_t found = std::string_view::npos;
  if (key.size() < 2 || key.front() != ' ') {
    found = line.find(key);
  } else {
    // Most keys around a field begin with a blank, the commonest character
    // of a line: look for the rest of the key and check the blank before it.
    const std::string_view rest = key.substr(1);
    for (std::size_t from = 1; (found = line.find(rest, from)) != std::string_view::npos; from = found + 1)
      if (line[found - 1] == ' ') break;
    if (found != std::string_view::npos) --found;
  }
  return found == std::string_view::npos ? 0 : static_cast<long>(found) + 1;
}

std::string cutAt(std::string_view line, long first, long count) {
  if (first < 1) first = 1;
  const long length = static_cast<long>(line.size());
  if (count <= 0 || first > length) return {};
  return std::string(line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count)));
}

bool isLogDate(std::string_view date) {
  auto twoDigits = [&](std::size_t at) {
    const char a = date[at], b = date[at + 1];
    return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
  };
  if (date.size() != 8 || date[2] != '/' || date[5] != '/') return false;
  const int month = twoDigits(0), day = twoDigits(3), year = twoDigits(6);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0;
}

bool isConnectLine(std::string_view line) {
  // The date ends the line; a line that only mentions one of the keys
  // ("message base packed locally") has none, and a stamp made of it would
  // stand above every real one. Tested first, as it costs least.
  if (line.size() < 8 || !isLogDate(line.substr(line.size() - 8))) return false;
  return contains(line, "baud on") || contains(line, "bps on") || contains(line, "locally");
}

ConnectFields cutConnectLine(std::string_view line, LogFormat format) {
  ConnectFields fields;
  const long length = static_cast<long>(line.size());
  fields.date = cutAt(line, length - 7, 8);
  fields.time = cutAt(line, 1, 5);

  const long openBracket = positionOf(line, " [");
  fields.callerName = bounded(cutBetween(line, 7, openBracket), 20);

  const long levelFrom = openBracket + 1;
  const long levelEnd = positionOf(line, "] ");
  fields.securityLevel = padRight(bounded(cutAt(line, levelFrom + 1, levelEnd - levelFrom - 1), 20), 10);

  const long speedEnd = positionOf(line, format == LogFormat::bbs355 ? " bps " : " baud ");
  if (speedEnd != 0) fields.baud = bounded(cutBetween(line, positionOf(line, " at ") + 4, speedEnd), 5);
  return fields;
}

BlockLineKind blockLineKind(std::string_view line, bool doorOpen) {
  if (contains(line, "MNP:NO")) return BlockLineKind::mnpNo;
  if (contains(line, "MNP:YES")) return BlockLineKind::mnpYes;
  if (contains(line, "UPLOADED")) return BlockLineKind::upload;
  if (contains(line, "downloaded")) return BlockLineKind::download;
  if (contains(line, "Time Logged")) return BlockLineKind::timeLogged;
  if (contains(line, "message left")) return BlockLineKind::messageLeft;
  if (contains(line, "Fast Login")) return BlockLineKind::fastLogin;
  if (contains(line, "packet download")) return BlockLineKind::packetDownload;
  if (contains(line, "packet upload")) return BlockLineKind::packetUpload;
  if (contains(line, "new files") || contains(line, "New Files")) return BlockLineKind::newFilesScan;
  if (contains(line, "Paged sysop") || contains(line, "Sysop paged")) return BlockLineKind::sysopPaged;
  if (contains(line, "DOOR #") || contains(line, "DOOR (")) return BlockLineKind::doorStart;
  if (doorOpen && contains(line, "returned")) return BlockLineKind::doorReturn;
  return BlockLineKind::other;
}

namespace {

// The file name between the first "[" and the first "]", in both logs.
std::string cutFileName(std::string_view line) {
  return bounded(cutBetween(line, positionOf(line, "[") + 1, positionOf(line, "]")), 12);
}

}  // namespace

UploadFields cutUploadLine(std::string_view line, LogFormat format) {
  UploadFields fields;
  fields.fileName = cutFileName(line);
  const long protocolFrom = format == LogFormat::bbs355 ? positionOf(line, "via") + 4
                                                        : positionOf(line, "UPLOADED") + 9;
  fields.protocol = bounded(cutBetween(line, protocolFrom, positionOf(line, " in")), 10);
  return fields;
}

DownloadFields cutDownloadLine(std::string_view line, LogFormat format) {
  DownloadFields fields;
  fields.fileName = cutFileName(line);
  if (format == LogFormat::bbs355) {
    fields.area = bounded(cutBetween(line, positionOf(line, "(") + 6, positionOf(line, ")")), 3);
    fields.protocol = bounded(cutBetween(line, positionOf(line, "via") + 4, positionOf(line, " (CPS")), 10);
  } else {
    fields.area = bounded(cutBetween(line, positionOf(line, "area [") + 6, positionOf(line, "] using")), 3);
    // The protocol runs to the end of the line.
    const long protocolFrom = positionOf(line, "using") + 6;
    const long rest = static_cast<long>(line.size()) - protocolFrom + 1;
    fields.protocol = bounded(cutAt(line, protocolFrom, rest), 10);
  }
  return fields;
}

std::string cutTransferRate(std::string_view line, LogFormat format) {
  if (format == LogFormat::bbs355) {
    // "CPS = 232)": the line's last character is the closing parenthesis.
    const long first = positionOf(line, "CPS =") + 6;
    return bounded(cutAt(line, first, static_cast<long>(line.size()) - first), 4);
  }
  return bounded(cutBetween(line, positionOf(line, "CPS:") + 5, positionOf(line, ".")), 4);
}

TimeLoggedFields cutTimeLoggedLine(std::string_view line) {
  TimeLoggedFields fields;
  fields.minutes = readInt16(cutBetween(line, positionOf(line, "Logged:") + 8, positionOf(line, " with")));
  if (contains(line, "NORMALLY")) {
    fields.logoffKind = 'N';
  } else if (contains(line, "DROPPING")) {
    fields.logoffKind = 'D';
  } else if (contains(line, "EXCEEDED")) {
    fields.logoffKind = 'E';
  }
  return fields;
}

std::string cutMessageArea(std::string_view line, LogFormat format) {
  if (format == LogFormat::bbs355)
    return bounded(cutBetween(line, positionOf(line, " in ") + 4, positionOf(line, " -")), 10);
  // The area stands in double quotes; the closing quote is left out.
  const long first = positionOf(line, "\"") + 1;
  return bounded(cutAt(line, first, positionOf(line, " -") - first - 1), 10);
}

std::int16_t cutDoorNumber(std::string_view line, LogFormat format) {
  if (format == LogFormat::bbs355)
    return readInt16(cutBetween(line, positionOf(line, "#:") + 3, positionOf(line, " executed")));
  return readInt16(cutBetween(line, positionOf(line, "\\DOOR") + 5, positionOf(line, ".BAT")));
}

std::string cutTimeAfterAt(std::string_view line) {
  return cutAt(line, positionOf(line, " at ") + 4, 5);
}

std::int16_t doorRunMinutes(std::string_view start, std::string_view end) {
  const int startHour = readInt16(cutAt(start, 1, 2));
  const int startMinute = readInt16(cutAt(start, 4, 2));
  const int endHour = readInt16(cutAt(end, 1, 2));
  const int endMinute = readInt16(cutAt(end, 4, 2));
  auto minutes = static_cast<std::int16_t>(startHour == endHour
                                               ? endMinute - startMinute
                                               : (endHour - startHour) * 60 - startMinute + endMinute);
  if (minutes < 0) minutes = static_cast<std::int16_t>(minutes + 24 * 60);
  return minutes > 99 ? std::int16_t{99} : minutes;
}

}  // namespace tallix
