/*
 * Checks both halves of excluding: readExcludeList turns a text file into entries of three
 * characters, and isExcluded holds such entries against a level padded to ten. The file tests
 * write their input into the scratch directory before reading it; the match test fills the list by
 * hand and needs no file.
 */
#include "import/exclude_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace tallix {
namespace {

using test::crlf;
using test::writeBytes;

class ExcludeListTest : public test::ScratchDirTest {};

TEST_F(ExcludeListTest, EntriesAreThreeCharactersPaddedOnTheLeft) {
  std::filesystem::create_directory(file("data"));
  writeBytes(file("data/exclude.net"), crlf({"5", "  5", "255 sysops", "", "ab", "1234"}));
  const ExcludeList list = readExcludeList("data\\", "exclude.net");
  EXPECT_EQ(list.entries, (std::vector<std::string>{"  5", "  5", "255", "   ", " ab", "123"}));
}

TEST_F(ExcludeListTest, AtMostThirtyEntries) {
  std::vector<std::string> lines;
  // Forty lines against a limit of thirty: 1 to 30 are kept in file order, and 31 to 40 are
  // dropped.
  for (int i = 1; i <= 40; ++i) lines.push_back(std::to_string(i));
  writeBytes(file("exclude.net"), crlf(lines));
  const ExcludeList list = readExcludeList("", "exclude.net");
  ASSERT_EQ(list.entries.size(), 30u);
  EXPECT_EQ(list.entries.front(), "  1");
  EXPECT_EQ(list.entries.back(), " 30");
}

TEST_F(ExcludeListTest, MissingFileExcludesNothing) {
  EXPECT_TRUE(readExcludeList("", "exclude.net").entries.empty());
  EXPECT_TRUE(readExcludeList("nowhere\\", "exclude.net").entries.empty());
}

TEST_F(ExcludeListTest, EmptyNameReadsExcludeFil) {
  writeBytes(file("EXCLUDE.FIL"), crlf({"12"}));
  EXPECT_EQ(readExcludeList("", "").entries, std::vector<std::string>{" 12"});
}

TEST(ExcludeMatchTest, EntryWithoutLeadingBlanksAgainstLevelWithoutTrailingBlanks) {
  ExcludeList list;
  list.entries = {"  5", "255"};
  EXPECT_TRUE(isExcluded(list, "5         "));
  EXPECT_TRUE(isExcluded(list, "255       "));
  EXPECT_FALSE(isExcluded(list, "50        "));
  EXPECT_FALSE(isExcluded(list, "25        "));
  // Blanks are taken off one side of each: entry "  5" counts as "5", while level " 5" keeps its
  // leading blank and so differs.
  EXPECT_FALSE(isExcluded(list, " 5        "));
  EXPECT_FALSE(isExcluded(list, "          "));
  // An empty line in the list stands for the empty level.
  list.entries.push_back("   ");
  EXPECT_TRUE(isExcluded(list, "          "));
  EXPECT_FALSE(isExcluded(ExcludeList{}, "5         "));
}

}  // namespace
}  // namespace tallix
