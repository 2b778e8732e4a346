/*
 * Turns the command line of tallix-view into a request, the request into one finished string, and
 * that string into a file or the text on standard output. runViewer drives these steps:
 * parseViewArguments gives either a request or the words of a usage error, viewOutput picks what
 * to read and which page to make by the request's mode, and only then is anything written. The
 * parser settles which options may stand together, so the later steps look only at the mode and at
 * which names are empty. The date, the clock and the state of the terminal come in through
 * ViewSurroundings.
 */
#include "view/viewer.h"

#include <ostream>

#include "platform/console.h"
#include "platform/host_date.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "platform/text_reader.h"
#include "shared/configuration.h"
#include "shared/database_files.h"
#include "database/files_read_as_data.h"
#include "shared/standard_options.h"
#include "shared/text.h"
#include "view/board_history.h"
#include "view/board_json.h"
#include "view/bulletins_page.h"
#include "view/configured_displays.h"
#include "view/cp437.h"
#include "view/dashboard_page.h"
#include "view/terminal_view.h"

namespace tallix {
namespace {

using Mode = ViewRequest::Mode;
using Colours = ViewRequest::Colours;

// The missing request is what marks a refusal: runViewer tests that, and reads the text only
// afterwards.
ParsedArguments refuse(const std::string& why) { return {std::nullopt, why}; }

// The option that asks for each mode that writes a file.
const char* optionOf(Mode mode) {
  // Both calls in parseViewArguments come after kTerminal is ruled out, and help and version
  // return before either, so the empty text never reaches a message.
  switch (mode) {
    case Mode::kWebPage: return "--html";
    case Mode::kDashboard: return "--dashboard";
    case Mode::kJson: return "--json";
    default: return "";
  }
}

// The configuration, which must be there: readConfiguration takes a
// missing file for the defaults, whose paths are all empty, and a mistyped
// name would give a page of nothing.
Configuration existingConfiguration(const std::string& configFile) {
  TextReader::open(configFile).close();
  return readConfiguration(configFile);
}

// A file named by hand has to be there: `written` is set without a look at the disk, and a missing
// file ends the run in readDisplayLines, where configuredFiles would list it as not written.
std::vector<PageDisplay> namedFiles(const std::vector<std::string>& files) {
  std::vector<PageDisplay> displays;
  for (const std::string& file : files) {
    PageDisplay d;
    // The size before the push counts from 1, so the first file is "display-1". A number keeps the
    // ids apart even when one file is named twice.
    d.id = "display-" + std::to_string(displays.size() + 1);
    d.title = file;
    d.written = true;
    d.lines = readDisplayLines(file);
    displays.push_back(std::move(d));
  }
  return displays;
}

// The displays keep the order and the ids that configuredDisplays gives them, and those without a
// file stay in the list with no lines.
std::vector<PageDisplay> configuredFiles(const std::string& configFile) {
  std::vector<PageDisplay> displays;
  for (const ConfiguredDisplay& c : configuredDisplays(existingConfiguration(configFile))) {
    PageDisplay d;
    d.id = c.id;
    d.title = c.title;
    // Only the path shown on the page is converted; the file is looked for and read under the path
    // as configured.
    d.path = displayTextToUtf8(c.path);
    d.written = !c.path.empty() && fileExists(c.path);
    if (d.written) d.lines = readDisplayLines(c.path);
    displays.push_back(std::move(d));
  }
  return displays;
}

// The dashboard and the JSON both take their figures from here, so they agree for the same
// configuration and day.
BoardFigures boardFigures(const std::string& configFile, const FullDate& today) {
  const Configuration configuration = existingConfiguration(configFile);
  bool anyFile = false;
  // One existing file is enough to keep the warning away. The warning does not end the run: the
  // figures are made all the same.
  for (const std::string& path : databaseFilePaths(configuration)) anyFile = anyFile || fileExists(path);
  // A wrong data directory would give a page of zeros that nobody notices.
  if (!anyFile)
    warn("no database file is in " + settingInFile(&Configuration::dataPath, configFile) + ", \"" +
         displayTextToUtf8(configuration.dataPath) + "\": every count is 0");
  return readBoardFigures(configuration, today);
}

// Takes the day from `now`, not from `today`, which only limits the records of the history. The
// values go in by the order of PageHeading's fields, and hour and minute, both int, would change
// places unnoticed if that order changed.
PageHeading headingOf(const ViewRequest& request, const ViewSurroundings& surroundings) {
  return {request.title, surroundings.now.date, surroundings.now.hour, surroundings.now.minute};
}

}  // namespace

// One pass gathers the options, and most checks of what goes with what wait until after it, since
// --config may stand before the --html that it needs. Of an option given twice, the later value
// counts.
ParsedArguments parseViewArguments(const std::vector<std::string>& arguments) {
  ViewRequest request;
  bool optionsEnded = false;
  // The value of an option given as "--name VALUE" or "--name=VALUE".
  auto valueOf = [&](std::size_t& i, const std::string& name, std::string& value) {
    // Moves `i` on to a value that stands apart, so that the loop does not read it again as an
    // argument: after "--title", even "--html" is taken as the title. In "--title=Oak" the value
    // starts at 7 + 1 = 8, which gives "Oak". A missing value and an empty one both give false.
    const std::string& a = arguments[i];
    if (a == name) {
      if (i + 1 == arguments.size()) return false;
      value = arguments[++i];
    } else {
      value = a.substr(name.size() + 1);
    }
    return !value.empty();
  };
  auto isOption = [](const std::string& a, const std::string& name) {
    // The "=" belongs to the match, so "--configs" is not taken for --config and ends as an
    // unknown option.
    return a == name || a.rfind(name + "=", 0) == 0;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // After "--" even "--html" names a file. An empty argument and a lone "-" count as file names
    // too, not as options.
    if (optionsEnded || a.empty() || a == "-" || a[0] != '-') {
      request.files.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--help" || a == "-h") {
      // A fresh request, so that nothing read before it comes along. Returning from inside the
      // loop skips the checks at the end and leaves the later arguments unread; a wrong option
      // before --help is still refused.
      ViewRequest help;
      help.mode = Mode::kHelp;
      return {help, ""};
    } else if (a == "--version") {
      ViewRequest version;
      version.mode = Mode::kVersion;
      return {version, ""};
    } else if (a == "--plain" || a == "--color=never") {
      request.colours = Colours::kNever;
    } else if (a == "--color" || a == "--color=always") {
      request.colours = Colours::kAlways;
    } else if (a == "--color=auto") {
      // Puts the default back, so it undoes an earlier --plain, and the check for the page modes
      // below lets it pass.
      request.colours = Colours::kAuto;
    } else if (a.rfind("--color=", 0) == 0) {
      return refuse("--color takes always, never or auto, not '" + a.substr(8) + "'");
    } else if (a == "--html" || a == "--dashboard" || a == "--json") {
      const Mode mode = a == "--html" ? Mode::kWebPage : a == "--dashboard" ? Mode::kDashboard : Mode::kJson;
      // The same mode given twice is accepted; only two different ones are refused.
      if (request.mode != Mode::kTerminal && request.mode != mode)
        return refuse(std::string("give one of --html, --dashboard and --json, not ") + optionOf(request.mode) +
                      " and " + a);
      request.mode = mode;
    } else if (isOption(a, "--config")) {
      if (!valueOf(i, "--config", request.configFile)) return refuse("--config needs the configuration file name");
    } else if (isOption(a, "--title")) {
      if (!valueOf(i, "--title", request.title)) return refuse("--title needs the board's name");
    } else if (isOption(a, "--output")) {
      if (!valueOf(i, "--output", request.outputFile)) return refuse("--output needs the name of the file to write");
    } else {
      return refuse("unknown option " + a);
    }
  }
  // A command line that names no mode ends here too. --config is tested before the files, so that
  // "--config tallix.cfg" alone is told of the missing mode and not of a missing display file.
  if (request.mode == Mode::kTerminal) {
    if (!request.configFile.empty()) return refuse("--config makes a web page: give --html, --dashboard or --json too");
    if (!request.outputFile.empty()) return refuse("--output is for --html, --dashboard and --json");
    if (!request.title.empty()) return refuse("--title is for --html and --dashboard");
    if (request.files.empty()) return refuse("no display file given");
    return {request, ""};
  }
  const std::string option = optionOf(request.mode);
  if (request.mode == Mode::kJson && !request.title.empty()) return refuse("--title is for --html and --dashboard");
  if (request.colours != Colours::kAuto)
    return refuse("--plain and --color are for the terminal; " + option + " writes no escape sequences");
  if (request.mode == Mode::kWebPage) {
    // These two tests leave exactly one source, which viewOutput relies on: it chooses by
    // configFile alone and would drop the files if both were given.
    if (!request.configFile.empty() && !request.files.empty())
      return refuse("give either display files or --config, not both");
    if (request.configFile.empty() && request.files.empty()) return refuse("no display file given");
  } else {
    if (!request.files.empty()) return refuse(option + " reads the database that --config names, not display files");
    if (request.configFile.empty()) return refuse(option + " needs --config and the configuration file name");
  }
  return {request, ""};
}

// Written by hand beside parseViewArguments: neither is made from the other, so a new option has
// to be added to both.
std::string viewUsage() {
  return "usage: tallix-view [--plain | --color[=WHEN]] FILE...\n"
         "       tallix-view --html [--title NAME] [--output FILE] FILE...\n"
         "       tallix-view --html --config tallix.cfg [--title NAME] [--output bulletins.html]\n"
         "       tallix-view --dashboard --config tallix.cfg [--title NAME] [--output dashboard.html]\n"
         "       tallix-view --json --config tallix.cfg [--output board.json]\n"
         "Shows display files as the callers see them: in a UTF-8 terminal, in their\n"
         "colours, or as one web page with no scripts and nothing to fetch; or the\n"
         "board's whole history as a page of charts, or as JSON.\n"
         "  --plain          leave the colours out of the terminal text\n"
         "  --color[=WHEN]   colours always, never or auto (the default: only when\n"
         "                   standard output is a terminal and NO_COLOR is not set)\n"
         "  --html           write one web page of the display files\n"
         "  --dashboard      write the page of the board's history\n"
         "  --json           write the board's history as JSON\n"
         "  --config FILE    the configuration: with --html every display it names,\n"
         "                   read from the current directory as tallix reads them;\n"
         "                   with --dashboard and --json its database\n"
         "  --title NAME     the board's name, at the head of either page (without it,\n"
         "                   the page's own name: Bulletins, Board history)\n"
         "  --output FILE    write the page or the JSON to FILE, replaced whole only\n"
         "                   once it is complete (standard output without it)\n"
         "  --help           show this text\n"
         "  --version        show the version\n";
}

FullDate hostTodayDate() {
  const HostDate today = hostToday();
  return {today.year, today.month, today.day};
}

// Day and time come from one hostClock call. Two calls could fall on either side of midnight and
// join 23:59 to the next day's date.
LocalTime hostLocalTime() {
  const HostClock now = hostClock();
  return {{now.date.year, now.date.month, now.date.day}, now.hour, now.minute};
}

// An explicit choice wins over both surroundings: --color=always keeps the colours even into a
// pipe with NO_COLOR set.
bool showsColours(const ViewRequest& request, const ViewSurroundings& surroundings) {
  switch (request.colours) {
    case Colours::kAlways: return true;
    case Colours::kNever: return false;
    case Colours::kAuto: break;
  }
  return surroundings.outputIsTerminal && !surroundings.noColour;
}

std::string viewOutput(const ViewRequest& request, const ViewSurroundings& surroundings) {
  switch (request.mode) {
    case Mode::kHelp: return viewUsage();
    case Mode::kVersion: return versionText("tallix-view");
    case Mode::kWebPage:
      return bulletinsPage(
          request.configFile.empty() ? namedFiles(request.files) : configuredFiles(request.configFile),
          headingOf(request, surroundings));
    case Mode::kDashboard:
      return dashboardPage(boardFigures(request.configFile, surroundings.today), headingOf(request, surroundings));
    case Mode::kJson: return boardJson(boardFigures(request.configFile, surroundings.today));
    case Mode::kTerminal: break;
  }
  std::vector<DisplayLines> displays;
  for (const std::string& file : request.files) displays.push_back(readDisplayLines(file));
  const bool plain = !showsColours(request, surroundings);
  std::string out;
  // Nothing is needed between two displays, since terminalView ends each one that set colours with
  // a reset.
  for (const DisplayLines& lines : displays) out += terminalView(lines, plain);
  return out;
}

int runViewer(const std::vector<std::string>& arguments, const ViewSurroundings& surroundings) {
  const ParsedArguments parsed = parseViewArguments(arguments);
  if (!parsed.request) return reportUsageError(parsed.error);
  const ViewRequest& request = *parsed.request;
  // Run-time failures are raised inside this call, which gives the status; usage errors have been
  // reported before it.
  return runGuarded([&] {
    // A page written over the board's data would destroy it: refused
    // before anything is read.
    if (!request.outputFile.empty() && !request.configFile.empty())
      refuseOutputOverData(request.outputFile, "--output",
                           filesReadAsData(readConfiguration(request.configFile), request.configFile));
    // A missing configuration file is caught in here, by existingConfiguration; the check above
    // reads with readConfiguration, which would take it for the defaults.
    const std::string output = viewOutput(request, surroundings);
    // Only a page or the JSON can get past this test, because the parser refuses --output for
    // terminal text and the help and version requests carry no file name.
    if (!request.outputFile.empty()) {
      // Several runs may write one page at once (a nightly event and a sysop
      // by hand), with no lock between them: each writes a temporary of its
      // own.
      TextWriter file = TextWriter::replaceWithOwnTemporary(request.outputFile);
      file.write(output);
      file.close();
      return;
    }
    std::ostream& out = *consoleStreams().out;
    // The help and the terminal text are console lines, which end as the
    // host's do; a page or the JSON goes out as it is.
    const bool consoleText = request.mode == ViewRequest::Mode::kHelp || request.mode == ViewRequest::Mode::kVersion ||
                             request.mode == ViewRequest::Mode::kTerminal;
    out << (consoleText ? consoleLines(output) : output);
    // Flushed before the test, as a failed write may show only when the buffer is emptied; without
    // it the run could end with status 0 and its output lost.
    out.flush();
    if (!out) failRun(kDiskWriteError, "write", "standard output", "the output could not be written");
  });
}

}  // namespace tallix
