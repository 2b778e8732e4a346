// tallix-view: shows display files in a UTF-8 terminal or writes one web
// page of them.
#include <iostream>

#include "platform/console.h"
#include "platform/run_error.h"
#include "view/viewer.h"

int main(int argc, char** argv) {
  tallix::setProgramName("tallix-view");
  const tallix::ParsedArguments parsed =
      tallix::parseViewArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.request) {
    std::cerr << "tallix-view: " << parsed.error << "\n" << tallix::viewUsage();
    return 1;
  }
  return tallix::runGuarded([&] {
    const std::string output = tallix::viewOutput(*parsed.request);
    std::ostream& out = *tallix::consoleStreams().out;
    out << output;
    out.flush();
    if (!out) tallix::failRun(tallix::kDiskWriteError, "write", "standard output", "the output could not be written");
  });
}
