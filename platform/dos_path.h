// DOS paths on the host. A configuration written for DOS uses "\" between
// directories, and DOS names are case-insensitive, so a database copied over
// as CALLS.TLX must still be found as "calls.tlx".
#pragma once

#include <string>
#include <string_view>

namespace tallix {

// Whether two names are the same name to DOS: alike ignoring case.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The host path for a DOS path: every "\" becomes "/", and every component
// that does not exist as written is replaced by the one entry of its
// directory that matches it ignoring case, when there is exactly one. A
// component with no match (a file about to be created) stays as written.
// Windows finds names ignoring case itself: there only "\" becomes "/".
std::string hostPath(const std::string& dosPath);

}  // namespace tallix
