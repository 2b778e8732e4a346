#include "shell/start_up.h"

#include "shared/configuration.h"
#include "shared/dates.h"
#include "shell/arguments.h"
#include "shell/menu.h"

namespace tallix {

void runTallix(const std::vector<std::string>& arguments, const JobRunner& run) {
  readToday();
  std::string configFileName = kDefaultConfigFileName;
  const std::vector<std::string> list = argumentList(arguments);
  // A first argument without "-" names the configuration before the menu
  // shows it.
  ArgumentPieces firstPieces;
  if (!list.empty()) firstPieces = splitArgument(list.front(), configFileName);
  if (isCommandLineMode(list, firstPieces))
    runCommandLine(list, configFileName, run);
  else
    runMenu(configFileName, run);
}

}  // namespace tallix
