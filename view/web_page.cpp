/*
 * Builds the opening and the closing of an HTML page, between which a caller puts the body; the
 * title is escaped here, while the style sheet goes in as given.
 */
#include "view/web_page.h"

namespace tallix {

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A single pass over the input, so the ampersands that the replacements bring in are not escaped
  // again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // Lets the result stand inside a double-quoted attribute too.
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string webPageStart(const std::string& title, const std::string& styleSheet) {
  return "<!DOCTYPE html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         // The page stands alone: nothing is fetched and nothing runs.
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + escapeHtml(title) + "</title>\n"
         "<style>\n" + styleSheet +
         "</style>\n"
         "</head>\n"
         "<body>\n";
}

std::string webPageEnd() {
  return "</body>\n"
         "</html>\n";
}

}  // namespace tallix
