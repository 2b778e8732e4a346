// dlsort: lists the recorded downloads by file name and by caller. Two
// optional arguments name the two listing files.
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

}  // namespace

int main(int argc, char** argv) {
  tallix::setProgramName("dlsort");
  if (tallix::answerStandardRequest(argc, argv, "dlsort", kHelp)) return 0;
  const std::string byFileName = argc > 1 ? tallix::bounded(argv[1], 100) : "";
  const std::string byCaller = argc > 2 ? tallix::bounded(argv[2], 100) : "";
  return tallix::runGuarded([&] { tallix::runDownloadListings(byFileName, byCaller); });
}
