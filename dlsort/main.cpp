// dlsort: lists the recorded downloads by file name and by caller. Two
// optional arguments name the two listing files.
#include <string_view>

#include "dlsort/download_listings.h"
#include "platform/run_error.h"
#include "shared/standard_options.h"
#include "shared/text.h"

namespace {

const char* const kHelp =
    "usage: dlsort [by-file-name listing] [by-caller listing]\n"
    "       dlsort --help | --version\n"
    "Reads download.tlx in the current folder and lists its 3000 most recent\n"
    "downloads twice: sorted by file name (filename.txt by default) and by\n"
    "caller surname (caller.txt by default). See dlsort(1).\n";

constexpr int kListingArguments = 2;

// A mistyped option would otherwise become the name of a listing
// ("dlsort --bogus" wrote a file "--bogus"), so nothing is read or written
// until the command line is one dlsort can take. Returns the usage error's
// status, or 0.
int refuseCommandLine(int argc, char** argv) {
  for (int k = 1; k < argc; ++k)
    if (std::string_view(argv[k]).starts_with('-'))
      return tallix::reportUsageError(std::string("unknown option ") + argv[k]);
  if (argc - 1 > kListingArguments) return tallix::reportUsageError("too many arguments");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tallix::runProgram(argc, argv, "dlsort", kHelp, [&] {
    if (const int refused = refuseCommandLine(argc, argv); refused != 0) return refused;
    const std::string byFileName = argc > 1 ? tallix::bounded(argv[1], tallix::kCommandLineTextWidth) : "";
    const std::string byCaller = argc > 2 ? tallix::bounded(argv[2], tallix::kCommandLineTextWidth) : "";
    tallix::runDownloadListings(byFileName, byCaller);
    return 0;
  });
}
