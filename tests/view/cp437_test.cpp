// The CP437 table and the UTF-8 text of a display.
#include "view/cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <cstdint>

namespace tallix {
namespace {

struct KnownGlyph {
  unsigned char byte;
  char32_t glyph;
};

// The frame characters of the displays, the single-line set, shades and
// blocks, letters and signs of the upper half, and the pictures of the
// control range.
constexpr KnownGlyph kKnownGlyphs[] = {
    {0xC9, U'╔'}, {0xCD, U'═'}, {0xCB, U'╦'}, {0xBB, U'╗'}, {0xBA, U'║'}, {0xCC, U'╠'},
    {0xCE, U'╬'}, {0xB9, U'╣'}, {0xC8, U'╚'}, {0xCA, U'╩'}, {0xBC, U'╝'}, {0xC4, U'─'},
    {0xB3, U'│'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xD9, U'┘'}, {0xC5, U'┼'},
    {0xD8, U'╪'}, {0xCF, U'╧'}, {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'}, {0xDB, U'█'},
    {0xDC, U'▄'}, {0xDF, U'▀'}, {0x80, U'Ç'}, {0x81, U'ü'}, {0x8E, U'Ä'}, {0x9A, U'Ü'},
    {0x9E, U'₧'}, {0x9F, U'ƒ'}, {0xA8, U'¿'}, {0xAE, U'«'}, {0xE1, U'ß'}, {0xE3, U'π'},
    {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xF8, U'°'}, {0xFA, U'·'}, {0xFB, U'√'}, {0xFD, U'²'},
    {0xFE, U'■'}, {0xFF, U'\u00A0'}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x0D, U'♪'},
    {0x10, U'►'}, {0x14, U'¶'}, {0x15, U'§'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'},
    {0x7F, U'⌂'}, {0x00, U' '}, {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'},
};

TEST(Cp437Table, KnownGlyphs) {
  for (const KnownGlyph& known : kKnownGlyphs)
    EXPECT_EQ(static_cast<std::uint32_t>(cp437Glyph(known.byte)), static_cast<std::uint32_t>(known.glyph))
        << "byte 0x" << std::hex << int(known.byte);
}

TEST(Cp437Table, EveryByteIsAPrintableCharacterOfItsOwn) {
  // A shifted or doubled entry shows as two bytes with one glyph; a control
  // character left in would be unprintable on a page.
  std::map<char32_t, int> firstByte;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437Glyph(static_cast<unsigned char>(byte));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
    auto [at, added] = firstByte.emplace(glyph, byte);
    // NUL is a blank cell, as the space is.
    if (!added) {
      EXPECT_TRUE(at->second == 0x00 && byte == 0x20) << "bytes " << at->second << " and " << byte;
    }
  }
  EXPECT_EQ(firstByte.size(), 255u);
}

TEST(Cp437Table, PrintableLowerHalfIsAscii) {
  for (int byte = 0x20; byte < 0x7F; ++byte)
    EXPECT_EQ(static_cast<std::uint32_t>(cp437Glyph(static_cast<unsigned char>(byte))),
              static_cast<std::uint32_t>(byte));
}

TEST(Utf8, EncodesOneToFourBytes) {
  struct Case {
    char32_t c;
    std::string bytes;
  } cases[] = {{U'A', "A"},
               {U'Ç', "\xC3\x87"},
               {U'\u00A0', "\xC2\xA0"},
               {U'╔', "\xE2\x95\x94"},
               {U'⌂', "\xE2\x8C\x82"},
               {U'\U0001F600', "\xF0\x9F\x98\x80"}};
  for (const Case& c : cases) {
    std::string out;
    appendUtf8(out, c.c);
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(DisplayText, FrameAndLettersBecomeUtf8) {
  EXPECT_EQ(displayTextToUtf8("\xC9\xCD\xBB M\x81ller \x9C" "5"), "╔═╗ Müller £5");
}

TEST(DisplayText, ControlsATerminalActsOnAreLeftOutAndTheOthersAreGlyphs) {
  EXPECT_EQ(displayTextToUtf8(std::string("a\x00" "b\x07" "c\x08" "d\x0C" "e", 9)), "abcde");
  EXPECT_EQ(displayTextToUtf8("a\tb"), "a\tb");
  EXPECT_EQ(displayTextToUtf8("\x01\x03\x10\x7F"), "☺♥►⌂");
}

}  // namespace
}  // namespace tallix
