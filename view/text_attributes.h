// The colours and attributes that the colour sequences set, as a PC's
// ANSI driver keeps them, and the CSS classes that show them on the web
// page in the 16 colours of the PC palette.
#pragma once

#include <string>
#include <vector>

namespace tallix {

struct TextAttributes {
  int foreground = 7;  // ANSI colour numbers: 0 black, 1 red, ... 7 white
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// Applies the parameters of one colour sequence in order: 0 resets, 1 bold,
// 5 blink, 7 reverse, 30-37 and 40-47 the colours, 39 and 49 the default
// colours. Other parameters change nothing; the colour numbers that follow
// 38 or 48 (5;n or 2;r;g;b) are passed over, so they are not read as
// attributes.
void applyColourParameters(TextAttributes& attributes, const std::vector<int>& parameters);

// The classes of text in these attributes, separated by blanks; empty for
// the page's own colours (light grey on black, not blinking).
//   fN     foreground palette entry N, 0 to 15: bold is the bright half (N+8)
//   bN     background, 0 to 7
//   blink  the foreground blinks
// Reverse swaps the two colours as the PC does: the bright half stays with
// the foreground, so bold reverse text is a bright background colour on the
// dark foreground colour.
std::string colourClasses(const TextAttributes& attributes);

// The style sheet rules of every class above.
std::string colourStyleSheet();

}  // namespace tallix
