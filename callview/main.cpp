// callview: the caller statistics door. Its one argument names the
// configuration file.
#include <string_view>

#include "callview/caller_statistics_door.h"
#include "platform/run_error.h"
#include "shared/standard_options.h"
#include "shared/text.h"

namespace {

const char* const kHelp =
    "usage: callview [config name]\n"
    "       callview --help | --version\n"
    "The caller statistics door. Started by the BBS in the folder of its drop\n"
    "files, it takes the caller's name from USERINFO.DAT and the port from the\n"
    "first line of DOOR.SYS (COM0 is a local login on standard output; COM1 to\n"
    "COM4 are /dev/ttyS0 to /dev/ttyS3 and COM5 to COM9 have no device, unless\n"
    "CALLVIEW_COM1 to CALLVIEW_COM9 name one; any other name is written as a\n"
    "file, with a warning), and sends the caller's totals and transfers there.\n"
    "The configuration file (tallix.cfg by default) names the data directory.\n"
    "Arguments after it are ignored, each named on standard error.\n"
    "See callview(1).\n";

}  // namespace

int main(int argc, char** argv) {
  return tallix::runProgram(argc, argv, "callview", kHelp, [&] {
    // A configuration name that begins with "-" is a mistyped option:
    // refused before a drop file is read or the caller's port opened.
    if (argc > 1 && std::string_view(argv[1]).starts_with('-'))
      return tallix::reportUsageError(std::string("unknown option ") + argv[1]);
    // A BBS may pass every door the same words (a node number such as -1):
    // they must not keep the caller from his statistics, so each is only
    // named.
    for (int k = 2; k < argc; ++k) tallix::warn(std::string("argument ") + argv[k] + " ignored");
    tallix::DoorSettings settings;
    if (argc > 1) settings.configFileName = tallix::bounded(argv[1], 100);
    tallix::runCallerStatisticsDoor(settings);
    return 0;
  });
}
