/*
 * Answers both questions by asking the current host on every call.
 */
#include "platform/host_date.h"

namespace tallix {

HostDate hostToday() { return currentHost().today(); }
HostClock hostClock() { return currentHost().localClock(); }

}  // namespace tallix
