// What the viewer's web pages share: each is one file that stands alone,
// with no script and nothing to fetch (its Content-Security-Policy lets in
// nothing but its own inline styles), so that it can be served as it is.
#pragma once

#include <string>

#include "view/record_stamp.h"

namespace tallix {

// What heads both pages: the board's name, when the page was made, and the
// link to the other page, which is always written beside it.
struct PageHeading {
  std::string title;  // UTF-8; empty: the page's own name stands alone
  FullDate madeOn;    // by the host's local calendar and clock
  int madeHour = 0;
  int madeMinute = 0;
};

// "made MM/DD/YY HH:MM", as the bulletins date themselves.
std::string madeText(const PageHeading& heading);

// The <header> of a page: its <h1> (the title, or `pageName` without
// one; with one, `pageName` follows in a line of its own), the lines of
// `about` (HTML), the time it was made and a link to `otherPage`
// ("dashboard.html") named `otherName`.
std::string pageHeader(const PageHeading& heading, const std::string& pageName, const std::string& about,
                       const std::string& otherPage, const std::string& otherName);

// The words of the page's <title>: "TITLE: page name", or the page's name.
std::string pageTitle(const PageHeading& heading, const std::string& pageName);

// Text with &, <, > and " as character references.
std::string escapeHtml(const std::string& text);

// The page from its doctype to the opening <body> tag, with `title`
// (UTF-8, escaped here) and the style sheet.
std::string webPageStart(const std::string& title, const std::string& styleSheet);

// The closing tags.
std::string webPageEnd();

}  // namespace tallix
