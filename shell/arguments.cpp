/*
 * Turns the arguments of tallix into job runs, taken from left to right. splitArgument is the step
 * shared by the check and the run: it either fills the option and its values or replaces the
 * configuration name. commandLineProblem walks the list without starting a job and returns the
 * first mistake, while runCommandLine walks it again, carrying the configuration name and the run
 * state from one argument to the next and handing each job's row and texts to the runner. The job
 * rows also supply the option words and the option lines of the help text.
 */
#include "shell/arguments.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>

#include "platform/console.h"
#include "platform/letter_case.h"
#include "platform/run_error.h"
#include "shared/configuration.h"
#include "shared/standard_options.h"
#include "shared/text.h"

namespace tallix {

ArgumentPieces splitArgument(std::string_view argument, std::string& configFileName) {
  ArgumentPieces pieces;
  if (argument.empty()) return pieces;
  if (argument.front() != '-') {
    configFileName = bounded(argument, kCommandLineTextWidth);
    return pieces;
  }
  std::string* const order[] = {&pieces.option, &pieces.value1, &pieces.value2};
  std::size_t current = 0;
  constexpr std::size_t kPieceCount = sizeof order / sizeof order[0];
  // The capitals reach the values as well as the option: "-f-readme.txt" gives F and README.TXT.
  for (char c : upperCase(argument.substr(1))) {
    if (c == '-') {
      // A dash moves on even when the piece before it is empty, so values keep their places:
      // "-s--x" gives option S, an empty first value and X as the second.
      ++current;
      continue;
    }
    // From the third dash inside the argument on, current is past the end of order, and this test
    // keeps the index below within it.
    if (current >= kPieceCount) continue;
    std::string& piece = *order[current];
    if (piece.size() < kCommandLineTextWidth) piece += c;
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
  // Starts at 1 to leave out the program's name.
  for (int k = 1; k < argc; ++k) arguments.emplace_back(argv[k]);
  return argumentList(arguments);
}

bool isCommandLineMode(const std::vector<std::string>& arguments, const ArgumentPieces& firstPieces) {
  if (arguments.empty() || arguments[0].empty()) return false;
  // A lone "my.cfg" has an empty option and so leads to the menu, with that name already taken by
  // the split; "my.cfg -r" has a second argument and runs as a command line.
  return !firstPieces.option.empty() || (arguments.size() > 1 && !arguments[1].empty());
}

namespace {

// The words of the usage text, which is no job.
constexpr std::string_view kUsageWords[] = {"H", "?"};

bool isUsageWord(std::string_view word) {
  return std::find(std::begin(kUsageWords), std::end(kUsageWords), word) != std::end(kUsageWords);
}

}  // namespace

namespace {

// How the command line writes the first values a row takes: "-r, -r-355
// or -r-255".
std::string firstValueSpellings(const JobRow& row) {
  std::string word = "-";
  for (char c : row.option) word += smallLetterOf(c);
  std::string spellings;
  for (std::size_t i = 0; i < row.firstValues.size(); ++i) {
    if (i > 0) spellings += i + 1 == row.firstValues.size() ? " or " : ", ";
    // An empty entry in the row's list stands for the option given without a value, so it is
    // spelled as the bare word.
    spellings += row.firstValues[i].empty() ? word : word + "-" + std::string(row.firstValues[i]);
  }
  return spellings;
}

}  // namespace

std::optional<std::string> commandLineProblem(const std::vector<std::string>& arguments) {
  for (const std::string& argument : argumentList(arguments)) {
    // Must be tested on the whole argument: "--tc" splits into an empty option with TC as its
    // first value, and runCommandLine passes over an empty option without a word.
    if (argument.rfind("--", 0) == 0 && argument != "--help" && argument != "--version")
      return "unknown option " + argument;
    // Takes the name that splitArgument may write and is then dropped, so the check leaves the
    // run's own configuration name alone.
    std::string configFileName;
    const ArgumentPieces pieces = splitArgument(argument, configFileName);
    const JobRow* row = findJob(pieces.option);
    // An option that names no job is no mistake here, since runCommandLine warns of it and goes
    // on; a row without listed first values accepts whatever was typed.
    if (row == nullptr || row->firstValues.empty()) continue;
    const std::span<const std::string_view> values = row->firstValues;
    if (std::find(values.begin(), values.end(), pieces.value1) != values.end()) continue;
    return argument + ": \"" + pieces.value1 + "\" is not " + std::string(row->firstValueName) + "; give " +
           firstValueSpellings(*row);
  }
  return std::nullopt;
}

void runCommandLine(const std::vector<std::string>& arguments, std::string& configFileName, RunState& state,
                    const JobRunner& runner) {
  // Holds the configuration names already checked, so that several jobs using one missing file
  // give a single warning.
  std::set<std::string> configurationsLookedFor;
  for (const std::string& argument : arguments) {
    if (argument.empty()) break;
    // The name set here lasts until another argument replaces it: in "a.cfg -d b.cfg -t" the job
    // of -d gets a.cfg and that of -t gets b.cfg.
    const ArgumentPieces pieces = splitArgument(argument, configFileName);
    // An empty option, and an argument that only names the configuration,
    // do nothing.
    if (pieces.option.empty()) continue;
    if (isUsageWord(pieces.option)) {
      writeUsage();
      continue;
    }
    const JobRow* row = findJob(pieces.option);
    // A mistyped option in a nightly batch would otherwise skip its job
    // without a word.
    if (row == nullptr) {
      warn("unknown option " + argument + " (ignored)");
      continue;
    }
    // The period starts out empty; takePeriod fills it for a job that takes one, so that call has
    // to come before the runner.
    JobTexts texts{configFileName, {pieces.value1, pieces.value2}, {}};
    // A period that the job refuses ends the run here: the jobs before it
    // have run, the jobs after it do not.
    if (const std::optional<std::string> refusal = takePeriod(*row, texts, argument, state)) failUsage(*refusal);
    // The order of these tests matters: a job that reads no configuration must not enter the name,
    // or a later job that does read it would give no warning. insert reports true just the first
    // time a name is entered.
    if (row->readsConfiguration && configurationsLookedFor.insert(configFileName).second &&
        !configurationFileExists(configFileName))
      warn(missingConfigurationNotice(configFileName));
    runner(*row, texts);
  }
}

std::vector<std::string_view> optionWords() {
  std::vector<std::string_view> words;
  for (const JobRow& row : jobRows()) words.push_back(row.option);
  words.insert(words.end(), std::begin(kUsageWords), std::end(kUsageWords));
  return words;
}

std::span<const std::string_view> sortCodes(std::string_view optionWord) {
  const JobRow* row = findJob(optionWord);
  return row == nullptr ? std::span<const std::string_view>{} : row->sortCodes;
}

void writeUsage() {
  consoleWriteLine("usage is as follows");
  consoleWriteLine("TALLIX [config name] -r -d[-days-no] -t[-days] -s[-days-sortoption]");
  consoleWriteLine("  -f-filename[-days] -c-callername[-days] -o[-days] -tf[-days-exclude.fil]");
  consoleWriteLine("  -a[-days-exclude.fil] -g[-days-sortoption] -tc[-days] -td[-days] -cfg ");
  // Asked for, as --help is: usage that standard output does not take is
  // no answer given.
  if (!consoleWritten()) failRun(kDiskWriteError, "write", "standard output", "output refused");
}

std::string helpText() {
  std::string text =
      "usage: tallix [config name] [option...]\n"
      "       tallix [config name]          (the menu)\n"
      "       tallix --help | --version\n"
      "Imports the BBS activity log into the database and builds the bulletin\n"
      "display files. An argument without \"-\" names the configuration file for\n"
      "the options after it (tallix.cfg by default); an option's values follow it,\n"
      "separated by \"-\" (-tc-7: the top callers of the last 7 days).\n";
  // The jobs in the order the menu shows them, each option's line from its
  // row.
  constexpr std::size_t kSynopsisWidth = 25;
  for (const JobRow* row : rowsBy(&JobRow::shownPlace)) {
    std::string synopsis(row->help.synopsis);
    // Pads to a column of 25, yet leaves at least one blank before the text: a synopsis of 10
    // characters grows to 25, one of 30 to 31.
    synopsis.resize(std::max(kSynopsisWidth, synopsis.size() + 1), ' ');
    text += "  " + synopsis + std::string(row->help.text) + "\n";
  }
  return text +
         "  -h, -?                   the short usage text\n"
         "A period is MM/DD/YY (the first day counted), a number of days back from\n"
         "today, M for this month, or nothing for the whole database.\n"
         "See tallix(1) and tallix.cfg(5).\n";
}

}  // namespace tallix
