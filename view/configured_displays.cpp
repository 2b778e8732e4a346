/*
 * Turns a configuration into the list of its display files by walking a fixed table, where each
 * row pairs an id and a title with a pointer to the configuration's string member that holds the
 * path.
 */
#include "view/configured_displays.h"

namespace tallix {
namespace {

struct DisplayName {
  std::string Configuration::*path;
  const char* id;
  const char* title;
};

// The rows set the order of the result, so a new display belongs at the place of its configuration
// line.
constexpr DisplayName kDisplayNames[] = {
    {&Configuration::cpsDisplayPath, "transfer-rates", "Download transfer rates"},
    {&Configuration::securityDisplayPath, "security-levels", "Security levels"},
    {&Configuration::fileNameDisplayPath, "file-downloads", "Downloads of one file"},
    {&Configuration::callerDisplayPath, "caller", "One caller's statistics"},
    {&Configuration::doorsDisplayPath, "door-usage", "Door usage"},
    {&Configuration::topFilesDisplayPath, "top-files", "Top files"},
    {&Configuration::timeOfDayDisplayPath, "time-of-day", "Time of day"},
    {&Configuration::areaStatsDisplayPath, "areas", "File and message areas"},
    {&Configuration::topCallersDisplayPath, "top-callers", "Top callers"},
    {&Configuration::topDownloadersDisplayPath, "top-downloaders", "Top downloaders"},
};

}  // namespace

std::vector<ConfiguredDisplay> configuredDisplays(const Configuration& configuration) {
  std::vector<ConfiguredDisplay> displays;
  // An empty path still gives an entry.
  for (const DisplayName& name : kDisplayNames)
    displays.push_back({name.id, name.title, configuration.*name.path});
  return displays;
}

}  // namespace tallix
