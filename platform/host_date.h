// Today's date as the host's local calendar has it (a test host may give
// another).
#pragma once

#include "platform/host.h"

namespace tallix {

HostDate hostToday();

}  // namespace tallix
