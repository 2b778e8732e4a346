#include "shell/config_editor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "shared/configuration.h"
#include "shared/text.h"
#include "shell/answers.h"

namespace tallix {
namespace {

constexpr std::size_t kFileNameWidth = 255;
constexpr std::size_t kAnswerWidth = 100;
constexpr std::size_t kPathWidth = 100;
constexpr std::size_t kShortPathWidth = 80;
constexpr std::size_t kPercentWidth = 5;

// The reader's entry for every protocol not listed, as it reads without its
// padding.
constexpr std::string_view kAllOther = "All Other";

// The display paths in the order the file holds them, with the editor's
// lines for each; the last nine lines of the file follow this order too.
struct DisplayPathQuestion {
  std::string Configuration::*path;
  const char* currentLine;
  const char* question;
};

constexpr DisplayPathQuestion kDisplayPathQuestions[] = {
    {&Configuration::securityDisplayPath, "current security display pathname = ",
     "new security display pathname = "},
    {&Configuration::fileNameDisplayPath, "current filename display pathname = ",
     "new filename display pathname = "},
    {&Configuration::callerDisplayPath, "current caller display pathname = ", "new caller display pathname = "},
    {&Configuration::doorsDisplayPath, "current doors display pathname = ", "new doors display pathname = "},
    {&Configuration::topFilesDisplayPath, "current topfiles display pathname = ",
     "new topfiles display pathname = "},
    {&Configuration::timeOfDayDisplayPath, "current time of day display pathname = ",
     "new time of day display pathname = "},
    {&Configuration::areaStatsDisplayPath, "current areastats display pathname = ",
     "new areastats display pathname = "},
    {&Configuration::topCallersDisplayPath, "current top callers display pathname = ",
     "new top callers display pathname = "},
    {&Configuration::topDownloadersDisplayPath, "current top downloaders display pathname = ",
     "new top downloaders display pathname = "},
};

std::string askAnswer(const std::string& question) {
  consoleWrite(question);
  return readTextAnswer(kAnswerWidth);
}

// Shows the current value on its own line and asks for a new one; an empty
// answer keeps the value.
void editText(std::string& value, std::size_t width, const std::string& currentLine,
              const std::string& question) {
  consoleWriteLine(currentLine + value);
  const std::string answer = askAnswer(question);
  if (!answer.empty()) value = bounded(answer, width);
}

// A list of entries edited position by position: "none" or "NONE" deletes
// the entry shown, moves every later one up and asks the same position
// again. `tidy` makes an entry as the file should hold it (the reader's
// padding removed).
template <std::size_t N, typename Tidy>
void editList(std::array<std::string, N>& entries, std::size_t width, const std::string& label,
              const std::string& question, Tidy tidy) {
  std::size_t i = 0;
  while (i < N) {
    entries[i] = tidy(entries[i]);
    consoleWrite(label + std::to_string(i + 1) + " = " + entries[i]);
    const std::string answer = askAnswer(question);
    if (answer == "none" || answer == "NONE") {
      for (std::size_t k = i; k + 1 < N; ++k) entries[k] = tidy(entries[k + 1]);
      entries[N - 1].clear();
      continue;
    }
    if (!answer.empty()) entries[i] = bounded(answer, width);
    ++i;
  }
}

// A percentage goes back to the file as one whole number on its line: an
// answer that the reader could not take is refused and asked again.
bool isPercentText(std::string_view text) {
  return text.size() <= kPercentWidth && parseWholeNumber(withoutTrailingBlanks(text), -32768, 32767);
}

std::string editPercent(std::int16_t current, const std::string& currentLine, const std::string& question) {
  consoleWriteLine(currentLine + std::to_string(current));
  for (;;) {
    const std::string answer = askAnswer(question);
    if (answer.empty()) return std::to_string(current);
    if (isPercentText(answer)) return answer;
  }
}

void writeConfigurationFile(const std::string& fileName, const std::vector<std::string>& lines) {
  // Written beside the old file and renamed over it once complete.
  TextWriter file = TextWriter::replace(fileName, fileName + ".tmp");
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

  editText(c.dataPath, kPathWidth, "current file path = ", "new path for data files = ");
  if (c.dataPath.empty() || c.dataPath.back() != '\\') c.dataPath = bounded(c.dataPath + "\\", kPathWidth);
  editText(c.logPath, kShortPathWidth, "current pathname to activity log file = ",
           "new pathname for activity log file = ");
  editText(c.cpsDisplayPath, kShortPathWidth, "current pathname for the download CPS display file = ",
           "new download CPS display pathname = ");

  consoleWriteLine("Enter up to 8 baud rates for the download display file");
  editList(c.baudRates, kBaudRateWidth, "baud rate #", " : new baud rate = ",
           [](const std::string& entry) { return std::string(withoutLeadingBlanks(entry)); });

  consoleWriteLine("Enter up to 10 protocols for the download display file");
  editList(c.protocols, kProtocolWidth, "protocol #", " : new protocol = ", [](const std::string& entry) {
    const std::string_view bare = withoutLeadingBlanks(entry);
    return bare == kAllOther ? std::string() : std::string(bare);
  });

  const std::string minText =
      editPercent(c.minPercent, "current minimum percentage = ", "new minimum percent = ");
  const std::string maxText =
      editPercent(c.maxPercent, "current maximum percentage = ", "new maximum percentage = ");

  for (const DisplayPathQuestion& display : kDisplayPathQuestions)
    editText(c.*display.path, kPathWidth, display.currentLine, display.question);

  std::vector<std::string> lines{c.dataPath, c.logPath, c.cpsDisplayPath};
  lines.insert(lines.end(), c.baudRates.begin(), c.baudRates.end());
  lines.insert(lines.end(), c.protocols.begin(), c.protocols.end());
  lines.push_back(minText);
  lines.push_back(maxText);
  for (const DisplayPathQuestion& display : kDisplayPathQuestions) lines.push_back(c.*display.path);
  writeConfigurationFile(fileName.empty() ? std::string(kDefaultConfigFileName) : fileName, lines);
}

}  // namespace tallix
