/*
 * Writes small list files into a scratch folder and checks the fixed-width entries that
 * readListFile makes of their lines, its limit on lines, and its empty result when there is no
 * file to read.
 */
#include "shared/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tallix {
namespace {

using test::crlf;
using test::writeBytes;

class ListFileTest : public test::ScratchDirTest {};

TEST_F(ListFileTest, EntriesTakeTheWidthAndTheAlignmentOfTheirField) {
  const std::vector<std::string> lines = {"7", "12 and a comment", "", "020", "5   "};
  writeBytes(file("list"), crlf(lines));
  // Blanks typed in a line count: "5   " is cut to "5  " and not moved right, while the shorter
  // "7" is filled on the left.
  EXPECT_EQ(readListFile("list", 3, EntryAlignment::right),
            (std::vector<std::string>{"  7", "12 ", "   ", "020", "5  "}));
  EXPECT_EQ(readListFile("list", 10, EntryAlignment::left),
            (std::vector<std::string>{"7         ", "12 and a c", "          ", "020       ", "5         "}));
}

TEST_F(ListFileTest, OnlyTheFirstThirtyLinesAreRead) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 35; ++i) lines.push_back(std::to_string(i));
  writeBytes(file("list"), crlf(lines));
  const std::vector<std::string> entries = readListFile("list", 3, EntryAlignment::right);
  ASSERT_EQ(entries.size(), 30u);
  // " 30" rather than " 35" shows that the lines past the limit are the ones dropped.
  EXPECT_EQ(entries.back(), " 30");
}

TEST_F(ListFileTest, NoFileExcludesNothing) {
  EXPECT_TRUE(readListFile("missing", 3, EntryAlignment::right).empty());
  // A folder at the list's name reads like a missing file, without an error.
  std::filesystem::create_directory(file("folder"));
  EXPECT_TRUE(readListFile("folder", 3, EntryAlignment::right).empty());
}

}  // namespace
}  // namespace tallix
