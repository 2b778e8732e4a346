#include "reports/common/tally_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace tallix {
namespace {

using test::ConsoleCapture;

using Entries = std::vector<std::pair<std::string, int>>;

Entries entriesOf(const TallyTable& table) {
  Entries entries;
  for (std::size_t i = 1; i <= table.size(); ++i) {
    entries.emplace_back(std::string(table.key(i)), table.count(i));
  }
  return entries;
}

// The counting procedure written out plainly: a linear search, and a
// selection sort that moves only on a strictly larger count.
struct PlainTally {
  std::size_t capacity;
  std::size_t keyWidth;
  Entries entries;

  void sort() {
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      std::size_t m = i;
      for (std::size_t j = i + 1; j < entries.size(); ++j) {
        if (entries[j].second > entries[m].second) m = j;
      }
      std::swap(entries[i], entries[m]);
    }
  }

  void count(const std::string& rawKey) {
    const std::string key = rawKey.substr(0, keyWidth);
    for (auto& entry : entries) {
      if (entry.first == key) {
        ++entry.second;
        return;
      }
    }
    entries.emplace_back(key, 1);
    if (entries.size() == capacity) {
      sort();
      entries.resize(capacity - 100);
    }
  }
};

TEST(TallyTableTest, SortBreaksTiesAsTheSelectionSortDoes) {
  ConsoleCapture console;
  TallyTable table(3000, 20);
  table.startPass();
  for (const auto& [key, times] : Entries{{"A", 5}, {"B", 7}, {"C", 5}, {"D", 7}}) {
    for (int i = 0; i < times; ++i) table.countKey(key);
  }
  table.sort();
  EXPECT_EQ(entriesOf(table), (Entries{{"B", 7}, {"D", 7}, {"C", 5}, {"A", 5}}));
  // The job writes the sorting line; the table writes nothing.
  EXPECT_EQ(console.output(), "");
}

TEST(TallyTableTest, TwoEntriesComeOutLargestFirst) {
  ConsoleCapture console;
  TallyTable table(3000, 20);
  table.startPass();
  table.countKey("one");
  for (int i = 0; i < 5; ++i) table.countKey("five");
  table.sort();
  EXPECT_EQ(entriesOf(table), (Entries{{"five", 5}, {"one", 1}}));
}

TEST(TallyTableTest, KeysAreExactAndCutToTheirWidth) {
  ConsoleCapture console;
  TallyTable table(3000, 4);
  table.startPass();
  for (const char* key : {"John", "JOHN", " 12", "12", "Johnny", "John"}) table.countKey(key);
  EXPECT_EQ(entriesOf(table), (Entries{{"John", 3}, {"JOHN", 1}, {" 12", 1}, {"12", 1}}));
  EXPECT_EQ(table.key(5), "");
  EXPECT_EQ(table.count(5), 0);
}

// Keys are hashed and compared a word at a time: keys of every length to
// past the width, that differ in a single byte anywhere, or only in their
// length, or are the same bytes at another place of a line, each keep a
// count of their own, as a plain map of texts counts them.
TEST(TallyTableTest, KeysOfEveryLengthCountAsAPlainMapDoes) {
  ConsoleCapture console;
  std::mt19937 random(20);
  // Mostly "A", so that many keys differ in one byte or in length alone.
  const char others[] = {'B', ' ', '\0', '\xE1'};
  std::uniform_int_distribution<int> chance(0, 7);
  std::uniform_int_distribution<std::size_t> other(0, sizeof others - 1);
  // Room for every key: nothing is pruned.
  TallyTable table(30000, 30);
  table.startPass();
  std::map<std::string, int> plain;
  for (int e = 0; e < 20000; ++e) {
    std::string key(std::uniform_int_distribution<std::size_t>(0, 34)(random), 'A');
    for (char& c : key)
      if (chance(random) == 0) c = others[other(random)];
    const std::string line = "xx" + key + "yy";
    table.countKey(std::string_view(line).substr(2, key.size()));
    ++plain[key.substr(0, 30)];
  }
  ASSERT_EQ(table.size(), plain.size());
  std::map<std::string, int> counted;
  for (std::size_t i = 1; i <= table.size(); ++i) {
    const auto [at, isNew] = counted.emplace(std::string(table.key(i)), table.count(i));
    EXPECT_TRUE(isNew) << '"' << at->first << '"';
  }
  EXPECT_EQ(counted, plain);
}

TEST(TallyTableTest, FillingUpSortsAndDropsTheLastHundred) {
  ConsoleCapture console;
  TallyTable table(3000, 20);
  table.startPass();
  // "keep" is counted twice so that it survives; key 2999 is the 3000th
  // distinct key and fills the table. That key alone says that the table
  // was sorted, for its job's sorting line.
  table.countKey("keep");
  table.countKey("keep");
  std::vector<int> sortedAt;
  for (int i = 1; i < 3000; ++i)
    if (table.countKey("k" + std::to_string(i))) sortedAt.push_back(i);
  ASSERT_EQ(table.size(), 2900u);
  EXPECT_EQ(sortedAt, std::vector<int>{2999});
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(entriesOf(table).front(), (std::pair<std::string, int>{"keep", 2}));

  // Every key left holds its count; the hundred dropped ones start afresh.
  Entries before = entriesOf(table);
  std::vector<std::string> dropped;
  for (int i = 1; i < 3000; ++i) {
    const std::string key = "k" + std::to_string(i);
    bool kept = false;
    for (const auto& entry : before) kept = kept || entry.first == key;
    if (!kept) dropped.push_back(key);
  }
  ASSERT_EQ(dropped.size(), 100u);
  table.countKey(dropped.front());
  EXPECT_EQ(table.size(), 2901u);
  EXPECT_EQ(entriesOf(table).back(), (std::pair<std::string, int>{dropped.front(), 1}));
}

TEST(TallyTableTest, StartingAPassEmptiesTheTable) {
  ConsoleCapture console;
  TallyTable table(200, 20);
  table.startPass();
  for (int i = 0; i < 250; ++i) table.countKey("x" + std::to_string(i % 230));
  table.startPass();
  EXPECT_EQ(table.size(), 0u);
  table.countKey("x1");
  EXPECT_EQ(entriesOf(table), (Entries{{"x1", 1}}));
}

// A key met more often than a 16-bit count holds keeps counting and stays
// on top instead of wrapping round to a negative count.
TEST(TallyTableTest, CountGoesPastSixteenBitsWithoutWrapping) {
  ConsoleCapture console;
  TallyTable table(3000, 20);
  table.startPass();
  table.countKey("quiet");
  for (int i = 0; i < 32770; ++i) table.countKey("busy");
  table.sort();
  EXPECT_EQ(entriesOf(table), (Entries{{"busy", 32770}, {"quiet", 1}}));
}

// Tables of every shape sorted straight away and again after a few more
// counts: counts at random from a narrow or a wide range, rising, falling,
// rising then falling, and in order but for a few; each shape at sizes
// around the sort's blocks of places.
TEST(TallyTableTest, SortAgreesWithThePlainSortOnTablesOfEveryShape) {
  ConsoleCapture console;
  std::mt19937 random(1987);
  enum Shape { kNarrow, kWide, kRising, kFalling, kMountain, kNearlyInOrder, kShapes };
  for (int round = 0; round < 240; ++round) {
    const auto shape = static_cast<Shape>(round % kShapes);
    const std::size_t n = std::uniform_int_distribution<std::size_t>(2, 600)(random);
    std::vector<int> counts(n);
    for (std::size_t p = 0; p < n; ++p) {
      const int r = std::uniform_int_distribution<int>(0, 2)(random);
      switch (shape) {
        case kNarrow: counts[p] = 1 + std::uniform_int_distribution<int>(0, 3)(random); break;
        case kWide: counts[p] = 1 + std::uniform_int_distribution<int>(0, 300)(random); break;
        case kRising: counts[p] = 1 + static_cast<int>(p) / 3 + r; break;
        case kFalling: counts[p] = 1 + static_cast<int>(n - p) / 3 + r; break;
        case kMountain: {
          const std::size_t peak = n / 3 + n % 7;
          counts[p] = 1 + static_cast<int>(p < peak ? p : 2 * peak - std::min(p, 2 * peak)) + r;
          break;
        }
        default: counts[p] = 1 + static_cast<int>(n - p) + (r == 0 ? 5 : 0); break;
      }
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " entries");
    TallyTable table(n + 200, 8);
    PlainTally plain{n + 200, 8, {}};
    table.startPass();
    // Each key once in table order, then the rest of its counts.
    for (std::size_t p = 0; p < n; ++p) {
      const std::string key = "k" + std::to_string(p);
      for (int c = 0; c < counts[p]; ++c) table.countKey(key);
      plain.entries.emplace_back(key, counts[p]);
    }
    for (int sorts = 0; sorts < 3; ++sorts) {
      table.sort();
      plain.sort();
      ASSERT_EQ(entriesOf(table), plain.entries) << "sort " << sorts;
      std::uniform_int_distribution<std::size_t> anyKey(0, n - 1);
      for (int more = std::uniform_int_distribution<int>(0, 30)(random); more > 0; --more) {
        const std::string key = "k" + std::to_string(anyKey(random));
        table.countKey(key);
        plain.count(key);
      }
    }
  }
}

// Random keys from a small or large alphabet, with few distinct counts so
// that ties are everywhere, and capacities small enough to prune often; the
// long tails (most keys new) prune at nearly every hundredth key, so that
// most sorts start from a table still almost in order.
TEST(TallyTableTest, AgreesWithThePlainProcedureOnRandomInput) {
  ConsoleCapture console;
  std::mt19937 random(5);
  struct Case {
    std::size_t capacity;
    int distinctKeys;
    int events;
  };
  const Case cases[] = {{101, 130, 4000}, {150, 400, 6000}, {120, 2000, 5000},
                        {300, 320, 20000}, {3000, 3500, 30000}, {110, 105, 3000},
                        {300, 100000, 20000}, {1000, 60000, 12000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    TallyTable table(c.capacity, 6);
    PlainTally plain{c.capacity, 6, {}};
    table.startPass();
    // Skewed keys: a few popular ones among many rare ones.
    std::uniform_int_distribution<int> pick(0, c.distinctKeys - 1);
    std::uniform_int_distribution<int> skew(0, 3);
    for (int e = 0; e < c.events; ++e) {
      int k = pick(random);
      if (skew(random) == 0) k %= 7;
      const std::string key = "key" + std::to_string(k) + (k % 5 == 0 ? "long" : "");
      table.countKey(key);
      plain.count(key);
      if (e % 997 == 0) {
        table.sort();
        plain.sort();
      }
      ASSERT_EQ(table.size(), plain.entries.size());
    }
    EXPECT_EQ(entriesOf(table), plain.entries);
    table.sort();
    plain.sort();
    EXPECT_EQ(entriesOf(table), plain.entries);
  }
}

}  // namespace
}  // namespace tallix
