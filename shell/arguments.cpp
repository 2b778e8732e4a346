#include "shell/arguments.h"

#include "platform/console.h"
#include "shared/text.h"

namespace tallix {

ArgumentPieces splitArgument(std::string_view argument, std::string& configFileName) {
  ArgumentPieces pieces;
  if (argument.empty()) return pieces;
  if (argument.front() != '-') {
    configFileName = bounded(argument, kConfigFileNameWidth);
    return pieces;
  }
  std::string* const order[] = {&pieces.option, &pieces.value1, &pieces.value2};
  std::size_t current = 0;
  constexpr std::size_t kPieceCount = sizeof order / sizeof order[0];
  for (char c : upperCase(argument.substr(1))) {
    if (c == '-') {
      ++current;
      continue;
    }
    if (current >= kPieceCount) continue;
    std::string& piece = *order[current];
    if (piece.size() < kArgumentPieceWidth) piece += c;
  }
  return pieces;
}

std::vector<std::string> argumentList(const std::vector<std::string>& arguments) {
  std::vector<std::string> list;
  for (const std::string& argument : arguments) {
    if (argument.empty()) break;
    list.push_back(argument);
  }
  return list;
}

std::vector<std::string> argumentList(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int k = 1; k < argc; ++k) arguments.emplace_back(argv[k]);
  return argumentList(arguments);
}

bool isCommandLineMode(const std::vector<std::string>& arguments, const ArgumentPieces& firstPieces) {
  if (arguments.empty() || arguments[0].empty()) return false;
  return !firstPieces.option.empty() || (arguments.size() > 1 && !arguments[1].empty());
}

void runCommandLine(const std::vector<std::string>& arguments, std::string& configFileName,
                    const JobTable& jobs) {
  for (const std::string& argument : arguments) {
    if (argument.empty()) break;
    runOption(splitArgument(argument, configFileName), configFileName, jobs);
  }
}

void runOption(const ArgumentPieces& pieces, const std::string& configFileName, const JobTable& jobs) {
  const std::string& option = pieces.option;
  const std::string& cfg = configFileName;
  // A job whose entry is not bound is passed over like an unknown option.
  if (option == "R") {
    if (jobs.runLogImport) jobs.runLogImport(cfg, pieces.value1);
  } else if (option == "T") {
    if (jobs.buildTimeOfDayDisplay) jobs.buildTimeOfDayDisplay(cfg, pieces.value1);
  } else if (option == "D") {
    if (jobs.buildTransferRateDisplay) jobs.buildTransferRateDisplay(cfg, pieces.value1, pieces.value2);
  } else if (option == "O") {
    if (jobs.reorganizeDatabase) jobs.reorganizeDatabase(cfg, pieces.value1);
  } else if (option == "S") {
    if (jobs.buildSecurityLevelDisplay) jobs.buildSecurityLevelDisplay(cfg, pieces.value1, pieces.value2);
  } else if (option == "G") {
    if (jobs.buildDoorUsageDisplay) jobs.buildDoorUsageDisplay(cfg, pieces.value1, pieces.value2);
  } else if (option == "F") {
    if (jobs.buildFileDownloadsDisplay) jobs.buildFileDownloadsDisplay(cfg, pieces.value1, pieces.value2);
  } else if (option == "TF") {
    if (jobs.buildTopFilesDisplay) jobs.buildTopFilesDisplay(cfg, pieces.value1, pieces.value2);
  } else if (option == "TC") {
    if (jobs.buildTopCallersDisplay) jobs.buildTopCallersDisplay(cfg, pieces.value1);
  } else if (option == "TD") {
    if (jobs.buildTopDownloadersDisplay) jobs.buildTopDownloadersDisplay(cfg, pieces.value1);
  } else if (option == "A") {
    if (jobs.buildAreaStatisticsDisplay) jobs.buildAreaStatisticsDisplay(cfg, pieces.value1, pieces.value2);
  } else if (option == "CFG") {
    if (jobs.editConfiguration) jobs.editConfiguration(cfg);
  } else if (option == "C") {
    if (jobs.buildCallerDisplay) jobs.buildCallerDisplay(cfg, pieces.value1, pieces.value2);
  } else if (option == "H" || option == "?") {
    writeUsage();
  }
}

void writeUsage() {
  consoleWriteLine("usage is as follows");
  consoleWriteLine("TALLIX [config name] -r -d[-days-no] -t[-days] -s[-days-sortoption]");
  consoleWriteLine("  -f-filename[-days] -c-callername[-days] -o[-days] -tf[-days-exclude.fil]");
  consoleWriteLine("  -a[-days-exclude.fil] -g[-days-sortoption] -tc[-days] -td[-days] -cfg ");
}

}  // namespace tallix
