#include "shared/packed_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {
namespace {

// Packs are equal exactly when their texts are: a blank, a length or a
// byte of the upper half tells them apart.
TEST(PackTextTest, EqualPacksAreEqualTexts) {
  const std::vector<std::string> texts = {"",           " ",          "  ",         "  5",
                                          " 5",         "5",          "5 ",         "10        ",
                                          "10       ",  "10         ", "\x81" "ller", std::string(1, '\0'),
                                          "abcdefghij", "abcdefghik", "123456789012345"};
  for (const std::string& a : texts)
    for (const std::string& b : texts) EXPECT_EQ(packText(a) == packText(b), a == b) << '"' << a << "\" \"" << b << '"';
  // A field cut from a line too short to hold it is an empty view, which may
  // hold no pointer at all.
  EXPECT_EQ(packText(std::string_view()), packText(""));
}

// Random texts of every length to 20 from a few bytes (blanks, NUL, bytes
// with the top bit set): two pack alike exactly when their first fifteen
// characters are the same, however long they are. Each is packed from the
// middle of a longer buffer, as fields are from their lines.
TEST(PackTextTest, PacksOfRandomTextsAreEqualExactlyWhenTheirTextsAre) {
  std::mt19937 random(15);
  const char alphabet[] = {' ', 'a', '\0', '\xFF', '\x80'};
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 20)(random), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 1)(random)];
    texts.push_back(text);
  }
  for (const std::string& a : texts) {
    const std::string lineA = "<<" + a + ">>";
    const PackedText packA = packText(std::string_view(lineA).substr(2, a.size()));
    for (const std::string& b : texts) {
      const bool same = a.substr(0, kPackedTextWidth) == b.substr(0, kPackedTextWidth) &&
                        std::min(a.size(), kPackedTextWidth) == std::min(b.size(), kPackedTextWidth);
      ASSERT_EQ(packA == packText(b), same) << '"' << a << "\" \"" << b << '"';
    }
  }
}

}  // namespace
}  // namespace tallix
