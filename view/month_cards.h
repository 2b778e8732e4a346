// This month, the month before and the same month a year before, side by
// side: the month of today's five figures beside those of the two months
// it is most often held against, with this month's change from each in
// percent. The dashboard shows them as a row of cards, and the JSON
// carries the same.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "view/board_history.h"

namespace tallix {

// The figures of a card, in the order the page and the JSON give them.
inline constexpr std::size_t kCardFigures = 5;
inline constexpr const char* kCardKeys[kCardFigures] = {"calls", "callers", "newCallers", "downloads", "messages"};
inline constexpr const char* kCardLabels[kCardFigures] = {"calls", "callers", "new callers", "downloads", "messages"};

struct MonthCard {
  MonthFigures month;  // all 0 for a month without a record
  std::array<std::int64_t, kCardFigures> counts{};
  // This month's change from this card's month, in whole percent rounded
  // half away from zero. None on this month's own card, where this
  // card's count is 0 (no change can be worked out from nothing), and
  // where this month has no record at all (a month just begun).
  std::array<std::optional<std::int64_t>, kCardFigures> change{};
};

// This month (the month of figures.today), the month before, the same
// month a year before.
struct MonthCards {
  MonthCard thisMonth;
  MonthCard monthBefore;
  MonthCard yearBefore;
};

MonthCards monthCards(const BoardFigures& figures);

// Whether a month holds a record of any of the five files.
bool hasRecords(const MonthFigures& month);

}  // namespace tallix
