// A display for a UTF-8 terminal: the text turned from CP437 into UTF-8,
// lines ended by LF, and the colour sequences kept as they stand so that
// the terminal shows the colours the caller sees. Other escape sequences
// (cursor moves, clear screen) are left out, so that several displays can
// be shown one after another and paged through.
#pragma once

#include "view/display_lines.h"

namespace tallix {

// With `plain`, the colour sequences are left out too. A display that set
// colours ends with a reset (ESC[0m), so that its last colour does not
// stay on in the terminal after it.
std::string terminalView(const DisplayLines& lines, bool plain);

}  // namespace tallix
