// This month's cards: the months they hold, and the change in percent,
// rounded half away from zero, with none where it cannot be worked out.
#include "view/month_cards.h"

#include <gtest/gtest.h>

namespace tallix::test {
namespace {

MonthFigures calls(int year, int month, std::int64_t count) {
  MonthFigures m;
  m.year = year;
  m.month = month;
  m.calls = count;
  return m;
}

// A history of January 2000 to January 2001 with `before` calls in
// December 2000 and January 2000 and `now` in January 2001, today.
BoardFigures history(std::int64_t before, std::int64_t now) {
  BoardFigures f;
  f.today = {2001, 1, 20};
  for (int m = 0; m < 13; ++m) f.months.push_back(calls(2000 + m / 12, m % 12 + 1, 0));
  f.months[0].calls = before;
  f.months[11].calls = before;
  f.months[12].calls = now;
  f.months[12].doorRuns = 1;  // this month has a record, whatever its calls
  return f;
}

TEST(MonthCards, TheChangeInPercent) {
  const struct {
    std::int64_t before, now;
    std::optional<std::int64_t> change;
  } cases[] = {
      {100, 125, 25},  {8, 9, 13},   {8, 7, -13},  {3, 4, 33},  {3, 2, -33},
      {3, 0, -100},    {1, 30, 2900}, {7, 7, 0},   {0, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    const MonthCards cards = monthCards(history(c.before, c.now));
    EXPECT_EQ(cards.monthBefore.change[0], c.change) << c.before << " to " << c.now;
    EXPECT_EQ(cards.yearBefore.change[0], c.change) << c.before << " to " << c.now;
    EXPECT_FALSE(cards.thisMonth.change[0]);
  }
}

TEST(MonthCards, TheMonthsAcrossTheYearAndOutsideTheHistory) {
  BoardFigures f = history(4, 6);
  const MonthCards cards = monthCards(f);
  EXPECT_EQ(cards.thisMonth.month.year, 2001);
  EXPECT_EQ(cards.thisMonth.month.month, 1);
  EXPECT_EQ(cards.thisMonth.counts[0], 6);
  EXPECT_EQ(cards.monthBefore.month.year, 2000);
  EXPECT_EQ(cards.monthBefore.month.month, 12);
  EXPECT_EQ(cards.yearBefore.month.month, 1);
  EXPECT_EQ(cards.yearBefore.counts[0], 4);
  // A today past the last record: this month is empty, and nothing is
  // held against it.
  f.today = {2001, 3, 1};
  const MonthCards later = monthCards(f);
  EXPECT_EQ(later.thisMonth.counts, (std::array<std::int64_t, kCardFigures>{}));
  EXPECT_EQ(later.monthBefore.month.month, 2);
  EXPECT_FALSE(later.yearBefore.change[0]);
  EXPECT_EQ(later.yearBefore.counts[0], 0);
}

}  // namespace
}  // namespace tallix::test
