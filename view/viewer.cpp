#include "view/viewer.h"

#include "platform/text_file.h"
#include "platform/text_reader.h"
#include "shared/configuration.h"
#include "shared/standard_options.h"
#include "view/bulletins_page.h"
#include "view/configured_displays.h"
#include "view/cp437.h"
#include "view/terminal_view.h"

namespace tallix {
namespace {

ParsedArguments refuse(const std::string& why) { return {std::nullopt, why}; }

std::vector<PageDisplay> namedFiles(const std::vector<std::string>& files) {
  std::vector<PageDisplay> displays;
  for (const std::string& file : files) {
    PageDisplay d;
    d.id = "display-" + std::to_string(displays.size() + 1);
    d.title = file;
    d.written = true;
    d.lines = readDisplayLines(file);
    displays.push_back(std::move(d));
  }
  return displays;
}

std::vector<PageDisplay> configuredFiles(const std::string& configFile) {
  // readConfiguration takes a missing file for the defaults, whose paths are
  // all empty: a mistyped name would give a page of nothing but "not written".
  TextReader::open(configFile).close();
  std::vector<PageDisplay> displays;
  for (const ConfiguredDisplay& c : configuredDisplays(readConfiguration(configFile))) {
    PageDisplay d;
    d.id = c.id;
    d.title = c.title;
    d.path = displayTextToUtf8(c.path);
    d.written = !c.path.empty() && fileExists(c.path);
    if (d.written) d.lines = readDisplayLines(c.path);
    displays.push_back(std::move(d));
  }
  return displays;
}

}  // namespace

ParsedArguments parseViewArguments(const std::vector<std::string>& arguments) {
  ViewRequest request;
  bool html = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (optionsEnded || a.empty() || a == "-" || a[0] != '-') {
      request.files.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--help" || a == "-h") {
      ViewRequest help;
      help.mode = ViewRequest::Mode::kHelp;
      return {help, ""};
    } else if (a == "--version") {
      ViewRequest version;
      version.mode = ViewRequest::Mode::kVersion;
      return {version, ""};
    } else if (a == "--plain") {
      request.plain = true;
    } else if (a == "--html") {
      html = true;
    } else if (a == "--config") {
      if (i + 1 == arguments.size()) return refuse("--config needs the configuration file name");
      request.configFile = arguments[++i];
      if (request.configFile.empty()) return refuse("--config needs the configuration file name");
    } else if (a.rfind("--config=", 0) == 0) {
      request.configFile = a.substr(9);
      if (request.configFile.empty()) return refuse("--config needs the configuration file name");
    } else {
      return refuse("unknown option " + a);
    }
  }
  if (html) request.mode = ViewRequest::Mode::kWebPage;
  if (html && request.plain) return refuse("--plain is for the terminal; the web page always has its colours");
  if (!request.configFile.empty() && !html) return refuse("--config makes a web page: give --html too");
  if (!request.configFile.empty() && !request.files.empty())
    return refuse("give either display files or --config, not both");
  if (request.configFile.empty() && request.files.empty()) return refuse("no display file given");
  return {request, ""};
}

std::string viewUsage() {
  return "usage: tallix-view [--plain] FILE...\n"
         "       tallix-view --html FILE... > bulletins.html\n"
         "       tallix-view --html --config tallix.cfg > bulletins.html\n"
         "Shows display files as the callers see them: in a UTF-8 terminal, in their\n"
         "colours, or as one web page with no scripts and nothing to fetch.\n"
         "  --plain          leave the colours out of the terminal text\n"
         "  --html           write one web page of the display files\n"
         "  --config FILE    with --html: every display that the configuration names,\n"
         "                   read from the current directory as tallix reads them\n"
         "  --help           show this text\n"
         "  --version        show the version\n";
}

std::string viewOutput(const ViewRequest& request) {
  if (request.mode == ViewRequest::Mode::kHelp) return viewUsage();
  if (request.mode == ViewRequest::Mode::kVersion) return versionText("tallix-view");
  if (request.mode == ViewRequest::Mode::kWebPage)
    return bulletinsPage(request.configFile.empty() ? namedFiles(request.files)
                                                    : configuredFiles(request.configFile));
  std::vector<DisplayLines> displays;
  for (const std::string& file : request.files) displays.push_back(readDisplayLines(file));
  std::string out;
  for (const DisplayLines& lines : displays) out += terminalView(lines, request.plain);
  return out;
}

}  // namespace tallix
