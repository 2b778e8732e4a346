/*
 * Builds the shared parts of a web page as strings, which a caller joins in order: webPageStart, a
 * body headed by pageHeader, webPageEnd. Titles and names are escaped on their way in, while
 * `about`, `otherPage` and the style sheet go in as they stand and must come ready for their
 * place.
 */
#include "view/web_page.h"

namespace tallix {

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each character is looked at once, so the & of a new "&lt;" is not escaped again. The bytes of
  // UTF-8 letters pass through unchanged.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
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

std::string madeText(const PageHeading& h) {
  // The year keeps its last two digits: 2005 % 100 is 5, written "05".
  return "made " + twoDigitText(h.madeOn.month) + "/" + twoDigitText(h.madeOn.day) + "/" +
         twoDigitText(h.madeOn.year % 100) + " " + twoDigitText(h.madeHour) + ":" + twoDigitText(h.madeMinute);
}

std::string pageTitle(const PageHeading& heading, const std::string& pageName) {
  // Left unescaped, because webPageStart escapes its title; doing it here too would show "&amp;"
  // for an &.
  return heading.title.empty() ? pageName : heading.title + ": " + pageName;
}

std::string pageHeader(const PageHeading& heading, const std::string& pageName, const std::string& about,
                       const std::string& otherPage, const std::string& otherName) {
  std::string out = "<header>\n<h1>" + escapeHtml(heading.title.empty() ? pageName : heading.title) + "</h1>\n";
  if (!heading.title.empty()) out += "<p class=\"page-name\">" + escapeHtml(pageName) + "</p>\n";
  out += about;
  out += "<p class=\"made\">" + madeText(heading) + "</p>\n";
  out += "<nav><a href=\"" + otherPage + "\">" + escapeHtml(otherName) + "</a></nav>\n";
  return out + "</header>\n";
}

std::string webPageEnd() {
  return "</body>\n"
         "</html>\n";
}

}  // namespace tallix
