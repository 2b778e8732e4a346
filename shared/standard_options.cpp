#include "shared/standard_options.h"

#include <string_view>

#include "platform/console.h"

namespace tallix {

StandardRequest standardRequest(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    if (argument == "--help") return StandardRequest::help;
    if (argument == "--version") return StandardRequest::version;
  }
  return StandardRequest::none;
}

bool answerStandardRequest(int argc, char** argv, const std::string& program, const std::string& help) {
  switch (standardRequest(argc, argv)) {
    case StandardRequest::none: return false;
    case StandardRequest::help: consoleWrite(help); return true;
    case StandardRequest::version: consoleWrite(program + " " + kTallixVersion + "\n"); return true;
  }
  return false;
}

}  // namespace tallix
