// The history's name table and pair set against their plain twins, a
// std::map and a std::set, on random names: many of them, so that the
// tables grow many times, with names that differ only in one byte, in their
// blanks or in their last or first byte, as fields of a fixed width do.
#include "view/name_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

namespace tallix::test {
namespace {

struct Count {
  int n = 0;
};

// A name of `Width` characters: blanks, then letters, as a field aligns
// them; most are drawn from a few, so that they come again.
template <std::size_t Width>
std::string randomName(std::mt19937& random) {
  const std::size_t length = 1 + random() % Width;
  std::string name(Width - length, ' ');
  const bool common = random() % 4 != 0;
  for (std::size_t i = 0; i < length; ++i)
    name += common ? static_cast<char>('A' + random() % 3) : static_cast<char>(0x20 + random() % 0xE0);
  return name;
}

template <std::size_t Width>
void holdAgainstAMap(unsigned seed) {
  std::mt19937 random(seed);
  NameTable<Width, Count> table;
  std::map<std::string, int> twin;  // name -> id
  std::vector<int> counts;
  for (int i = 0; i < 60000; ++i) {
    const std::string name = randomName<Width>(random);
    const std::uint32_t id = table.idOf(name);
    const auto [at, added] = twin.emplace(name, static_cast<int>(twin.size()));
    ASSERT_EQ(id, static_cast<std::uint32_t>(at->second)) << "name '" << name << "'";
    if (added) counts.push_back(0);
    ++counts[id];
    ++table.entry(id).n;
  }
  ASSERT_EQ(table.size(), twin.size());
  for (const auto& [name, id] : twin) {
    EXPECT_EQ(table.name(static_cast<std::uint32_t>(id)), name);
    EXPECT_EQ(table.entry(static_cast<std::uint32_t>(id)).n, counts[static_cast<std::size_t>(id)]);
  }
}

TEST(NameTable, FindsEveryNameAsAMapDoes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    holdAgainstAMap<20>(seed);
    holdAgainstAMap<12>(seed);
  }
}

TEST(NameTable, AShortNameIsPaddedNotMixedUpWithALongerOne) {
  NameTable<12, Count> table;
  const std::uint32_t shortName = table.idOf("ABC");
  EXPECT_NE(table.idOf(std::string("ABC") + std::string(9, ' ')), shortName);
  EXPECT_EQ(table.idOf(std::string("ABC") + std::string(9, '\0')), shortName);
}

TEST(IdPairSet, HoldsThePairsASetHolds) {
  std::mt19937 random(7);
  auto draw = [&](std::uint32_t small) {
    return static_cast<std::uint32_t>(random() % 3 ? random() % small : UINT32_MAX - 1 - random() % 3);
  };
  IdPairSet set;
  std::set<std::pair<std::uint32_t, std::uint32_t>> twin;
  for (int i = 0; i < 100000; ++i) {
    // Small ids and ones near the top of their range.
    const std::uint32_t first = draw(500);
    const std::uint32_t second = draw(300);
    ASSERT_EQ(set.insert(first, second), twin.insert({first, second}).second) << first << " " << second;
  }
  EXPECT_EQ(set.size(), twin.size());
}

}  // namespace
}  // namespace tallix::test
