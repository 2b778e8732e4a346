#include "shell/arguments.h"

#include <set>
#include <string_view>

#include "platform/console.h"
#include "platform/run_error.h"
#include "shared/configuration.h"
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
  std::set<std::string> configurationsLookedFor;
  for (const std::string& argument : arguments) {
    if (argument.empty()) break;
    const ArgumentPieces pieces = splitArgument(argument, configFileName);
    const OptionKind kind = optionKind(pieces.option);
    // A mistyped option in a nightly batch would otherwise skip its job
    // without a word.
    if (kind == OptionKind::unknown) warn("unknown option " + argument + " (ignored)");
    if (kind == OptionKind::job && configurationsLookedFor.insert(configFileName).second &&
        !configurationFileExists(configFileName))
      warn(missingConfigurationNotice(configFileName));
    runOption(pieces, configFileName, jobs);
  }
}

namespace {

// A job is handed the configuration file name and as many of the option's
// values as it takes.
void runJob(const Job1& job, const std::string& cfg, const ArgumentPieces&) {
  if (job) job(cfg);
}
void runJob(const Job2& job, const std::string& cfg, const ArgumentPieces& pieces) {
  if (job) job(cfg, pieces.value1);
}
void runJob(const Job3& job, const std::string& cfg, const ArgumentPieces& pieces) {
  if (job) job(cfg, pieces.value1, pieces.value2);
}

using OptionAction = void (*)(const ArgumentPieces&, const std::string&, const JobTable&);

// A job whose entry is not bound is passed over like an unknown option.
template <auto entry>
void runEntry(const ArgumentPieces& pieces, const std::string& cfg, const JobTable& jobs) {
  runJob(jobs.*entry, cfg, pieces);
}

void runUsage(const ArgumentPieces&, const std::string&, const JobTable&) { writeUsage(); }

// The options table: each option word, what it names and what it runs.
struct Option {
  std::string_view word;
  OptionKind kind;
  OptionAction run;
};

constexpr Option kOptions[] = {
    {"R", OptionKind::job, runEntry<&JobTable::runLogImport>},
    {"T", OptionKind::job, runEntry<&JobTable::buildTimeOfDayDisplay>},
    {"D", OptionKind::job, runEntry<&JobTable::buildTransferRateDisplay>},
    {"O", OptionKind::job, runEntry<&JobTable::reorganizeDatabase>},
    {"S", OptionKind::job, runEntry<&JobTable::buildSecurityLevelDisplay>},
    {"G", OptionKind::job, runEntry<&JobTable::buildDoorUsageDisplay>},
    {"F", OptionKind::job, runEntry<&JobTable::buildFileDownloadsDisplay>},
    {"TF", OptionKind::job, runEntry<&JobTable::buildTopFilesDisplay>},
    {"TC", OptionKind::job, runEntry<&JobTable::buildTopCallersDisplay>},
    {"TD", OptionKind::job, runEntry<&JobTable::buildTopDownloadersDisplay>},
    {"A", OptionKind::job, runEntry<&JobTable::buildAreaStatisticsDisplay>},
    {"CFG", OptionKind::editor, runEntry<&JobTable::editConfiguration>},
    {"C", OptionKind::job, runEntry<&JobTable::buildCallerDisplay>},
    {"H", OptionKind::usage, runUsage},
    {"?", OptionKind::usage, runUsage},
};

const Option* findOption(std::string_view word) {
  for (const Option& option : kOptions)
    if (option.word == word) return &option;
  return nullptr;
}

}  // namespace

OptionKind optionKind(const std::string& option) {
  if (option.empty()) return OptionKind::none;
  const Option* found = findOption(option);
  return found == nullptr ? OptionKind::unknown : found->kind;
}

void runOption(const ArgumentPieces& pieces, const std::string& configFileName, const JobTable& jobs) {
  if (const Option* found = findOption(pieces.option)) found->run(pieces, configFileName, jobs);
}

void writeUsage() {
  consoleWriteLine("usage is as follows");
  consoleWriteLine("TALLIX [config name] -r -d[-days-no] -t[-days] -s[-days-sortoption]");
  consoleWriteLine("  -f-filename[-days] -c-callername[-days] -o[-days] -tf[-days-exclude.fil]");
  consoleWriteLine("  -a[-days-exclude.fil] -g[-days-sortoption] -tc[-days] -td[-days] -cfg ");
}

std::string helpText() {
  return "usage: tallix [config name] [option...]\n"
         "       tallix [config name]          (the menu)\n"
         "       tallix --help | --version\n"
         "Imports the BBS activity log into the database and builds the bulletin\n"
         "display files. An argument without \"-\" names the configuration file for\n"
         "the options after it (tallix.cfg by default); an option's values follow it,\n"
         "separated by \"-\" (-tc-7: the top callers of the last 7 days).\n"
         "  -r[-255]                 import the activity log (3.55 format; -r-255: 2.55)\n"
         "  -o[-period]              reorganize: drop older records and adjacent repeats\n"
         "  -tc[-period]             top callers display\n"
         "  -tf[-period-exclude.fil] top files display\n"
         "  -td[-period]             top downloaders display\n"
         "  -a[-period]              file and message area statistics display\n"
         "  -t[-period]              time of day display\n"
         "  -g[-period-A|T|U]        door usage display, sorted by average, total or uses\n"
         "  -s[-period-code]         security levels display (DL UL FL NF TU TD P M G TC AV TM)\n"
         "  -d[-period-no]           download transfer rates display (-no: MNP together)\n"
         "  -c-name[-period]         one caller's display (\"_\" for a blank)\n"
         "  -f-file[-period]         all downloads of one file\n"
         "  -cfg                     create or change the configuration file\n"
         "  -h, -?                   the short usage text\n"
         "A period is MM/DD/YY (the first day counted), a number of days back from\n"
         "today, M for this month, or nothing for the whole database.\n"
         "See tallix(1) and tallix.cfg(5).\n";
}

}  // namespace tallix
