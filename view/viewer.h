// tallix-view's command line and what it writes: display files shown in a
// UTF-8 terminal, or one web page of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tallix {

struct ViewRequest {
  enum class Mode { kTerminal, kWebPage, kHelp, kVersion };
  Mode mode = Mode::kTerminal;
  bool plain = false;              // terminal: leave the colour sequences out
  std::vector<std::string> files;  // the display files, in order
  std::string configFile;          // web page: every display it names, when not empty
};

struct ParsedArguments {
  std::optional<ViewRequest> request;
  std::string error;  // why there is no request
};

// The arguments after the program name. "--" ends the options.
ParsedArguments parseViewArguments(const std::vector<std::string>& arguments);

// Usage text, each line ended by LF.
std::string viewUsage();

// Everything the request writes to standard output. The files are read
// first and the output is made whole, so a file that cannot be read (the
// run-time error) leaves nothing half-written. With a configuration, the
// configuration file must exist, and a display whose path is empty or
// whose file does not exist is listed as not written; its paths are read
// from the current directory, as tallix reads them.
std::string viewOutput(const ViewRequest& request);

}  // namespace tallix
