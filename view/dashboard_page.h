// The dashboard: the board's history on one web page that stands alone
// (web_page.h). The board's figures as a row of numbers; this month, the
// month before and a year before as cards; the calls of every month, its
// distinct and new callers, its downloads, uploads and messages; the calls
// by hour and by day of the week and hour; the top callers and the top
// files of all time and of the last twelve months; and at the foot the
// rule that places the two-digit years and the records passed over.
#pragma once

#include <string>

#include "view/board_history.h"
#include "view/web_page.h"

namespace tallix {

// Headed by the board's name and when it was made, with a link to
// bulletins.html beside it.
std::string dashboardPage(const BoardFigures& figures, const PageHeading& heading);

}  // namespace tallix
