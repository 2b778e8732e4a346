// The web page of the bulletins: one standalone HTML page (no scripts, no
// outside resources) with a list of links at the top and each display as a
// titled <pre> block, in a monospace font 80 columns wide on black (the
// font shrinks on a screen too narrow for 80 columns), in the colours the
// caller's PC shows.
#pragma once

#include <string>
#include <vector>

#include "view/display_lines.h"
#include "view/web_page.h"

namespace tallix {

struct PageDisplay {
  std::string id;     // the anchor of its block; letters, digits and '-'
  std::string title;  // UTF-8
  std::string path;   // UTF-8; shown beside the title when not empty
  bool written = false;  // false: listed as not written, with no block
  DisplayLines lines;    // CP437, as read
};

// The content of a display's <pre> block: the text of every line,
// HTML-escaped, each line ended by LF, in <span> elements whose classes
// (text_attributes.h) carry the colours. Escape sequences other than the
// colour sequences are left out. A display starts in the page's own
// colours, and its colours carry over from line to line as on the screen.
std::string displayHtml(const DisplayLines& lines);

// The whole page, headed by the board's name and when it was made, with a
// link to the dashboard beside it.
std::string bulletinsPage(const std::vector<PageDisplay>& displays, const PageHeading& heading);

}  // namespace tallix
