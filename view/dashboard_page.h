// The dashboard: the board's history on one web page that stands alone
// (web_page.h). The board's figures as a row of numbers, the calls of every
// month with their distinct and new callers, the downloads, uploads and
// messages of every month, the calls by hour and by day of the week and
// hour, the top callers and the top files, and at the foot the rule that
// places the two-digit years and the records passed over.
#pragma once

#include <string>

#include "view/board_history.h"

namespace tallix {

// With `linkToBulletins`, a link to bulletins.html beside it.
std::string dashboardPage(const BoardFigures& figures, bool linkToBulletins);

}  // namespace tallix
