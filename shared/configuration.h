// The configuration file: 32 lines of settings, read anew by every job.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tallix {

inline constexpr const char* kDefaultConfigFileName = "tallix.cfg";
inline constexpr std::size_t kBaudRateSlots = 8;
inline constexpr std::size_t kProtocolSlots = 10;
inline constexpr std::size_t kBaudRateWidth = 5;
inline constexpr std::size_t kProtocolWidth = 10;
inline constexpr const char* kAllOtherProtocol = " All Other";

struct Configuration {
  std::string dataPath;        // 100; directory of the database, colour and exclusion files
  std::string logPath;         // 80; the BBS activity log
  std::string cpsDisplayPath;  // 80
  // As the readers see them: padded on the left to 5 and 10 characters. When
  // fewer than ten protocols are in use, the entry after the last one is
  // " All Other".
  std::array<std::string, kBaudRateSlots> baudRates;
  std::array<std::string, kProtocolSlots> protocols;
  std::int16_t minPercent = 0;
  std::int16_t maxPercent = 0;
  std::string securityDisplayPath;        // 100 each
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
  std::string callsPath = "calls.tlx";
  std::string messagesPath = "messages.tlx";
  std::string downloadPath = "download.tlx";
  std::string uploadPath = "upload.tlx";
  std::string doorsPath = "doors.tlx";
};

// Reads the configuration file (an empty name means "tallix.cfg"). A file
// that cannot be opened gives the defaults, silently. Line 22 or 23 whose
// first word is not a 16-bit whole number ends the program with error 106.
Configuration readConfiguration(const std::string& fileName);

// A file of the data directory: the data path followed directly by the
// file name.
std::string dataFilePath(const Configuration& configuration, const std::string& fileName);

}  // namespace tallix
