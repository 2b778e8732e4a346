// Code page 437 as a PC screen shows it, and display text turned into
// UTF-8 for a terminal or a web page.
#pragma once

#include <string>
#include <string_view>

namespace tallix {

// The Unicode character of each of the 256 bytes as the PC draws it: the
// lower half is ASCII except for the control range, 0x01 to 0x1F and 0x7F,
// which the PC draws as pictures (0x01 is the smiling face, 0x7F the
// house); 0x00 and 0xFF are blank cells (a space and a no-break space).
char32_t cp437Glyph(unsigned char byte);

// A Unicode character as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Display text without its escape sequences, as UTF-8. A caller's terminal
// acts on NUL, BEL, BS and FF instead of drawing them, so they are left
// out; TAB stays a tab; every other byte is its glyph.
std::string displayTextToUtf8(std::string_view text);

}  // namespace tallix
