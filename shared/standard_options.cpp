/*
 * Answers a request found among the arguments, or else runs the program's work, so the work never
 * starts once a request is met. Both paths go through the guard, whose result becomes or overrides
 * the exit status.
 */
#include "shared/standard_options.h"

#include <string_view>

#include "platform/console.h"
#include "platform/run_error.h"

namespace tallix {

StandardRequest standardRequest(int argc, char** argv) {
  // The earliest match wins: "--version --help" returns at k = 1 with version.
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    if (argument == "--help") return StandardRequest::help;
    if (argument == "--version") return StandardRequest::version;
  }
  return StandardRequest::none;
}

std::string versionText(const std::string& program) {
  return program + " " + kTallixVersion + "\n" + TALLIX_COPYRIGHT + "\n" +
         "License MIT <https://opensource.org/licenses/MIT>; there is NO WARRANTY.\n";
}

std::optional<int> answerStandardRequest(int argc, char** argv, const std::string& program, const std::string& help) {
  const StandardRequest request = standardRequest(argc, argv);
  // Empty rather than 0, since 0 is the status of a request answered well.
  if (request == StandardRequest::none) return std::nullopt;
  // Through the same guard as every run, so the output is in binary mode and
  // a line ends in LF on every host.
  return runGuarded([&] {
    consoleWrite(request == StandardRequest::help ? help : versionText(program));
    if (!consoleWritten()) failRun(kDiskWriteError, "write", "standard output", "output refused");
  });
}

int runProgram(int argc, char** argv, const std::string& program, const std::string& help,
               const std::function<int()>& work) {
  // Comes first because answering a request can itself fail and report an error.
  setProgramName(program);
  if (const std::optional<int> answered = answerStandardRequest(argc, argv, program, help)) return *answered;
  int status = 0;
  const int failed = runGuarded([&] { status = work(); });
  // If work returns 2, failed is 0 and 2 goes out; a guard failure leaves status unassigned at 0,
  // so failed must take precedence.
  return failed != 0 ? failed : status;
}

}  // namespace tallix
