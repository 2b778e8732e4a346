#include "shell/start_up.h"

#include "shared/configuration.h"
#include "platform/run_error.h"
#include "shared/dates.h"
#include "shell/arguments.h"
#include "shell/menu.h"

namespace tallix {

int runTallix(const std::vector<std::string>& arguments, const JobRunner& runner) {
  RunState state{readToday()};
  return runTallix(arguments, state, runner);
}

int runTallix(const std::vector<std::string>& arguments, RunState& state, const JobRunner& runner) {
  std::string configFileName = kDefaultConfigFileName;
  const std::vector<std::string> list = argumentList(arguments);
  // Before the mode is chosen: "tallix --tc" must not wait at the menu.
  if (const std::optional<std::string> problem = commandLineProblem(list)) return reportUsageError(*problem);
  // A first argument without "-" names the configuration before the menu
  // shows it.
  ArgumentPieces firstPieces;
  if (!list.empty()) firstPieces = splitArgument(list.front(), configFileName);
  if (isCommandLineMode(list, firstPieces))
    runCommandLine(list, configFileName, state, runner);
  else
    runMenu(configFileName, state, runner);
  return 0;
}

}  // namespace tallix
