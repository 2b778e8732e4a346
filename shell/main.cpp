#include "platform/run_error.h"
#include "shell/arguments.h"
#include "shell/jobs.h"
#include "shared/standard_options.h"
#include "shell/start_up.h"

int main(int argc, char** argv) {
  tallix::setProgramName("tallix");
  if (tallix::answerStandardRequest(argc, argv, "tallix", tallix::helpText())) return 0;
  const std::vector<std::string> arguments = tallix::argumentList(argc, argv);
  int status = 0;
  const int failed = tallix::runGuarded([&] { status = tallix::runTallix(arguments, tallix::runJobEntry); });
  return failed != 0 ? failed : status;
}
