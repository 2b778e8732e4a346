/*
 * Builds the JSON text by joining strings, with no tree of values in between. Small helpers turn
 * dates, numbers and names into finished JSON pieces, Members joins such pieces into one-line
 * objects, and listOfLines sets those objects out one to a line. boardJson makes every section
 * first and puts them together in a single expression at the end. The figures are written as they
 * come: nothing is summed, sorted or checked here.
 */
#include "view/board_json.h"

#include <cstdio>

#include "view/cp437.h"

namespace tallix {
namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

// "YYYY-MM", quoted; with a day, "YYYY-MM-DD".
std::string monthText(int year, int month, int day = 0) {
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

// The quotes come from monthText, so a missing date gives the bare word null and not the string
// "null".
std::string dateText(const std::optional<FullDate>& date) {
  return date ? monthText(date->year, date->month, date->day) : "null";
}

// "key": value, the pairs of one object joined by ", ".
struct Members {
  std::string text;
  // Both key and value go in as they are: a value must already be JSON, so text has to pass
  // through jsonString first, and a key must need no escaping. Pairs keep the order of the calls.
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
  // Without this an empty list would be spread over two lines, as the opening bracket brings its
  // own line end.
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

}  // namespace

std::string jsonString(std::string_view cp437) {
  std::string out = "\"";
  for (const char c : displayTextToUtf8(cp437)) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // the test for control characters below; as unsigned they are 0x80 or more and are copied
    // unchanged.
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
  std::vector<std::string> callers;
  for (const TopCaller& c : f.topCallers)
    callers.push_back(Members()
                          .add("name", jsonString(c.name))
                          .add("calls", c.calls)
                          .add("minutes", c.minutes)
                          .add("downloads", c.downloads)
                          .object());
  std::vector<std::string> files;
  for (const TopFile& t : f.topFiles)
    files.push_back(
        Members().add("name", jsonString(t.name)).add("downloads", t.downloads).add("callers", t.callers).object());
  Members skipped;
  // The keys follow kSkippedOrder, while indexOf finds each count, so the order in the JSON
  // doesn't depend on how the array is laid out.
  for (const DatabaseFileKind kind : kSkippedOrder) skipped.add(databaseBaseName(kind), f.skipped[indexOf(kind)]);

  return "{\n"
         "  \"board\": " + board.object() + ",\n"
         "  \"months\": " + listOfLines(months, "  ") + ",\n"
         "  \"hours\": " + numberList(f.hours) + ",\n"
         "  \"week\": " + listOfLines(week, "  ") + ",\n"
         "  \"topCallers\": " + listOfLines(callers, "  ") + ",\n"
         "  \"topFiles\": " + listOfLines(files, "  ") + ",\n"
         "  \"skipped\": " + skipped.object() + "\n"
         "}\n";
}

}  // namespace tallix
