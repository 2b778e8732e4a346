#include "shared/configuration.h"

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kPathWidth = 100;
constexpr std::size_t kShortPathWidth = 80;

void deriveDatabasePaths(Configuration& c) {
  c.callsPath = dataFilePath(c, "calls.tlx");
  c.messagesPath = dataFilePath(c, "messages.tlx");
  c.downloadPath = dataFilePath(c, "download.tlx");
  c.uploadPath = dataFilePath(c, "upload.tlx");
  c.doorsPath = dataFilePath(c, "doors.tlx");
}

// Lines 22 and 23 each hold one number on a line of its own; an empty line
// reads 0, a word that is not a 16-bit whole number ends the program.
std::int16_t readPercentLine(TextReader& file, const std::string& fileName, int lineNumber) {
  std::string line;
  file.readLine(line, 255);
  NumberWord word = readNumberWord(line, -32768, 32767);
  if (word.present && !word.valid)
    failRun(kInvalidNumericFormat, "read a number from", fileName + " line " + std::to_string(lineNumber),
            "\"" + line + "\" is not a whole number from -32768 to 32767");
  return static_cast<std::int16_t>(word.value);
}

// Reads one line into each entry, padded on the left to `width` as the
// readers see them, and returns how many stand before the first empty line:
// entries after it are read but not in use.
template <std::size_t N>
int readEntries(TextReader& file, std::array<std::string, N>& entries, std::size_t width) {
  int inUse = static_cast<int>(N);
  for (std::size_t i = 0; i < N; ++i) {
    std::string entry;
    file.readLine(entry, width);
    if (entry.empty() && inUse == static_cast<int>(N)) inUse = static_cast<int>(i);
    entries[i] = field(entry, width);
  }
  return inUse;
}

}  // namespace

// The name is kept whole: cut to 100 characters under a long data path,
// "download.tlx" and "doors.tlx" would both become ".../do" and the import
// would mix two kinds of record in one file.
std::string dataFilePath(const Configuration& configuration, const std::string& fileName) {
  return configuration.dataPath + fileName;
}

Configuration readConfiguration(const std::string& fileName) {
  const std::string name = fileName.empty() ? kDefaultConfigFileName : fileName;
  Configuration c;
  auto opened = TextReader::tryOpen(name);
  if (!opened) return c;
  TextReader& file = *opened;

  auto text = [&file](std::size_t width) {
    std::string line;
    file.readLine(line, width);
    return line;
  };

  c.dataPath = text(kPathWidth);
  c.logPath = text(kShortPathWidth);
  c.cpsDisplayPath = text(kShortPathWidth);

  c.baudCount = readEntries(file, c.baudRates, kBaudRateWidth);
  c.protocolCount = readEntries(file, c.protocols, kProtocolWidth);
  if (c.protocolCount < static_cast<int>(kProtocolSlots)) c.protocols[c.protocolCount] = kAllOtherProtocol;

  c.minPercent = readPercentLine(file, name, 22);
  c.maxPercent = readPercentLine(file, name, 23);

  c.securityDisplayPath = text(kPathWidth);
  c.fileNameDisplayPath = text(kPathWidth);
  c.callerDisplayPath = text(kPathWidth);
  c.doorsDisplayPath = text(kPathWidth);
  c.topFilesDisplayPath = text(kPathWidth);
  c.timeOfDayDisplayPath = text(kPathWidth);
  c.areaStatsDisplayPath = text(kPathWidth);
  c.topCallersDisplayPath = text(kPathWidth);
  c.topDownloadersDisplayPath = text(kPathWidth);

  deriveDatabasePaths(c);
  file.close();
  return c;
}

}  // namespace tallix
