// The board's history as JSON, for other tools (a board's web site, a chat
// bot, a spreadsheet); docs/board.schema.json describes it. One object
// whose keys stand in this order:
//   version     1; a later version may add keys, and changes it only when
//               a key changes its meaning or goes away
//   board       first, last ("YYYY-MM-DD", or null on a board without a
//               call), calls, callers, minutes, downloads, uploads,
//               messages, doorRuns
//   thisMonth, monthBefore, yearBefore
//               {month ("YYYY-MM"), calls, callers, newCallers, downloads,
//               messages}, the last two with change: this month's change
//               from theirs in percent for each of those five (null where
//               theirs is 0 or this month has no record) (month_cards.h)
//   months      a list of {month ("YYYY-MM"), calls, callers, newCallers,
//               minutes, downloads, uploads, messages, doorRuns}
//   hours       24 numbers: calls by the hour of the connect time
//   week        7 lists (Monday first) of 24 numbers
//   topCallers  a list of {name, calls, minutes, downloads}
//   topFiles    a list of {name, downloads, callers}
//   last12Months
//               {from, to ("YYYY-MM"), topCallers, topFiles}: the top
//               tables of the twelve months to this one
//   skipped     {calls, downloads, uploads, messages, doorRuns}: each
//               file's records passed over, under the board's names
// Names are UTF-8, turned from CP437 as the viewer turns display text,
// with the control characters left in them written \u00XX. Each month,
// each row of the week and each entry of a top table stands on a line of
// its own; lines end in LF.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "view/board_history.h"

namespace tallix {

std::string boardJson(const BoardFigures& figures);

// A JSON string of CP437 text, quotes included.
std::string jsonString(std::string_view cp437);

// The files of `skipped` in the order the JSON and the page name them,
// and each one's key: the board's name of its records.
inline constexpr DatabaseFileKind kSkippedOrder[] = {DatabaseFileKind::calls, DatabaseFileKind::downloads,
                                                     DatabaseFileKind::uploads, DatabaseFileKind::messages,
                                                     DatabaseFileKind::doors};
inline constexpr const char* kSkippedKeys[] = {"calls", "downloads", "uploads", "messages", "doorRuns"};
static_assert(std::size(kSkippedKeys) == std::size(kSkippedOrder));

}  // namespace tallix
