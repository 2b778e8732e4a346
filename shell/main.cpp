/*
 * Runs the shell inside runProgram, whose result becomes the exit status.
 */
#include "shared/standard_options.h"
#include "shell/arguments.h"
#include "shell/jobs.h"
#include "shell/start_up.h"

int main(int argc, char** argv) {
  return tallix::runProgram(argc, argv, "tallix", tallix::helpText(), [&] {
    // The argument list is built only when runProgram calls this lambda.
    return tallix::runTallix(tallix::argumentList(argc, argv), tallix::runJobEntry);
  });
}
