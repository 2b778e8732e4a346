// tallix-view: shows display files in a UTF-8 terminal, writes one web page
// of them, or shows the board's history as a page of charts or as JSON.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/run_error.h"
#include "view/viewer.h"

int main(int argc, char** argv) {
  tallix::setProgramName("tallix-view");
  tallix::ViewSurroundings surroundings;
  surroundings.outputIsTerminal = tallix::standardOutputIsTerminal();
  // The NO_COLOR convention: set to anything but the empty text, it turns
  // colours off unless the command line asks for them.
  const char* noColour = std::getenv("NO_COLOR");
  surroundings.noColour = noColour != nullptr && *noColour != '\0';
  return tallix::runViewer(std::vector<std::string>(argv + 1, argv + argc), surroundings);
}
