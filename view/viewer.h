// tallix-view's command line and what it writes: display files shown in a
// UTF-8 terminal, one web page of them, or the board's history (the
// dashboard page, or its figures as JSON).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/record_stamp.h"

namespace tallix {

struct ViewRequest {
  enum class Mode { kTerminal, kWebPage, kDashboard, kJson, kHelp, kVersion };
  // Whether the terminal text keeps its colour sequences: by default only
  // when standard output is a terminal and NO_COLOR is not set.
  enum class Colours { kAuto, kAlways, kNever };
  Mode mode = Mode::kTerminal;
  Colours colours = Colours::kAuto;
  std::vector<std::string> files;  // the display files, in order
  std::string configFile;          // web page: every display it names; dashboard, JSON: its database
  std::string outputFile;          // web page, dashboard, JSON: replaced whole; empty for standard output
  std::string title;               // web page, dashboard: the board's name; empty for none
};

struct ParsedArguments {
  std::optional<ViewRequest> request;
  std::string error;  // why there is no request
};

// The arguments after the program name. "--" ends the options.
ParsedArguments parseViewArguments(const std::vector<std::string>& arguments);

// Usage text, each line ended by LF.
std::string viewUsage();

// Today as the host's calendar has it.
FullDate hostTodayDate();

// The time of day by the host's clock, with its day.
struct LocalTime {
  FullDate date;
  int hour = 0;
  int minute = 0;
};
LocalTime hostLocalTime();

// What the program finds around it that the request depends on.
struct ViewSurroundings {
  bool outputIsTerminal = true;
  bool noColour = false;  // the NO_COLOR environment variable is set, and not empty
  // The history passes over records dated after it.
  FullDate today = hostTodayDate();
  // When the pages say they were made.
  LocalTime now = hostLocalTime();
};

// Whether the terminal text keeps its colours.
bool showsColours(const ViewRequest& request, const ViewSurroundings& surroundings);

// Everything the request writes. The files are read first and the output
// is made whole, so a file that cannot be read (the run-time error) leaves
// nothing half-written. With a configuration, the configuration file must
// exist; for the web page a display whose path is empty or whose file does
// not exist is listed as not written, its paths read from the current
// directory as tallix reads them.
std::string viewOutput(const ViewRequest& request, const ViewSurroundings& surroundings = {});

// The whole run of tallix-view on its arguments: a command line it cannot
// take is the usage error (one line naming the problem and a pointer to
// --help on standard error, status 64); otherwise the output goes to
// standard output or, with --output, replaces its file, and the status is
// 0 or the run-time error's number.
int runViewer(const std::vector<std::string>& arguments, const ViewSurroundings& surroundings);

}  // namespace tallix
