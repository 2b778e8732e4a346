// callview: the caller statistics door. Its one argument names the
// configuration file.
#include <string>
#include <string_view>
#include <vector>

#include "callview/caller_statistics_door.h"
#include "platform/run_error.h"
#include "shared/standard_options.h"
#include "shared/text.h"

namespace {

const char* const kHelp =
    "usage: callview [--door32] [config name]\n"
    "       callview --help | --version\n"
    "The caller statistics door. Started by the BBS in the folder of its drop\n"
    "files, it takes the caller's name from USERINFO.DAT and the port from the\n"
    "first line of DOOR.SYS (COM0 is a local login on standard output; COM1 to\n"
    "COM4 are /dev/ttyS0 to /dev/ttyS3 and COM5 to COM256 have no device, unless\n"
    "CALLVIEW_COM1 to CALLVIEW_COM256 name one; any other name is written as a\n"
    "file, with a warning), and sends the caller's totals and transfers there.\n"
    "Where the BBS writes DOOR32.SYS instead, its comm type and handle name the\n"
    "caller's line (0 local on standard output, 1 an inherited serial port, 2 an\n"
    "inherited telnet socket); where it writes both, DOOR.SYS decides unless\n"
    "--door32 is given.\n"
    "The configuration file (tallix.cfg by default) names the data directory.\n"
    "Arguments after it are ignored, each named on standard error.\n"
    "See callview(1).\n";

}  // namespace

int main(int argc, char** argv) {
  return tallix::runProgram(argc, argv, "callview", kHelp, [&] {
    // --door32 is taken wherever it stands; the other words keep their
    // places.
    tallix::DoorSettings settings;
    std::vector<std::string_view> words;
    for (int k = 1; k < argc; ++k) {
      if (std::string_view(argv[k]) == "--door32")
        settings.door32 = true;
      else
        words.push_back(argv[k]);
    }
    // A configuration name that begins with "-" is a mistyped option:
    // refused before a drop file is read or the caller's port opened.
    if (!words.empty() && words.front().starts_with('-'))
      return tallix::reportUsageError("unknown option " + std::string(words.front()));
    // A BBS may pass every door the same words (a node number such as -1):
    // they must not keep the caller from his statistics, so each is only
    // named.
    for (std::size_t k = 1; k < words.size(); ++k) tallix::warn("argument " + std::string(words[k]) + " ignored");
    if (!words.empty()) settings.configFileName = tallix::bounded(words.front(), tallix::kCommandLineTextWidth);
    tallix::runCallerStatisticsDoor(settings);
    return 0;
  });
}
