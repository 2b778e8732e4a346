// callview: the caller statistics door. Its one argument names the
// configuration file.
#include "callview/caller_statistics_door.h"
#include "platform/run_error.h"
#include "shared/text.h"

int main(int argc, char** argv) {
  tallix::DoorSettings settings;
  if (argc > 1) settings.configFileName = tallix::bounded(argv[1], 100);
  return tallix::runGuarded([&] { tallix::runCallerStatisticsDoor(settings); });
}
