#include "import/log_lines.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "shared/dates.h"
#include "shared/numbers.h"

namespace tallix {
namespace {

// A value kept in a text of at most `maximum` characters.
std::string_view firstOf(std::string_view value, std::size_t maximum) { return value.substr(0, maximum); }

}  // namespace

LogFormat logFormatOf(std::string_view versionText) {
  return versionText == "255" ? LogFormat::bbs255 : LogFormat::bbs355;
}

namespace {

// positionOf: the first occurrence of `key`, 1-based, or 0. Inline, so
// that each key's compare is straight code of its length. Most keys around
// a field begin with a blank, the commonest character of a line: the search
// goes by the key's second character then, which every occurrence holds at
// the same offset, so occurrences come in order. Only places where the key
// still fits are looked at.
[[gnu::always_inline]] inline long firstPlace(std::string_view line, std::string_view key) {
  if (key.empty()) return 1;
  if (line.size() < key.size()) return 0;
  const std::size_t anchor = key.size() > 1 && key[0] == ' ' ? 1 : 0;
  const char* const begin = line.data();
  // One past the last anchor place of a key that fits.
  const char* const end = begin + (line.size() - key.size()) + anchor + 1;
  for (const char* at = begin + anchor; at < end;) {
    const auto* found =
        static_cast<const char*>(std::memchr(at, key[anchor], static_cast<std::size_t>(end - at)));
    if (found == nullptr) return 0;
    const char* const start = found - anchor;
    if (std::memcmp(start, key.data(), key.size()) == 0) return static_cast<long>(start - begin) + 1;
    at = found + 1;
  }
  return 0;
}

[[gnu::always_inline]] inline std::string_view cut(std::string_view line, long first, long count) {
  if (first < 1) first = 1;
  const long length = static_cast<long>(line.size());
  if (count <= 0 || first > length) return {};
  return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
}

[[gnu::always_inline]] inline bool contains(std::string_view line, std::string_view key) {
  return firstPlace(line, key) != 0;
}

// The text from `first` up to, not including, column `end`.
[[gnu::always_inline]] inline std::string_view cutBetween(std::string_view line, long first, long end) {
  return cut(line, first, end - first);
}

}  // namespace

long positionOf(std::string_view line, std::string_view key) { return firstPlace(line, key); }


bool endsInConnectLine(std::string_view line) {
  if (!isShownDate(line.substr(line.size() - 8))) return false;
  return contains(line, "baud on") || contains(line, "bps on") || contains(line, "locally");
}

ConnectLineFormat connectLineFormat(std::string_view line) {
  constexpr std::string_view kBaud = "baud on", kBps = "bps on";
  const std::size_t baud = line.find(kBaud), bps = line.find(kBps);
  if ((baud == std::string_view::npos) == (bps == std::string_view::npos)) return {};
  const bool old = baud != std::string_view::npos;
  const std::size_t key = old ? baud : bps;
  // The caller's name may hold " at " too: the speed's stands last before
  // the key.
  const std::size_t at = line.rfind(" at ", key);
  const std::size_t from = at == std::string_view::npos ? key : at;
  return {true, old ? LogFormat::bbs255 : LogFormat::bbs355,
          line.substr(from, key + (old ? kBaud : kBps).size() - from)};
}

ConnectFields cutConnectLine(std::string_view line, LogFormat format) {
  ConnectFields fields;
  const long length = static_cast<long>(line.size());
  fields.date = cut(line, length - 7, 8);
  fields.time = cut(line, 1, 5);

  const long openBracket = firstPlace(line, " [");
  fields.callerName = firstOf(cutBetween(line, 7, openBracket), 20);

  const long levelFrom = openBracket + 1;
  const long levelEnd = firstPlace(line, "] ");
  fields.securityLevel = firstOf(cut(line, levelFrom + 1, levelEnd - levelFrom - 1), 20);

  const long speedEnd = firstPlace(line, format == LogFormat::bbs355 ? " bps " : " baud ");
  if (speedEnd != 0) fields.baud = firstOf(cutBetween(line, firstPlace(line, " at ") + 4, speedEnd), 5);
  return fields;
}

namespace {

// The keys of the block lines, in the order of their kinds.
struct BlockKey {
  std::string_view text;
  BlockLineKind kind;
};
constexpr BlockKey kBlockKeys[] = {
    {"MNP:NO", BlockLineKind::mnpNo},
    {"MNP:YES", BlockLineKind::mnpYes},
    {"UPLOADED", BlockLineKind::upload},
    {"downloaded", BlockLineKind::download},
    {"Time Logged", BlockLineKind::timeLogged},
    {"message left", BlockLineKind::messageLeft},
    {"Fast Login", BlockLineKind::fastLogin},
    {"packet download", BlockLineKind::packetDownload},
    {"packet upload", BlockLineKind::packetUpload},
    {"new files", BlockLineKind::newFilesScan},
    {"New Files", BlockLineKind::newFilesScan},
    {"Paged sysop", BlockLineKind::sysopPaged},
    {"Sysop paged", BlockLineKind::sysopPaged},
    {"DOOR #", BlockLineKind::doorStart},
    {"DOOR (", BlockLineKind::doorStart},
    {"returned", BlockLineKind::doorReturn},
};
constexpr std::size_t kReturnedKey = std::size(kBlockKeys) - 1;

}  // namespace

bool reportsTimeLogged(std::string_view line, BlockLineKind kind) {
  if (kind == BlockLineKind::timeLogged) return true;
  for (const BlockKey& key : kBlockKeys) {
    // Reached first: the line is of a later kind, or of none.
    if (key.kind == BlockLineKind::timeLogged) return false;
    // A key before it, which took the line: look for it.
    if (key.kind == kind) break;
  }
  for (const BlockKey& key : kBlockKeys)
    if (key.kind == BlockLineKind::timeLogged) return contains(line, key.text);
  return false;
}

// Each key looked for in turn, the first found giving the kind. (A table of
// character pairs that looked for all keys in one pass gained 1.18 times on
// an import into an empty database, too little for its code.)
BlockLineKind blockLineKind(std::string_view line, bool doorOpen) {
  static_assert(kBlockKeys[kReturnedKey].kind == BlockLineKind::doorReturn);
  for (std::size_t key = 0; key < kReturnedKey; ++key)
    if (contains(line, kBlockKeys[key].text)) return kBlockKeys[key].kind;
  if (doorOpen && contains(line, kBlockKeys[kReturnedKey].text)) return BlockLineKind::doorReturn;
  return BlockLineKind::other;
}

namespace {

// The file name between the first "[" and the first "]", in both logs.
std::string_view cutFileName(std::string_view line) {
  return firstOf(cutBetween(line, firstPlace(line, "[") + 1, firstPlace(line, "]")), 12);
}

}  // namespace

UploadFields cutUploadLine(std::string_view line, LogFormat format) {
  UploadFields fields;
  fields.fileName = cutFileName(line);
  const long protocolFrom = format == LogFormat::bbs355 ? firstPlace(line, "via") + 4
                                                        : firstPlace(line, "UPLOADED") + 9;
  fields.protocol = firstOf(cutBetween(line, protocolFrom, firstPlace(line, " in")), 10);
  return fields;
}

DownloadFields cutDownloadLine(std::string_view line, LogFormat format) {
  DownloadFields fields;
  fields.fileName = cutFileName(line);
  if (format == LogFormat::bbs355) {
    fields.area = firstOf(cutBetween(line, firstPlace(line, "(") + 6, firstPlace(line, ")")), 3);
    fields.protocol = firstOf(cutBetween(line, firstPlace(line, "via") + 4, firstPlace(line, " (CPS")), 10);
  } else {
    fields.area = firstOf(cutBetween(line, firstPlace(line, "area [") + 6, firstPlace(line, "] using")), 3);
    // The protocol runs to the end of the line.
    const long protocolFrom = firstPlace(line, "using") + 6;
    const long rest = static_cast<long>(line.size()) - protocolFrom + 1;
    fields.protocol = firstOf(cut(line, protocolFrom, rest), 10);
  }
  return fields;
}

std::string_view cutTransferRate(std::string_view line, LogFormat format) {
  if (format == LogFormat::bbs355) {
    // "CPS = 232)": the line's last character is the closing parenthesis.
    const long first = firstPlace(line, "CPS =") + 6;
    return firstOf(cut(line, first, static_cast<long>(line.size()) - first), 4);
  }
  return firstOf(cutBetween(line, firstPlace(line, "CPS:") + 5, firstPlace(line, ".")), 4);
}

TimeLoggedFields cutTimeLoggedLine(std::string_view line) {
  TimeLoggedFields fields;
  fields.minutes =
      readWholeNumber<std::int16_t>(cutBetween(line, firstPlace(line, "Logged:") + 8, firstPlace(line, " with")));
  if (contains(line, "NORMALLY")) {
    fields.logoffKind = 'N';
  } else if (contains(line, "DROPPING")) {
    fields.logoffKind = 'D';
  } else if (contains(line, "EXCEEDED")) {
    fields.logoffKind = 'E';
  }
  return fields;
}

std::string_view cutMessageArea(std::string_view line, LogFormat format) {
  if (format == LogFormat::bbs355)
    return firstOf(cutBetween(line, firstPlace(line, " in ") + 4, firstPlace(line, " -")), 10);
  // The area stands in double quotes; the closing quote is left out.
  const long first = firstPlace(line, "\"") + 1;
  return firstOf(cut(line, first, firstPlace(line, " -") - first - 1), 10);
}

std::int16_t cutDoorNumber(std::string_view line, LogFormat format) {
  if (format == LogFormat::bbs355)
    return readWholeNumber<std::int16_t>(
        cutBetween(line, firstPlace(line, "#:") + 3, firstPlace(line, " executed")));
  return readWholeNumber<std::int16_t>(cutBetween(line, firstPlace(line, "\\DOOR") + 5, firstPlace(line, ".BAT")));
}

std::string_view cutTimeAfterAt(std::string_view line) {
  return cut(line, firstPlace(line, " at ") + 4, 5);
}

std::int16_t doorRunMinutes(std::string_view start, std::string_view end) {
  const int startHour = readWholeNumber<std::int16_t>(cut(start, 1, 2));
  const int startMinute = readWholeNumber<std::int16_t>(cut(start, 4, 2));
  const int endHour = readWholeNumber<std::int16_t>(cut(end, 1, 2));
  const int endMinute = readWholeNumber<std::int16_t>(cut(end, 4, 2));
  auto minutes = static_cast<std::int16_t>(startHour == endHour
                                               ? endMinute - startMinute
                                               : (endHour - startHour) * 60 - startMinute + endMinute);
  if (minutes < 0) minutes = static_cast<std::int16_t>(minutes + 24 * 60);
  return minutes > 99 ? std::int16_t{99} : minutes;
}

}  // namespace tallix
