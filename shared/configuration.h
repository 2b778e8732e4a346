// The configuration file: 32 lines of settings, read anew by every job.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tallix {

inline constexpr const char* kDefaultConfigFileName = "tallix.cfg";
inline constexpr std::size_t kBaudRateSlots = 8;
inline constexpr std::size_t kProtocolSlots = 10;
inline constexpr const char* kAllOtherProtocol = " All Other";

struct Configuration {
  std::string dataPath;  // directory of the database, colour and exclusion files
  std::string logPath;   // the BBS activity log
  std::string cpsDisplayPath;
  // As the readers see them: padded on the left to their width. When fewer
  // than ten protocols are in use, the entry after the last one is
  // " All Other".
  std::array<std::string, kBaudRateSlots> baudRates;
  std::array<std::string, kProtocolSlots> protocols;
  std::int16_t minPercent = 0;
  std::int16_t maxPercent = 0;
  std::string securityDisplayPath;
  std::string fileNameDisplayPath;
  std::string callerDisplayPath;
  std::string doorsDisplayPath;
  std::string topFilesDisplayPath;
  std::string timeOfDayDisplayPath;
  std::string areaStatsDisplayPath;
  std::string topCallersDisplayPath;
  std::string topDownloadersDisplayPath;

  // Derived by the reader.
  int baudCount = 0;      // entries before the first empty baud rate line
  int protocolCount = 0;  // entries before the first empty protocol line
  // The database files (shared/database_files.h): the data path followed
  // directly by each file's name.
  std::string callsPath;
  std::string messagesPath;
  std::string downloadPath;
  std::string uploadPath;
  std::string doorsPath;
};

// The lines of the file, each setting once: where it stands, what it holds
// and how much of its line is kept. The reader, the editor (which asks for
// the settings in this order and writes them back in it) and every message
// that names a setting's line take them from here.
enum class SettingKind {
  text,         // the line's first characters, up to the width
  entryList,    // one entry a line; those before the first empty one are in use
  wholeNumber,  // a 16-bit whole number: the first word of its line
};

struct ConfigurationSetting {
  int firstLine;  // counted from 1, as the sysop counts them
  const char* name;
  const char* title;  // the setting in the sysop's words, for messages
  SettingKind kind;
  // Characters kept of the line, or of each entry; for a number, of the
  // text the editor writes for it.
  std::size_t width;
  std::size_t lineCount = 1;  // a list's entries
  // The member that holds the value, by kind.
  std::string Configuration::*text = nullptr;
  std::int16_t Configuration::*number = nullptr;
  std::span<std::string> (*entries)(Configuration&) = nullptr;
  int Configuration::*entriesInUse = nullptr;
  // The entry a list's readers see after its last one in use, when there is
  // room; nullptr for none.
  const char* otherEntry = nullptr;
};

inline std::span<std::string> baudRateEntries(Configuration& c) { return c.baudRates; }
inline std::span<std::string> protocolEntries(Configuration& c) { return c.protocols; }

namespace settingLine {
constexpr ConfigurationSetting text(int line, const char* name, const char* title, std::size_t width,
                                    std::string Configuration::*member) {
  return {.firstLine = line, .name = name, .title = title, .kind = SettingKind::text, .width = width, .text = member};
}
constexpr ConfigurationSetting number(int line, const char* name, const char* title, std::size_t width,
                                      std::int16_t Configuration::*member) {
  return {.firstLine = line,
          .name = name,
          .title = title,
          .kind = SettingKind::wholeNumber,
          .width = width,
          .number = member};
}
constexpr ConfigurationSetting list(int line, const char* name, const char* title, std::size_t width,
                                    std::size_t count, std::span<std::string> (*entries)(Configuration&),
                                    int Configuration::*inUse, const char* otherEntry) {
  return {.firstLine = line,
          .name = name,
          .title = title,
          .kind = SettingKind::entryList,
          .width = width,
          .lineCount = count,
          .entries = entries,
          .entriesInUse = inUse,
          .otherEntry = otherEntry};
}
}  // namespace settingLine

inline constexpr ConfigurationSetting kConfigurationSettings[] = {
    settingLine::text(1, "dataPath", "the data directory", 100, &Configuration::dataPath),
    settingLine::text(2, "logPath", "the activity log", 80, &Configuration::logPath),
    settingLine::text(3, "cpsDisplayPath", "the transfer rate display", 80, &Configuration::cpsDisplayPath),
    settingLine::list(4, "baudRates", "the connect speeds", 5, kBaudRateSlots, baudRateEntries,
                      &Configuration::baudCount, nullptr),
    settingLine::list(12, "protocols", "the protocols", 10, kProtocolSlots, protocolEntries,
                      &Configuration::protocolCount, kAllOtherProtocol),
    settingLine::number(22, "minPercent", "the minimum percentage", 5, &Configuration::minPercent),
    settingLine::number(23, "maxPercent", "the maximum percentage", 5, &Configuration::maxPercent),
    settingLine::text(24, "securityDisplayPath", "the security levels display", 100,
                      &Configuration::securityDisplayPath),
    settingLine::text(25, "fileNameDisplayPath", "the one file's downloads display", 100,
                      &Configuration::fileNameDisplayPath),
    settingLine::text(26, "callerDisplayPath", "the one caller display", 100, &Configuration::callerDisplayPath),
    settingLine::text(27, "doorsDisplayPath", "the door usage display", 100, &Configuration::doorsDisplayPath),
    settingLine::text(28, "topFilesDisplayPath", "the top files display", 100, &Configuration::topFilesDisplayPath),
    settingLine::text(29, "timeOfDayDisplayPath", "the time of day display", 100,
                      &Configuration::timeOfDayDisplayPath),
    settingLine::text(30, "areaStatsDisplayPath", "the area statistics display", 100,
                      &Configuration::areaStatsDisplayPath),
    settingLine::text(31, "topCallersDisplayPath", "the top callers display", 100,
                      &Configuration::topCallersDisplayPath),
    settingLine::text(32, "topDownloadersDisplayPath", "the top downloaders display", 100,
                      &Configuration::topDownloadersDisplayPath),
};

inline constexpr int kConfigurationLines = 32;

// Each setting starts on the line after the one before it ends, and the
// last ends on line 32.
constexpr bool settingsFollowEachOther() {
  int next = 1;
  for (const ConfigurationSetting& setting : kConfigurationSettings) {
    if (setting.firstLine != next) return false;
    next += static_cast<int>(setting.lineCount);
  }
  return next == kConfigurationLines + 1;
}
static_assert(settingsFollowEachOther());

// Reads the configuration file (an empty name means "tallix.cfg"). A file
// that is not there gives the defaults, of which the reader says nothing
// (the jobs name it once: missingConfigurationNotice); one that is there
// but cannot be read ends the program with its error (5 for a file that may
// not be read). A number line whose first word is not a 16-bit whole number
// ends the program with error 106.
Configuration readConfiguration(const std::string& fileName);

// True when the configuration file (an empty name means "tallix.cfg") can
// be opened: a missing one leaves every setting empty.
bool configurationFileExists(const std::string& fileName);

// The line that says the configuration file was not found (or what stands
// at its name instead of a regular file: a folder, a FIFO, a device), that
// every setting is therefore empty, and how to create the file.
std::string missingConfigurationNotice(const std::string& fileName);

// The setting as a message names it: "the activity log (line 2 of
// tallix.cfg)".
std::string settingInFile(std::string Configuration::*member, const std::string& fileName);

// Ends the program with error 2 for a path setting that is empty where a
// job needs a file: "the activity log (line 2 of tallix.cfg) is empty".
[[noreturn]] void failOnEmptySetting(std::string Configuration::*member, const std::string& fileName);

// A file of the data directory: the data path followed directly by the
// file name.
std::string dataFilePath(const Configuration& configuration, const std::string& fileName);

}  // namespace tallix
