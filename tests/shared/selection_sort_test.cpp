#include "shared/selection_sort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tallix {
namespace {

struct Sorted {
  std::vector<std::int32_t> values;
  std::vector<std::uint32_t> entries;
  friend bool operator==(const Sorted&, const Sorted&) = default;
};

// The procedure written out plainly: at each place the first of the
// largest values in the rest, a later equal one never moving the choice.
Sorted plainSort(std::vector<std::int32_t> values) {
  std::vector<std::uint32_t> entries(values.size());
  std::iota(entries.begin(), entries.end(), 0u);
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    std::size_t m = i;
    for (std::size_t j = i + 1; j < values.size(); ++j)
      if (values[j] > values[m]) m = j;
    std::swap(values[i], values[m]);
    std::swap(entries[i], entries[m]);
  }
  return {values, entries};
}

Sorted fastSort(std::vector<std::int32_t> values, std::vector<std::int32_t>& tree) {
  std::vector<std::uint32_t> entries(values.size());
  std::iota(entries.begin(), entries.end(), 0u);
  // The places, as the tally table keeps them: each entry's place follows it.
  std::vector<std::uint32_t> places = entries;
  selectionSortLargestFirst(values, entries, tree, places);
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(places[entries[i]], i) << "entry " << entries[i];
  return {values, entries};
}

TEST(SelectionSort, EqualValuesGoAsThePlainSortLeavesThem) {
  std::vector<std::int32_t> tree;
  // A 5, B 7, C 5, D 7: B, D, C, A.
  EXPECT_EQ(fastSort({5, 7, 5, 7}, tree), (Sorted{{7, 7, 5, 5}, {1, 3, 2, 0}}));
  // Negated ranks, as dlsort sorts its keys smallest first: ranks 2, 0,
  // 1, 0 give the entries of rank 0 in their order, then 1, then 2.
  EXPECT_EQ(fastSort({-2, 0, -1, 0}, tree), (Sorted{{0, 0, -1, -2}, {1, 3, 2, 0}}));
  EXPECT_EQ(fastSort({}, tree), Sorted{});
  EXPECT_EQ(fastSort({3}, tree), (Sorted{{3}, {0}}));
}

// Values of every shape, the tree's storage kept from one sort to the
// next as the tally table keeps it: at random from a narrow range (ties
// everywhere) or a wide one with negative values, rising, falling, all
// equal, and in order but for a few; at sizes around the sort's blocks of
// 32 places and well past them.
TEST(SelectionSort, AgreesWithThePlainSortOnValuesOfEveryShape) {
  std::mt19937 random(1993);
  enum Shape { kNarrow, kWide, kRising, kFalling, kEqual, kNearlyInOrder, kShapes };
  const std::size_t sizes[] = {2, 3, 31, 32, 33, 63, 64, 65, 97, 500, 3000};
  std::vector<std::int32_t> tree;
  for (const std::size_t n : sizes) {
    for (int shape = 0; shape < kShapes; ++shape) {
      for (int round = 0; round < (n > 100 ? 1 : 4); ++round) {
        std::vector<std::int32_t> values(n);
        for (std::size_t p = 0; p < n; ++p) {
          const auto at = static_cast<std::int32_t>(p);
          const std::int32_t jitter = std::uniform_int_distribution<std::int32_t>(0, 2)(random);
          switch (shape) {
            case kNarrow: values[p] = std::uniform_int_distribution<std::int32_t>(1, 4)(random); break;
            case kWide: values[p] = std::uniform_int_distribution<std::int32_t>(-3000, 3000)(random); break;
            case kRising: values[p] = at / 3 + jitter; break;
            case kFalling: values[p] = -at / 3 + jitter; break;
            case kEqual: values[p] = -7; break;
            default: values[p] = static_cast<std::int32_t>(n) - at + (jitter == 0 ? 5 : 0); break;
          }
        }
        SCOPED_TRACE("shape " + std::to_string(shape) + ", " + std::to_string(n) + " values");
        ASSERT_EQ(fastSort(values, tree), plainSort(values));
      }
    }
  }
}

}  // namespace
}  // namespace tallix
