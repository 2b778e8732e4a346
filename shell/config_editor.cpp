#include "shell/config_editor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "database/files_read_as_data.h"
#include "shared/numbers.h"
#include "shared/text.h"
#include "shell/answers.h"

namespace tallix {
namespace {

constexpr std::size_t kFileNameWidth = 255;
constexpr std::size_t kAnswerWidth = 100;

// What the editor says for each setting, in the order of the file.
struct Dialogue {
  const char* setting;      // the setting's name
  const char* currentLine;  // before the value; for a list, before each entry's number
  const char* question;
  const char* heading = nullptr;  // for a list, the line before its first entry
};

constexpr Dialogue kDialogues[] = {
    {"dataPath", "current file path = ", "new path for data files = "},
    {"logPath", "current pathname to activity log file = ", "new pathname for activity log file = "},
    {"cpsDisplayPath", "current pathname for the download CPS display file = ",
     "new download CPS display pathname = "},
    {"baudRates", "baud rate #", " : new baud rate = ", "Enter up to 8 baud rates for the download display file"},
    {"protocols", "protocol #", " : new protocol = ", "Enter up to 10 protocols for the download display file"},
    {"minPercent", "current minimum percentage = ", "new minimum percent = "},
    {"maxPercent", "current maximum percentage = ", "new maximum percentage = "},
    {"securityDisplayPath", "current security display pathname = ", "new security display pathname = "},
    {"fileNameDisplayPath", "current filename display pathname = ", "new filename display pathname = "},
    {"callerDisplayPath", "current caller display pathname = ", "new caller display pathname = "},
    {"doorsDisplayPath", "current doors display pathname = ", "new doors display pathname = "},
    {"topFilesDisplayPath", "current topfiles display pathname = ", "new topfiles display pathname = "},
    {"timeOfDayDisplayPath", "current time of day display pathname = ", "new time of day display pathname = "},
    {"areaStatsDisplayPath", "current areastats display pathname = ", "new areastats display pathname = "},
    {"topCallersDisplayPath", "current top callers display pathname = ", "new top callers display pathname = "},
    {"topDownloadersDisplayPath", "current top downloaders display pathname = ",
     "new top downloaders display pathname = "},
};

// One dialogue for every setting, in the same order.
constexpr bool dialoguesFollowTheSettings() {
  if (std::size(kDialogues) != std::size(kConfigurationSettings)) return false;
  for (std::size_t i = 0; i < std::size(kDialogues); ++i)
    if (std::string_view(kDialogues[i].setting) != kConfigurationSettings[i].name) return false;
  return true;
}
static_assert(dialoguesFollowTheSettings());

std::string askAnswer(const std::string& question) {
  consoleWrite(question);
  return readTextAnswer(kAnswerWidth);
}

// Shows the current value on its own line and asks for a new one; an empty
// answer keeps the value. A display path that names one of `dataFiles`
// (none for the data path and the log) is refused, and asked for again: the
// display job would write over that file.
void editText(std::string& value, std::size_t width, const Dialogue& dialogue,
              const std::vector<std::string>& dataFiles) {
  consoleWriteLine(dialogue.currentLine + value);
  for (;;) {
    const std::string answer = askAnswer(dialogue.question);
    if (answer.empty()) return;
    const std::string path = bounded(answer, width);
    const std::optional<std::string> data = dataFileNamedBy(path, dataFiles);
    if (!data) {
      value = path;
      return;
    }
    consoleWriteLine(path + " names " + *data + ", which tallix reads as data: give another path");
  }
}

// An entry as the file should hold it: without the reader's padding, and
// empty where it is the list's other entry, which the reader adds itself.
std::string tidy(const std::string& entry, const char* otherEntry) {
  const std::string_view bare = withoutLeadingBlanks(entry);
  if (otherEntry != nullptr && bare == withoutLeadingBlanks(otherEntry)) return {};
  return std::string(bare);
}

// A list of entries edited position by position: "none" or "NONE" deletes
// the entry shown, moves every later one up and asks the same position
// again.
void editList(std::span<std::string> entries, const ConfigurationSetting& setting, const Dialogue& dialogue) {
  consoleWriteLine(dialogue.heading);
  const std::size_t n = entries.size();
  std::size_t i = 0;
  while (i < n) {
    entries[i] = tidy(entries[i], setting.otherEntry);
    consoleWrite(dialogue.currentLine + std::to_string(i + 1) + " = " + entries[i]);
    const std::string answer = askAnswer(dialogue.question);
    if (answer == "none" || answer == "NONE") {
      for (std::size_t k = i; k + 1 < n; ++k) entries[k] = tidy(entries[k + 1], setting.otherEntry);
      entries[n - 1].clear();
      continue;
    }
    if (!answer.empty()) entries[i] = bounded(answer, setting.width);
    ++i;
  }
}

// A number goes back to the file as one whole number on its line: an
// answer that the reader could not take is refused and asked again. The
// text written is the answer as typed, or the current number.
std::string editNumber(std::int16_t current, const ConfigurationSetting& setting, const Dialogue& dialogue) {
  consoleWriteLine(dialogue.currentLine + std::to_string(current));
  for (;;) {
    const std::string answer = askAnswer(dialogue.question);
    if (answer.empty()) return std::to_string(current);
    if (answer.size() <= setting.width && parseWholeNumber<std::int16_t>(withoutTrailingBlanks(answer)))
      return answer;
  }
}

// Asks for one setting and appends its lines of the file, which will be
// `fileName`.
void editSetting(Configuration& c, const ConfigurationSetting& setting, const Dialogue& dialogue,
                 const std::string& fileName, std::vector<std::string>& lines) {
  switch (setting.kind) {
    case SettingKind::text: {
      std::string& value = c.*setting.text;
      // Every text setting after the data path and the log is a display's
      // path, checked against them as answered.
      const bool display = setting.text != &Configuration::dataPath && setting.text != &Configuration::logPath;
      editText(value, setting.width, dialogue,
               display ? filesReadAsData(c, fileName) : std::vector<std::string>());
      // The data path is joined directly to every file name.
      if (setting.text == &Configuration::dataPath && (value.empty() || value.back() != '\\'))
        value = bounded(value + "\\", setting.width);
      lines.push_back(value);
      return;
    }
    case SettingKind::entryList: {
      const std::span<std::string> entries = setting.entries(c);
      editList(entries, setting, dialogue);
      lines.insert(lines.end(), entries.begin(), entries.end());
      return;
    }
    case SettingKind::wholeNumber: lines.push_back(editNumber(c.*setting.number, setting, dialogue)); return;
  }
}

void writeConfigurationFile(const std::string& fileName, const std::vector<std::string>& lines) {
  // Written beside the old file and renamed over it once complete; two
  // editors that end at once each write a whole file.
  TextWriter file = TextWriter::replaceWithOwnTemporary(fileName);
  for (const std::string& line : lines) file.writeLine(line);
  file.close();
}

}  // namespace

void editConfiguration(const std::string& configFileName) {
  std::string fileName = bounded(configFileName, kFileNameWidth);
  consoleWriteLine("current configuration filename is " + fileName);
  const std::string newName = askAnswer("new name for configuration file =");
  if (!newName.empty()) fileName = newName;

  Configuration c = readConfiguration(fileName);
  // The settings are asked for in the order of the file, so each one's
  // lines follow those of the one before.
  std::vector<std::string> lines;
  const std::string written = fileName.empty() ? std::string(kDefaultConfigFileName) : fileName;
  for (std::size_t i = 0; i < std::size(kConfigurationSettings); ++i)
    editSetting(c, kConfigurationSettings[i], kDialogues[i], written, lines);
  writeConfigurationFile(written, lines);
}

}  // namespace tallix
