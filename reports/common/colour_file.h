// The sysop's colour strings, read from "display.clr" in the data
// directory and written into display files exactly as they stand.
#pragma once

#include <array>
#include <string>

namespace tallix {

struct ColourSet {
  std::string titleColour;     // line 1, at most 10
  std::string preparedColour;  // line 2
  std::string frameColour;     // line 3
  std::array<std::string, 6> headingColour;  // lines 4 to 9: headingColour1..6
  std::array<std::string, 6> dataColour;     // lines 10 to 15: dataColour1..6
  std::string openingText;  // line 16, at most 20: the display's first line
  std::string closingText;  // line 17, at most 20: the display's last line
  // Written before every cell of a table row and at its end: line 3 and the
  // bar "║", cut to 10 characters. So a line 3 of ten characters or more
  // leaves the rows without bars, and no colour file leaves the bar alone.
  std::string frameBar;
};

// Reads dataPath + "display.clr"; a file that cannot be opened gives empty
// strings and the bar alone as frameBar. Never fails.
ColourSet readColourFile(const std::string& dataPath);

}  // namespace tallix
