#include "shell/start_up.h"

#include "shared/configuration.h"
#include "shared/dates.h"
#include "shell/arguments.h"
#include "shell/menu.h"

namespace tallix {

void runTallix(const std::vector<std::string>& arguments, const JobRunner& runner) {
  RunState state{readToday()};
  runTallix(arguments, state, runner);
}

void runTallix(const std::vector<std::string>& arguments, RunState& state, const JobRunner& runner) {
  std::string configFileName = kDefaultConfigFileName;
  const std::vector<std::string> list = argumentList(arguments);
  // A first argument without "-" names the configuration before the menu
  // shows it.
  ArgumentPieces firstPieces;
  if (!list.empty()) firstPieces = splitArgument(list.front(), configFileName);
  if (isCommandLineMode(list, firstPieces))
    runCommandLine(list, configFileName, state, runner);
  else
    runMenu(configFileName, state, runner);
}

}  // namespace tallix
