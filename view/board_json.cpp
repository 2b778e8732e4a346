/*
 * Builds one JSON document as text from figures that are already counted. Small helpers turn a
 * number, month, date or list into finished JSON text, and Members joins such pieces into objects,
 * so nesting is plain concatenation from the inside out. Stored names pass through jsonString,
 * which does the escaping. boardJson prepares the lists and month cards first, then lays out the
 * top-level keys in one expression that fixes their order. Nothing is kept between calls.
 */
#include "view/board_json.h"

#include <cstdio>

#include "view/cp437.h"
#include "view/month_cards.h"

namespace tallix {
namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

// "YYYY-MM", quoted; with a day, "YYYY-MM-DD".
std::string monthText(int year, int month, int day = 0) {
  // The quotes are part of the result, so it can go straight in as a value. With day left at 0 the
  // date stops at the month: 1994, 3 gives "1994-03", and 1994, 3, 7 gives "1994-03-07".
  std::string text = "\"";
  text += std::to_string(year);
  text += '-';
  text += twoDigitText(month);
  if (day > 0) {
    text += '-';
    text += twoDigitText(day);
  }
  return text += '"';
}

std::string dateText(const std::optional<FullDate>& date) {
  // The null is bare, without quotes, so a reader gets a JSON null and not a string.
  return date ? monthText(date->year, date->month, date->day) : "null";
}

// "key": value, the pairs of one object joined by ", ".
struct Members {
  std::string text;
  // Key and value go in unescaped: the value must already be JSON text, such as the result of
  // jsonString, number or another object(). Pairs keep the order of the calls, and a repeated key
  // is not noticed.
  Members& add(const char* key, const std::string& value) {
    if (!text.empty()) text += ", ";
    text += "\"";
    text += key;
    text += "\": " + value;
    return *this;
  }
  Members& add(const char* key, std::int64_t value) { return add(key, number(value)); }
  std::string object() const { return "{" + text + "}"; }
};

// A list of the texts, each on a line of its own, indented by `indent`.
std::string listOfLines(const std::vector<std::string>& items, const std::string& indent) {
  // An empty list stays on one line. Otherwise, with an indent of two blanks, the items stand at
  // four and the closing bracket at two; the first line gets no indent because it follows its key.
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < items.size(); ++i)
    out += indent + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  return out + indent + "]";
}

template <class Numbers>
std::string numberList(const Numbers& numbers) {
  std::string out = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i) out += (i ? ", " : "") + number(numbers[i]);
  return out + "]";
}

std::string callersList(const std::vector<TopCaller>& top, const std::string& indent) {
  std::vector<std::string> callers;
  for (const TopCaller& c : top)
    callers.push_back(Members()
                          .add("name", jsonString(c.name))
                          .add("calls", c.calls)
                          .add("minutes", c.minutes)
                          .add("downloads", c.downloads)
                          .object());
  return listOfLines(callers, indent);
}

std::string filesList(const std::vector<TopFile>& top, const std::string& indent) {
  std::vector<std::string> files;
  for (const TopFile& t : top)
    files.push_back(
        Members().add("name", jsonString(t.name)).add("downloads", t.downloads).add("callers", t.callers).object());
  return listOfLines(files, indent);
}

std::string cardObject(const MonthCard& card, bool withChange) {
  Members members;
  members.add("month", monthText(card.month.year, card.month.month));
  // kCardKeys and the card's counts are matched by position, so both must keep the same order.
  for (std::size_t i = 0; i < kCardFigures; ++i) members.add(kCardKeys[i], card.counts[i]);
  if (withChange) {
    Members change;
    // A change without a value becomes null, which keeps it distinct from a change of 0.
    for (std::size_t i = 0; i < kCardFigures; ++i)
      change.add(kCardKeys[i], card.change[i] ? number(*card.change[i]) : "null");
    members.add("change", change.object());
  }
  return members.object();
}

}  // namespace

std::string jsonString(std::string_view cp437) {
  std::string out = "\"";
  for (const char c : displayTextToUtf8(cp437)) {
    // Where char is signed, the UTF-8 bytes from 0x80 up would be negative and pass the test for
    // control characters below; unsigned, they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string boardJson(const BoardFigures& f) {
  Members board;
  board.add("first", dateText(f.firstCall))
      .add("last", dateText(f.lastCall))
      .add("calls", f.calls)
      .add("callers", f.callers)
      .add("minutes", f.minutes)
      .add("downloads", f.downloads)
      .add("uploads", f.uploads)
      .add("messages", f.messages)
      .add("doorRuns", f.doorRuns);

  std::vector<std::string> months;
  for (const MonthFigures& m : f.months)
    months.push_back(Members()
                         .add("month", monthText(m.year, m.month))
                         .add("calls", m.calls)
                         .add("callers", m.callers)
                         .add("newCallers", m.newCallers)
                         .add("minutes", m.minutes)
                         .add("downloads", m.downloads)
                         .add("uploads", m.uploads)
                         .add("messages", m.messages)
                         .add("doorRuns", m.doorRuns)
                         .object());
  std::vector<std::string> week;
  for (const auto& day : f.week) week.push_back(numberList(day));
  Members skipped;
  // The counts are stored by indexOf of the file kind, so each is looked up through kSkippedOrder
  // and not by i, which numbers only the output order.
  for (std::size_t i = 0; i < std::size(kSkippedOrder); ++i)
    skipped.add(kSkippedKeys[i], f.skipped[indexOf(kSkippedOrder[i])]);
  const MonthCards cards = monthCards(f);
  // Eleven back and the current month make twelve: for a today in June 1995 the range runs from
  // 1994-07 to 1995-06.
  const MonthName first = monthsBefore(f.today, 11);

  // The indent passed to each list matches the depth of its key: two blanks at the top level, four
  // inside last12Months.
  return "{\n"
         "  \"version\": 1,\n"
         "  \"board\": " + board.object() + ",\n"
         "  \"thisMonth\": " + cardObject(cards.thisMonth, false) + ",\n"
         "  \"monthBefore\": " + cardObject(cards.monthBefore, true) + ",\n"
         "  \"yearBefore\": " + cardObject(cards.yearBefore, true) + ",\n"
         "  \"months\": " + listOfLines(months, "  ") + ",\n"
         "  \"hours\": " + numberList(f.hours) + ",\n"
         "  \"week\": " + listOfLines(week, "  ") + ",\n"
         "  \"topCallers\": " + callersList(f.topCallers, "  ") + ",\n"
         "  \"topFiles\": " + filesList(f.topFiles, "  ") + ",\n"
         "  \"last12Months\": {\n"
         "    \"from\": " + monthText(first.year, first.month) + ",\n"
         "    \"to\": " + monthText(f.today.year, f.today.month) + ",\n"
         "    \"topCallers\": " + callersList(f.recentTopCallers, "    ") + ",\n"
         "    \"topFiles\": " + filesList(f.recentTopFiles, "    ") + "\n"
         "  },\n"
         "  \"skipped\": " + skipped.object() + "\n"
         "}\n";
}

}  // namespace tallix
