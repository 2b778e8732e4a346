// What the viewer's web pages share: each is one file that stands alone,
// with no script and nothing to fetch (its Content-Security-Policy lets in
// nothing but its own inline styles), so that it can be served as it is.
#pragma once

#include <string>

namespace tallix {

// Text with &, <, > and " as character references.
std::string escapeHtml(const std::string& text);

// The page from its doctype to the opening <body> tag, with `title`
// (UTF-8, escaped here) and the style sheet.
std::string webPageStart(const std::string& title, const std::string& styleSheet);

// The closing tags.
std::string webPageEnd();

}  // namespace tallix
