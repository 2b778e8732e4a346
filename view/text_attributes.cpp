/*
 * Keeps a running TextAttributes up to date from colour parameters and turns it into class names,
 * whose rules come from the same numbering of the palette. The caller owns the attributes between
 * sequences, since a parameter changes only the field it names.
 */
#include "view/text_attributes.h"

#include <array>

namespace tallix {
namespace {

// These must match the initial values in TextAttributes: colourClasses adds no class for them, so
// a reset gives an empty string.
constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;

// The PC's 16 colours in ANSI order: the eight normal ones, then the bright
// ones (brown brightens to yellow).
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF"};

}  // namespace

void applyColourParameters(TextAttributes& a, const std::vector<int>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    if (p == 0) {
      a = TextAttributes{};
    } else if (p == 1) {
      a.bold = true;
    } else if (p == 5) {
      a.blink = true;
    } else if (p == 7) {
      a.reverse = true;
    } else if (p >= 30 && p <= 37) {
      a.foreground = p - 30;
    } else if (p == 39) {
      a.foreground = kDefaultForeground;
    } else if (p >= 40 && p <= 47) {
      a.background = p - 40;
    } else if (p == 49) {
      a.background = kDefaultBackground;
    } else if ((p == 38 || p == 48) && i + 1 < parameters.size()) {
      // Stops on the colour's last number, and the loop's own step passes it: in 38;5;1 i goes
      // from 0 to 2, so 5 and 1 set neither blink nor bold. A sequence cut short just ends the
      // loop.
      if (parameters[i + 1] == 5)
        i += 2;
      else if (parameters[i + 1] == 2)
        i += 4;
    }
  }
}

std::string colourClasses(const TextAttributes& a) {
  int shownForeground = a.reverse ? a.background : a.foreground;
  const int shownBackground = a.reverse ? a.foreground : a.background;
  // Added after the swap: bold and reverse on the default colours give foreground 0 + 8 and
  // background 7, "f8 b7".
  if (a.bold) shownForeground += 8;
  std::string classes;
  auto add = [&classes](const std::string& name) {
    if (!classes.empty()) classes += ' ';
    classes += name;
  };
  if (shownForeground != kDefaultForeground) add("f" + std::to_string(shownForeground));
  if (shownBackground != kDefaultBackground) add("b" + std::to_string(shownBackground));
  if (a.blink) add("blink");
  return classes;
}

std::string colourStyleSheet() {
  std::string css;
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    css += ".f" + std::to_string(i) + " { color: " + kPalette[i] + "; }\n";
  // Eight are enough, as bold never brightens a background.
  for (std::size_t i = 0; i < 8; ++i)
    css += ".b" + std::to_string(i) + " { background-color: " + kPalette[i] + "; }\n";
  // The PC blinks the characters and keeps their background.
  css +=
      ".blink { animation: blink 1s step-end infinite; }\n"
      "@keyframes blink { 50% { color: transparent; } }\n"
      "@media (prefers-reduced-motion: reduce) { .blink { animation: none; } }\n";
  return css;
}

}  // namespace tallix
