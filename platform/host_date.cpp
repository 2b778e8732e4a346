/*
 * Forwards each call to the current host and stores no date.
 */
#include "platform/host_date.h"

namespace tallix {

HostDate hostToday() { return currentHost().today(); }

}  // namespace tallix
