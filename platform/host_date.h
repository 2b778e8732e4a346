// Today's date, and the time of day, as the host's local calendar and
// clock have them (a test host may give others).
#pragma once

#include "platform/host.h"

namespace tallix {

HostDate hostToday();
// Now by the host's local calendar and clock.
HostClock hostClock();

}  // namespace tallix
