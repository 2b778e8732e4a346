// The command line of tallix: each argument that begins with "-" names one
// job and its values, any other argument names the configuration file for
// the arguments after it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/job_run.h"
#include "shell/jobs.h"

namespace tallix {

// One "-" argument split at its dashes, upper-cased.
struct ArgumentPieces {
  std::string option;
  std::string value1;
  std::string value2;
};

// Splits one argument. An argument that does not begin with "-" becomes
// `configFileName` instead (cut to 100 characters, case kept) and gives
// empty pieces. Pieces after the third are ignored.
ArgumentPieces splitArgument(std::string_view argument, std::string& configFileName);

// The program's arguments as the command tail gives them: the list ends at
// the first empty one.
std::vector<std::string> argumentList(const std::vector<std::string>& arguments);
std::vector<std::string> argumentList(int argc, char** argv);

// Command-line mode when argument 1 names an option or a second argument
// follows; otherwise the menu. `firstPieces` is the split of argument 1.
bool isCommandLineMode(const std::vector<std::string>& arguments, const ArgumentPieces& firstPieces);

// The first mistake in the arguments that must stop the run before any job
// of it runs, in words, or none: an argument that begins with "--" and is
// neither "--help" nor "--version" (which main answers before), or a first
// value that the job's row does not list (-r-2.55). A batch file that
// misspells a job's option would otherwise wait at the menu, or read a log
// in the wrong format.
std::optional<std::string> commandLineProblem(const std::vector<std::string>& arguments);

// Takes the arguments in turn and runs the job each one names through
// `runner`, in the run `state`. An option word that names nothing is passed
// over and named on standard error; the first job that reads a
// configuration file that is missing says so there once; a period that
// does not mean what it seems is named there too. A reorganize period that
// is refused ends the run as a usage error; otherwise standard output and
// the exit status stay as the jobs leave them.
void runCommandLine(const std::vector<std::string>& arguments, std::string& configFileName, RunState& state,
                    const JobRunner& runner);

// Every option word of the command line, upper case as the split gives it:
// each job's, then "H" and "?" of the usage text. A completion script is
// held against these.
std::vector<std::string_view> optionWords();

// The sort codes of the job that an option word names; none for a job
// without them or a word that names no job.
std::span<const std::string_view> sortCodes(std::string_view optionWord);

// The four lines that -h and -? write.
void writeUsage();

// The text that --help writes: the command line and every option.
std::string helpText();

}  // namespace tallix
