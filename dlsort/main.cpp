// dlsort: lists the recorded downloads by file name and by caller. Two
// optional arguments name the two listing files.
#include "dlsort/download_listings.h"
#include "platform/run_error.h"
#include "shared/text.h"

int main(int argc, char** argv) {
  const std::string byFileName = argc > 1 ? tallix::bounded(argv[1], 100) : "";
  const std::string byCaller = argc > 2 ? tallix::bounded(argv[2], 100) : "";
  return tallix::runGuarded([&] { tallix::runDownloadListings(byFileName, byCaller); });
}
