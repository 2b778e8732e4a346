/*
 * Picks three months out of the board's figures, 0, 1 and 12 back from today, and copies five
 * counts of each into a card. Only when all three are filled is the current month compared with
 * the other two.
 */
#include "view/month_cards.h"

namespace tallix {
namespace {

MonthCard cardOf(const BoardFigures& figures, int back) {
  MonthCard card;
  card.month = figuresOfMonth(figures, monthsBefore(figures.today, back));
  const MonthFigures& m = card.month;
  card.counts = {m.calls, m.callers, m.newCallers, m.downloads, m.messages};
  return card;
}

// The change from `before` to `now` in whole percent, rounded half away
// from zero, in whole numbers alone.
std::int64_t percentChange(std::int64_t before, std::int64_t now) {
  const std::int64_t scaled = (now - before) * 100;
  // Half the divisor, added before the truncating division, does the rounding: from 8 to 9, (100 +
  // 4) / 8 gives 13 for 12.5%. `before` must not be 0, which compare ensures.
  const std::int64_t half = before / 2;
  return scaled >= 0 ? (scaled + half) / before : -((-scaled + half) / before);
}

void compare(const MonthCard& thisMonth, MonthCard& other) {
  if (!hasRecords(thisMonth.month)) return;
  for (std::size_t i = 0; i < kCardFigures; ++i)
    if (other.counts[i] != 0) other.change[i] = percentChange(other.counts[i], thisMonth.counts[i]);
}

}  // namespace

bool hasRecords(const MonthFigures& m) {
  return m.calls != 0 || m.downloads != 0 || m.uploads != 0 || m.messages != 0 || m.doorRuns != 0;
}

MonthCards monthCards(const BoardFigures& figures) {
  MonthCards cards{cardOf(figures, 0), cardOf(figures, 1), cardOf(figures, 12)};
  compare(cards.thisMonth, cards.monthBefore);
  compare(cards.thisMonth, cards.yearBefore);
  return cards;
}

}  // namespace tallix
