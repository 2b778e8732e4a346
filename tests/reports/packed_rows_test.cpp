#include "reports/common/packed_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "shared/packed_text.h"
#include "shared/text.h"

namespace tallix {
namespace {

// The index finds the row a linear search of the keys in order of first
// use finds, for streams of random short keys (door numbers and levels
// alike, some differing only in blanks) until it is full; a full index
// adds nothing and still finds every row it holds.
TEST(PackedRowIndex, FindsTheRowOfEveryKeyAsALinearSearchDoes) {
  std::mt19937 random(48);
  for (int round = 0; round < 50; ++round) {
    PackedRowIndex index;
    std::vector<std::string> rows;  // the reference, in order of first use
    const int distinct = std::uniform_int_distribution<int>(1, 90)(random);
    for (int e = 0; e < 600; ++e) {
      const int k = std::uniform_int_distribution<int>(0, distinct - 1)(random);
      // A third left-aligned in ten as levels are, the rest right-aligned in
      // three as doors are: "3        " and "  3" are different keys.
      const std::string number = std::to_string(k);
      const std::string key = k % 3 == 0 ? padRight(number, 10) : field(number, 3);
      const auto at = std::find(rows.begin(), rows.end(), key);
      const std::size_t expected = at == rows.end() ? PackedRowIndex::kNoRow : static_cast<std::size_t>(at - rows.begin());
      const PackedText pack = packText(key);
      ASSERT_EQ(index.find(pack), expected) << '"' << key << '"';
      if (expected == PackedRowIndex::kNoRow) {
        const std::size_t added = index.add(pack);
        if (rows.size() == PackedRowIndex::kMaxRows) {
          ASSERT_EQ(added, PackedRowIndex::kNoRow);
        } else {
          ASSERT_EQ(added, rows.size());
          rows.push_back(key);
        }
      }
      ASSERT_EQ(index.size(), rows.size());
    }
  }
}

}  // namespace
}  // namespace tallix
