#include "view/bulletins_page.h"

#include "view/cp437.h"
#include "view/escape_sequences.h"
#include "view/text_attributes.h"
#include "view/web_page.h"

namespace tallix {
namespace {

// A font with the box-drawing characters first: their lines join only when
// one font draws them all, and with no gap between the lines. A display
// keeps its 80 columns on any screen: on one narrower than 80 columns of
// the page's font, the display's font shrinks to fit them (48.5 em holds
// 80 columns of each of the fonts named, whose widest is 0.602 em a
// column), so that a telephone shows the whole display, frame and all.
constexpr const char* kPageStyle =
    "html { background-color: #000000; }\n"
    "body { margin: 1em auto; max-width: 80ch; padding: 0 8px; color: #AAAAAA; background-color: #000000;\n"
    "  font: 16px/1.2 \"DejaVu Sans Mono\", \"Liberation Mono\", Consolas, \"Courier New\", monospace; }\n"
    "h1, h2 { font-size: 1em; font-weight: bold; color: #FFFFFF; margin: 1.2em 0 0.4em; }\n"
    "h2 .path { font-weight: normal; color: #AAAAAA; }\n"
    "header p { margin: 0.2em 0; }\n"
    "nav { margin: 0.4em 0 0.8em; }\n"
    "a { color: #55FFFF; }\n"
    "ul { margin: 0; padding-left: 2ch; }\n"
    ".not-written { color: #555555; }\n"
    "pre { margin: 0; width: 80ch; font: inherit; line-height: 1; white-space: pre;\n"
    "  font-size: min(16px, calc((100vw - 32px) / 48.5)); }\n";

}  // namespace

std::string displayHtml(const DisplayLines& lines) {
  std::string out;
  TextAttributes attributes;
  std::string openClasses;  // of the <span> now open; empty when none is
  auto write = [&](const std::string& text) {
    const std::string classes = colourClasses(attributes);
    if (classes != openClasses) {
      if (!openClasses.empty()) out += "</span>";
      if (!classes.empty()) out += "<span class=\"" + classes + "\">";
      openClasses = classes;
    }
    out += text;
  };
  for (const std::string& line : lines) {
    for (const LinePiece& piece : splitEscapes(line)) {
      if (piece.kind == LinePiece::Kind::kText)
        write(escapeHtml(displayTextToUtf8(piece.bytes)));
      else if (piece.kind == LinePiece::Kind::kColour)
        applyColourParameters(attributes, piece.parameters);
    }
    // A colour runs on over the line end, as on the screen.
    out += '\n';
  }
  if (!openClasses.empty()) out += "</span>";
  return out;
}

std::string bulletinsPage(const std::vector<PageDisplay>& displays, const PageHeading& heading) {
  std::string page = webPageStart(pageTitle(heading, "Bulletins"), kPageStyle + colourStyleSheet());
  page += pageHeader(heading, "Bulletins", "", "dashboard.html", "Board history");
  page += "<ul>\n";
  for (const PageDisplay& d : displays) {
    if (d.written) {
      page += "<li><a href=\"#" + d.id + "\">" + escapeHtml(d.title) + "</a></li>\n";
    } else {
      page += "<li class=\"not-written\">" + escapeHtml(d.title) + ": not written";
      if (!d.path.empty()) page += " (" + escapeHtml(d.path) + ")";
      page += "</li>\n";
    }
  }
  page += "</ul>\n";
  for (const PageDisplay& d : displays) {
    if (!d.written) continue;
    page += "<section id=\"" + d.id + "\">\n<h2>" + escapeHtml(d.title);
    if (!d.path.empty()) page += " <span class=\"path\">" + escapeHtml(d.path) + "</span>";
    // The parser drops a line end straight after <pre>; this one goes so
    // that a display whose first line is empty keeps it.
    page += "</h2>\n<pre>\n" + displayHtml(d.lines) + "</pre>\n</section>\n";
  }
  page += webPageEnd();
  return page;
}

}  // namespace tallix
