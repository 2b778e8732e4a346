#include "shared/configuration.h"

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/database_files.h"
#include "shared/numbers.h"
#include "shared/text.h"

namespace tallix {
namespace {

// A number's line is read whole: blanks may stand before the number.
constexpr std::size_t kNumberLineWidth = 255;

void deriveDatabasePaths(Configuration& c) {
  for (DatabaseFileKind file : kAllDatabaseFiles) databasePath(c, file) = dataFilePath(c, databaseFileName(file));
}

std::string readText(TextReader& file, std::size_t width) {
  std::string line;
  file.readLine(line, width);
  return line;
}

// A number stands on a line of its own; an empty line reads 0, a word that
// is not a 16-bit whole number ends the program.
std::int16_t readNumberLine(TextReader& file, const std::string& fileName, const ConfigurationSetting& setting) {
  const std::string line = readText(file, kNumberLineWidth);
  NumberWord word = readNumberWord(line, -32768, 32767);
  if (word.present && !word.valid)
    failRun(kInvalidNumericFormat, "read a number from", fileName + " line " + std::to_string(setting.firstLine),
            "\"" + line + "\" is not a whole number from -32768 to 32767");
  return static_cast<std::int16_t>(word.value);
}

// Reads one line into each entry, padded on the left to the width as the
// readers see them. The entries before the first empty line are in use;
// those after it are read but not in use. The list's other entry, if it has
// one, follows the last in use when there is room.
void readEntries(TextReader& file, Configuration& c, const ConfigurationSetting& setting) {
  const std::span<std::string> entries = setting.entries(c);
  std::size_t inUse = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string entry = readText(file, setting.width);
    if (entry.empty() && inUse == entries.size()) inUse = i;
    entries[i] = field(entry, setting.width);
  }
  c.*setting.entriesInUse = static_cast<int>(inUse);
  if (setting.otherEntry != nullptr && inUse < entries.size()) entries[inUse] = setting.otherEntry;
}

}  // namespace

// The name is kept whole: cut to 100 characters under a long data path,
// "download.tlx" and "doors.tlx" would both become ".../do" and the import
// would mix two kinds of record in one file.
std::string dataFilePath(const Configuration& configuration, const std::string& fileName) {
  return configuration.dataPath + fileName;
}

namespace {

std::string nameOrDefault(const std::string& fileName) {
  return fileName.empty() ? kDefaultConfigFileName : fileName;
}

}  // namespace

bool configurationFileExists(const std::string& fileName) {
  return TextReader::tryOpen(nameOrDefault(fileName)).has_value();
}

std::string missingConfigurationNotice(const std::string& fileName) {
  const std::string name = nameOrDefault(fileName);
  // What stands there, if anything, is named: a FIFO or a folder is no
  // missing file, and "tallix -cfg" would not replace it.
  switch (fileKind(name)) {
    case FileKind::kFolder:
      return "configuration file " + name + " is a folder, not a regular file: every setting is empty";
    case FileKind::kFifo:
      return "configuration file " + name + " is a FIFO, not a regular file: every setting is empty";
    case FileKind::kOther:
      return "configuration file " + name + " is a device, not a regular file: every setting is empty";
    case FileKind::kRegular:
      return "configuration file " + name + " cannot be read";
    case FileKind::kMissing:
    case FileKind::kLink:
      break;
  }
  return "configuration file " + name + " not found: every setting is empty (tallix -cfg creates it)";
}

std::string settingInFile(std::string Configuration::*member, const std::string& fileName) {
  for (const ConfigurationSetting& setting : kConfigurationSettings)
    if (setting.text == member)
      return std::string(setting.title) + " (line " + std::to_string(setting.firstLine) + " of " +
             nameOrDefault(fileName) + ")";
  return "a setting of " + nameOrDefault(fileName);
}

void failOnEmptySetting(std::string Configuration::*member, const std::string& fileName) {
  // Thrown whole rather than through failRun: the message is the setting's
  // own sentence, not "cannot open <file>", as there is no file to name.
  RunError error;
  error.code = kFileNotFound;
  error.message = settingInFile(member, fileName) + " is empty";
  for (const ConfigurationSetting& setting : kConfigurationSettings)
    if (setting.text == member) error.location = std::string("open ") + setting.title;
  throw error;
}

Configuration readConfiguration(const std::string& fileName) {
  const std::string name = fileName.empty() ? kDefaultConfigFileName : fileName;
  Configuration c;
  auto opened = TextReader::tryOpen(name);
  if (!opened) {
    // A file that is there but cannot be read (no permission) is no
    // missing one: its error, with the reason, ends the run.
    if (fileKind(name) == FileKind::kRegular) TextReader::open(name);
    deriveDatabasePaths(c);  // the bare names
    return c;
  }
  TextReader& file = *opened;
  for (const ConfigurationSetting& setting : kConfigurationSettings) {
    switch (setting.kind) {
      case SettingKind::text: c.*setting.text = readText(file, setting.width); break;
      case SettingKind::entryList: readEntries(file, c, setting); break;
      case SettingKind::wholeNumber: c.*setting.number = readNumberLine(file, name, setting); break;
    }
  }
  deriveDatabasePaths(c);
  file.close();
  return c;
}

}  // namespace tallix
