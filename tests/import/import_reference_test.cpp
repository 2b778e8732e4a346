// The import held against a plain reference of itself: the same rules
// written the straightforward way (a substring search for every key, every
// field a string of its own, every record built field by field), run on
// generated logs full of odd lines. The import's own ways (the separator
// test, stamps compared in place, records laid out into a reused line) must
// give every byte the reference gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/exclude_list.h"
#include "import/import_fixture.h"
#include "import/log_import.h"
#include "import/log_lines.h"
#include "platform/run_error.h"
#include "platform/text_reader.h"
#include "shared/numbers.h"

namespace tallix {
namespace {

using test::readBytes;
using test::writeBytes;

// ---------------------------------------------------------------------------
// The reference.

namespace reference {

bool contains(std::string_view line, std::string_view key) { return line.find(key) != std::string_view::npos; }

// Columns count from 1, and 0 stands for a key that is not there. Callers add their offset to that
// 0 without checking, so a missing key makes a cut start near the front of the line rather than
// fail.
long pos(std::string_view line, std::string_view key) {
  const std::size_t found = line.find(key);
  return found == std::string_view::npos ? 0 : static_cast<long>(found) + 1;
}

// A `first` below 1 is raised to 1 without shortening `count`, so cut("12:34 x", -2, 5) is
// "12:34". A count of zero or less, or a start past the end, gives the empty text, and a count
// running past the end stops at the end.
std::string cut(std::string_view line, long first, long count) {
  if (first < 1) first = 1;
  const long length = static_cast<long>(line.size());
  if (count <= 0 || first > length) return {};
  return std::string(line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count)));
}

// The character at `end` is left out. When `end` comes from a key that was not found it is 0, the
// count is negative or zero, and the field is empty.
std::string between(std::string_view line, long first, long end) { return cut(line, first, end - first); }

std::string upTo(const std::string& text, std::size_t maximum) { return text.substr(0, maximum); }

// Pads on the left but never cuts: a text longer than `width` would push the rest of the record to
// the right, so callers shorten it with upTo or clamp the number first.
std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The day is not held against the month, so "02/31/93" passes. A pair that is not two digits reads
// as -1, which fails every range test. The size test comes first because the later ones index
// fixed places.
bool isDate(std::string_view date) {
  auto two = [&](std::size_t at) {
    const char a = date[at], b = date[at + 1];
    return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
  };
  if (date.size() != 8 || date[2] != '/' || date[5] != '/') return false;
  const int month = two(0), day = two(3), year = two(6);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0;
}

// The date must be the last eight characters, so one character after it makes the line an ordinary
// one.
bool isConnect(std::string_view line) {
  return line.size() >= 8 && isDate(line.substr(line.size() - 8)) &&
         (contains(line, "baud on") || contains(line, "bps on") || contains(line, "locally"));
}

bool endsBlock(std::string_view line) { return contains(line, "----------"); }

// The order of the tests decides lines that hold several keys: " MNP:NO MNP:YES" is mnpNo, "
// MNP:YES  UPLOADED" is mnpYes, and "packet downloaded" is a download because "downloaded" is
// looked for before "packet download". "returned" counts only while a door is open.
BlockLineKind kindOf(std::string_view line, bool doorOpen) {
  if (contains(line, "MNP:NO")) return BlockLineKind::mnpNo;
  if (contains(line, "MNP:YES")) return BlockLineKind::mnpYes;
  if (contains(line, "UPLOADED")) return BlockLineKind::upload;
  if (contains(line, "downloaded")) return BlockLineKind::download;
  if (contains(line, "Time Logged")) return BlockLineKind::timeLogged;
  if (contains(line, "message left")) return BlockLineKind::messageLeft;
  if (contains(line, "Fast Login")) return BlockLineKind::fastLogin;
  if (contains(line, "packet download")) return BlockLineKind::packetDownload;
  if (contains(line, "packet upload")) return BlockLineKind::packetUpload;
  if (contains(line, "new files") || contains(line, "New Files")) return BlockLineKind::newFilesScan;
  if (contains(line, "Paged sysop") || contains(line, "Sysop paged")) return BlockLineKind::sysopPaged;
  if (contains(line, "DOOR #") || contains(line, "DOOR (")) return BlockLineKind::doorStart;
  if (doorOpen && contains(line, "returned")) return BlockLineKind::doorReturn;
  return BlockLineKind::other;
}

// Turns the line's closing MM/DD/YY and its first five characters into year, month, day and time,
// so that stamps compare as text: a line starting "12:34" and ending "01/15/93" gives
// "93/01/1512:34". The line must have passed isConnect, as a shorter one has no full date to take
// apart.
std::string stampOf(std::string_view line) {
  const std::string date = cut(line, static_cast<long>(line.size()) - 7, 8);
  return upTo(date.substr(6, 2) + "/" + date.substr(0, 5) + cut(line, 1, 5), 20);
}

int16_t number(const std::string& text) { return readWholeNumber<std::int16_t>(text); }

// The order of stamps, plainly: a stamp whose year is 00 to 79 is of the
// 2000s and comes after every other, so it is ranked by a "2" in front of
// its first 13 characters, any other by a "1".
std::string rankOf(const std::string& stamp) {
  // "99/12/3123:59" ranks as "199/12/3123:59" and "00/01/0100:05" as "200/01/0100:05", which puts
  // the new century after the old. An empty stamp ranks as "1", below every real stamp, so with no
  // earlier import every dated call is new.
  const std::string text = stamp.substr(0, 13);
  const bool of2000s = text.size() >= 2 && text[0] >= '0' && text[0] <= '7' && text[1] >= '0' && text[1] <= '9';
  return (of2000s ? "2" : "1") + text;
}
// Strictly later: a call with the same stamp as the last one taken counts as already imported,
// even if it is another call of the same minute.
bool later(const std::string& stamp, const std::string& than) { return rankOf(stamp) > rankOf(than); }

// The five files and the stamp, as the reference writes them.
struct Result {
  // Indexed by File below. The texts grow over successive imports, as the database files do.
  std::array<std::string, 5> files;  // calls, messages, download, upload, doors
  // Both input and output: calls up to this stamp are skipped, and it moves forward with each
  // later connect line met.
  std::string lastStamp;
  // The calls taken whose connect line is of the format asked for, and of
  // the other one ("bps on" against "baud on", one and not the other).
  int askedFormat = 0, otherFormat = 0;
};
// The order must match the names in kFiles of the test fixture, since the two are compared index
// by index.
enum File { calls, messages, downloads, uploads, doors };

// What the lines of one block gather for its records. The logoff kind stays "A" unless a time line
// names another, and baud and mnp stay empty, thus blank in the records, when nothing sets them.
// doorOpen is never cleared within a call, so a second "returned" line gives another door record
// with the same start.
struct Call {
  std::string date, time, name, level, baud, mnp, logoffKind = "A", doorStart;
  int minutes = 0, fastLogin = 0, newFiles = 0, packetUp = 0, packetDown = 0, paged = 0;
  bool excluded = false, doorOpen = false;
  int16_t doorNumber = 0;
};

// The log as a queue with room for one line handed back, which lets a reader look at a line and
// leave it for whoever reads next. Reading past the end gives empty lines instead of failing.
class Lines {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::string next() {
    if (held_) {
      std::string line = *held_;
      held_.reset();
      return line;
    }
    return at_ < lines_.size() ? lines_[at_++] : std::string();
  }
  // Holds a single line: handing back a second one before next() is called would replace the
  // first.
  void handBack(const std::string& line) { held_ = line; }
  bool atEnd() const { return !held_ && at_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
  std::optional<std::string> held_;
};

class Import {
 public:
  Import(bool old, const ExcludeList& excludes, Result& result)
      : old_(old), excludes_(excludes), out_(result) {}

  // Looks for connect lines and lets block() consume what follows each. A call that is not later
  // than the last stamp still has its block read, without records, so that the search resumes
  // behind it.
  void scan(Lines& lines) {
    while (!lines.atEnd()) {
      const std::string line = lines.next();
      if (!isConnect(line)) continue;
      const std::string stamp = stampOf(line);
      Call call;
      if (!later(stamp, out_.lastStamp)) {
        block(lines, call, false);
        continue;
      }
      // Set before the block is read, because block() compares the connect lines inside the block
      // with it and may move it further.
      out_.lastStamp = stamp;
      const bool bps = contains(line, "bps on"), baud = contains(line, "baud on");
      // Exactly one of the two texts must be present, so a local logon counts for neither format.
      // `baud == old_` holds for a "baud on" line in the old format and for a "bps on" line in the
      // new one.
      if (bps != baud) ++(baud == old_ ? out_.askedFormat : out_.otherFormat);
      const long length = static_cast<long>(line.size());
      call.date = cut(line, length - 7, 8);
      call.date = call.date.substr(6, 2) + "/" + call.date.substr(0, 5);
      call.time = cut(line, 1, 5);
      const long open = pos(line, " [");
      // The name starts in column 7, behind "HH:MM ", and ends at the first " [". In "12:34 J [x]
      // Doe [10] at 2400" the name is therefore "J" and the level "x".
      call.name = upTo(between(line, 7, open), 20);
      const long close = pos(line, "] ");
      // With " [" in column 17 and "] " in column 21 the cut takes 21 - 17 - 2 = 2 characters from
      // column 19, such as "10". The level is padded to ten, but may hold up to twenty and then
      // makes the record longer.
      call.level = left(upTo(cut(line, open + 2, close - open - 2), 20), 10);
      const long speedEnd = pos(line, old_ ? " baud " : " bps ");
      // The speed starts behind the first " at " of the whole line, so a caller named "Bob at
      // home" gets "home " as the speed. A line without the speed word of the format asked for
      // leaves it blank.
      if (speedEnd != 0) call.baud = upTo(between(line, pos(line, " at ") + 4, speedEnd), 5);
      call.excluded = isExcluded(excludes_, call.level);
      block(lines, call, true);
      // Written after the block, when the minutes, logoff kind and flags are known, while the
      // other records of the call went out during it. The widths are 8 + 5 + 3 + 1 + 5 + 20 + 10 =
      // 52, and the clamp keeps the minutes within three characters.
      out_.files[calls] += call.date + call.time + right(std::to_string(std::clamp(call.minutes, -99, 999)), 3) +
                           call.logoffKind + flags(call) + right(call.name, 20) + left(call.level, 10) + "\r\n";
    }
  }

 private:
  // One digit per flag in this fixed order: a fast login with a packet download gives "10010".
  static std::string flags(const Call& c) {
    std::string text;
    for (int flag : {c.fastLogin, c.newFiles, c.packetUp, c.packetDown, c.paged}) text += flag ? "1" : "0";
    return text;
  }

  std::string tail(const Call& call) const { return right(call.name, 20) + left(call.level, 10) + "\r\n"; }

  // Gives the transfer rate of a download line. The new format has it on the same line; the old
  // one has it on the next, which is consumed here, so `ends` must then tell about that line and
  // not the download line.
  std::string rate(Lines& lines, const std::string& line, bool& ends) {
    if (!old_) {
      // The count leaves out the last character, the closing bracket: "(CPS = 1234)" gives "1234",
      // and a rate of five digits keeps its first four.
      const long first = pos(line, "CPS =") + 6;
      return upTo(cut(line, first, static_cast<long>(line.size()) - first), 4);
    }
    const std::string following = lines.next();
    // A connect line in place of the rate line goes back to the queue, so that block() still
    // compares its stamp; the download then has a blank rate.
    if (isConnect(following)) {
      lines.handBack(following);
      return {};
    }
    // The consumed line may itself be the separator; if that were lost, the block would run on
    // into the next call.
    ends = endsBlock(following);
    return upTo(between(following, pos(following, "CPS:") + 5, pos(following, ".")), 4);
  }

  // Reads up to and including the separator, or to the end of the log. With `importing` false
  // nothing is recorded and the lines are only stepped over.
  void block(Lines& lines, Call& call, bool importing) {
    bool ends = false;
    do {
      const std::string line = lines.next();
      if (isConnect(line)) {
        const std::string stamp = stampOf(line);
        if (later(stamp, out_.lastStamp)) {
          // A later connect line inside a block is treated in two ways. While skipping, it is
          // handed back so that scan() takes it as a new call. While importing, it only moves the
          // last stamp: the lines after it still belong to the current call, and no second call
          // record is made.
          if (!importing) {
            lines.handBack(line);
            return;
          }
          out_.lastStamp = stamp;
        }
      }
      // Must come before event() and rate(), which may replace the value with that of the line
      // they read ahead.
      ends = endsBlock(line);
      if (!importing) {
        // Skipping must consume the rate line too, so that download and rate lines pair up and the
        // block ends just as in an import. The `continue` goes to the loop's condition, so the
        // separator is still noticed.
        if (old_ && kindOf(line, false) == BlockLineKind::download) rate(lines, line, ends);
        continue;
      }
      event(lines, line, call, ends);
    } while (!ends && !lines.atEnd());
  }

  void event(Lines& lines, const std::string& line, Call& call, bool& ends) {
    const std::string head = call.date + call.time;
    // From the first "[" to the first "]": "[X[Y].ZIP]" gives "X[Y", and "VERYLONGNAME.ZIP" is cut
    // to "VERYLONGNAME".
    const std::string fileName = upTo(between(line, pos(line, "[") + 1, pos(line, "]")), 12);
    switch (kindOf(line, call.doorOpen)) {
      case BlockLineKind::mnpNo:
        call.mnp = "N";
        break;
      case BlockLineKind::mnpYes:
        call.mnp = "Y";
        break;
      case BlockLineKind::upload: {
        // The offsets step over the key and the blank behind it: "UPLOADED " is nine characters,
        // "via " four. "SuperZmodem16" is cut to "SuperZmode" to fit its column of ten.
        const long from = old_ ? pos(line, "UPLOADED") + 9 : pos(line, "via") + 4;
        const std::string protocol = upTo(between(line, from, pos(line, " in")), 10);
        out_.files[uploads] += head + right(call.baud, 5) + right(call.mnp, 1) + right(fileName, 12) +
                               right(protocol, 10) + "  1" + tail(call);
        break;
      }
      case BlockLineKind::download: {
        std::string area, protocol;
        // In the new format the area stands in "(area 12)", where 6 steps over "(area ". In the
        // old one it stands between "area [" and "] using", and the protocol runs to the very end
        // of the line, hence the + 1 in its count.
        if (!old_) {
          area = upTo(between(line, pos(line, "(") + 6, pos(line, ")")), 3);
          protocol = upTo(between(line, pos(line, "via") + 4, pos(line, " (CPS")), 10);
        } else {
          area = upTo(between(line, pos(line, "area [") + 6, pos(line, "] using")), 3);
          const long from = pos(line, "using") + 6;
          protocol = upTo(cut(line, from, static_cast<long>(line.size()) - from + 1), 10);
        }
        // Needed even if the rate turns out blank, as in the old format this call takes the rate
        // line out of the queue.
        const std::string cps = rate(lines, line, ends);
        out_.files[downloads] += head + right(call.baud, 5) + right(call.mnp, 1) + right(cps, 4) +
                                 right(fileName, 12) + right(protocol, 10) + right(area, 3) + tail(call);
        break;
      }
      case BlockLineKind::timeLogged:
        call.minutes = number(between(line, pos(line, "Logged:") + 8, pos(line, " with")));
        // The first text found decides. With none of them the kind keeps its earlier value, "A"
        // unless a previous time line set it.
        if (contains(line, "NORMALLY")) call.logoffKind = "N";
        else if (contains(line, "DROPPING")) call.logoffKind = "D";
        else if (contains(line, "EXCEEDED")) call.logoffKind = "E";
        break;
      case BlockLineKind::messageLeft: {
        // An excluded level loses its message records and nothing else: its transfers, doors and
        // the call itself are still recorded.
        if (call.excluded) break;
        std::string area;
        if (!old_) {
          area = upTo(between(line, pos(line, " in ") + 4, pos(line, " -")), 10);
        } else {
          // For `"12" - to All` the count runs from behind the first quote to " -", less one for
          // the closing quote, which leaves "12". In both formats the record then keeps four
          // characters, so "General" becomes "Gene".
          const long first = pos(line, "\"") + 1;
          area = upTo(cut(line, first, pos(line, " -") - first - 1), 10);
        }
        out_.files[messages] += head + right(upTo(area, 4), 4) + tail(call);
        break;
      }
      case BlockLineKind::fastLogin:
        call.fastLogin = 1;
        break;
      case BlockLineKind::packetDownload:
        call.packetDown = 1;
        break;
      case BlockLineKind::packetUpload:
        call.packetUp = 1;
        break;
      case BlockLineKind::newFilesScan:
        call.newFiles = 1;
        break;
      case BlockLineKind::sysopPaged:
        call.paged = 1;
        break;
      case BlockLineKind::doorStart:
        // "\DOOR12.BAT" and "#: 12 executed" both give 12. A new door start replaces the number
        // and time of one that has not returned.
        call.doorNumber = old_ ? number(between(line, pos(line, "\\DOOR") + 5, pos(line, ".BAT")))
                               : number(between(line, pos(line, "#:") + 3, pos(line, " executed")));
        call.doorStart = cut(line, pos(line, " at ") + 4, 5);
        call.doorOpen = true;
        break;
      case BlockLineKind::doorReturn: {
        const std::string end = cut(line, pos(line, " at ") + 4, 5);
        const int startHour = number(cut(call.doorStart, 1, 2)), startMinute = number(cut(call.doorStart, 4, 2));
        const int endHour = number(cut(end, 1, 2)), endMinute = number(cut(end, 4, 2));
        // From 23:50 to 00:10 this is (0 - 23) * 60 - 50 + 10 = -1420, and the day added below
        // makes it 20 minutes.
        auto minutes = static_cast<int16_t>(startHour == endHour ? endMinute - startMinute
                                                                 : (endHour - startHour) * 60 - startMinute + endMinute);
        if (minutes < 0) minutes = static_cast<int16_t>(minutes + 24 * 60);
        if (minutes > 99) minutes = 99;
        // The record carries the door's start time, not the call's. A stay above 99 minutes was
        // cut to 99, and the lower bound of -9 keeps the two columns when odd text in place of a
        // time leaves the value negative.
        out_.files[doors] += call.date + right(call.doorStart, 5) +
                             right(std::to_string(std::clamp<int>(minutes, -9, 99)), 2) +
                             right(std::to_string(std::clamp<int>(call.doorNumber, -99, 999)), 3) + tail(call);
        break;
      }
      case BlockLineKind::other:
        break;
    }
  }

  bool old_;
  // References only: the list and the result must outlive the Import.
  const ExcludeList& excludes_;
  Result& out_;
};

// The lines of a file as the import reads them: up to 100 characters each.
std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  // This is the product's own reader, so the comparison covers what is made of the lines and not
  // how the file is split into them.
  TextReader reader = TextReader::open(path);
  std::string line;
  while (reader.readLine(line, 100)) lines.push_back(line);
  return lines;
}

}  // namespace reference

// ---------------------------------------------------------------------------
// Generated logs.

class Random {
 public:
  // A small generator whose numbers depend on the seed alone, so a failing seed can be run again
  // by itself. The unsigned arithmetic is meant to wrap.
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // `n` must not be 0, as it is the divisor.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  // Also takes a braced list, whose array lives until the end of the full expression: use or copy
  // the result there, and do not keep the reference.
  template <class T, std::size_t N>
  const T& of(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

// Every key and cut text of both logs, and a few near misses.
const char* const kKeyTexts[] = {
    "MNP:NO",      "MNP:YES",     "UPLOADED",   "downloaded", "Time Logged", "message left", "Fast Login",
    "packet download", "packet upload", "new files", "New Files", "Paged sysop", "Sysop paged", "DOOR #",
    "DOOR (",      "returned",    "----------", "baud on",    "bps on",      "locally",      " [",
    "] ",          " at ",        " bps ",      " baud ",     "[",           "]",            "via",
    " in",         "(",           ")",          " (CPS",      "CPS =",       "CPS:",         ".",
    "area [",      "] using",     "using",      "Logged:",    " with",       "NORMALLY",     "DROPPING",
    "EXCEEDED",    " in ",        " -",          "\"",          "#:",          " executed",    "\\DOOR",
    ".BAT",        "MNP:N",       "UPLOADE",    "download",   "Time Logge",  "---------",    "DOOR",
    "returne",     "new file",    "Paged sysoP", "01/15/93",   "12/31/99",    "13/01/93",     "00/10/93",
};

// Only the last two digits are kept, so 123 gives "23".
std::string twoDigits(std::size_t n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }

// Writes logs in which valid calls are mixed with odd ones. The clock carries on from one lines()
// call to the next, so lines made later can be appended as the growth of the same log.
class LogMaker {
 public:
  // Every other log starts in the last days of 1999 and runs into 2000.
  LogMaker(std::uint64_t seed, bool old)
      : random_(seed), old_(old), minute_(seed % 2 == 0 ? 1440 * 330 : 0), firstYear_(seed % 2 == 0 ? 99 : 90) {}

  std::vector<std::string> lines(std::size_t calls) {
    std::vector<std::string> log;
    for (std::size_t i = 0; i < calls; ++i) call(log);
    return log;
  }

 private:
  std::string time() {
    if (random_.chance(3)) return random_.chance(50) ? "9:5" : "xx:yy";
    return twoDigits(random_.below(24)) + ":" + twoDigits(random_.below(60));
  }

  // Mostly forward in time, sometimes the same minute or back.
  std::string date() {
    // The steps without advance and those backwards produce calls that are not later than the last
    // stamp, which the import must skip.
    const std::size_t step = random_.below(100);
    if (step < 60) {
      minute_ += 1 + random_.below(90);
    } else if (step < 75) {
      // the same stamp again
    } else if (step < 85) {
      // The minute count is unsigned, so it is tested first and falls to 0 instead of wrapping.
      minute_ = minute_ > 300 ? minute_ - random_.below(300) : 0;
    } else {
      minute_ += 1440 * (1 + random_.below(40));
    }
    clock_ = twoDigits(minute_ / 60 % 24) + ":" + twoDigits(minute_ % 60);
    // A simple calendar of twelve months of 28 days, 336 days a year, so every computed date is
    // valid. From 1999, day 330 is "12/23/99" and day 336 is "01/01/00".
    const std::size_t day = minute_ / 1440;
    std::string text =
        twoDigits(day / 28 % 12 + 1) + "/" + twoDigits(day % 28 + 1) + "/" + twoDigits((firstYear_ + day / 336) % 100);
    if (random_.chance(2)) text = random_.of({"13/01/93", "01/32/93", "1/15/93", "01-15-93", "ab/cd/ef"});
    return text;
  }

  std::string name() {
    // Includes names that are empty, longer than the twenty characters kept, or that hold " [" or
    // " at ", which the field cuts search for.
    static const char* const names[] = {"John Smith", "Mary Jones", "", "A", "Abcdefghijklmnopqrstuvwxyz",
                                        "Sysop", "J [x] Doe", "Bob at home", "Ann - Lee"};
    return random_.of(names);
  }

  std::string level() {
    static const char* const levels[] = {"10", "20", "5", "255", "", "Level One Two Three Four", "30 ", " 7"};
    return random_.of(levels);
  }

  std::string connect() {
    // Taken before date() moves the clock, so a connect line has the new date with the time of the
    // previous step, while the events after it have the new time.
    const std::string at = random_.chance(90) ? clock_ : time();
    const std::string on = date();
    const std::string who = name(), lvl = level();
    // Seven in ten are plain lines of the log's own format. The others are local logons, lines
    // with the other format's speed word, and lines without brackets, which give an empty name and
    // level.
    switch (random_.below(10)) {
      case 0:
        return at + " " + who + " [" + lvl + "] logged on locally " + on;
      case 1:
        return at + " " + who + " [" + lvl + "] at " + random_.of({"2400", "115200", "", "9600x"}) +
               (old_ ? " bps on " : " baud on ") + on;
      case 2:
        return at + " " + who + " " + lvl + " at 2400 bps on " + on;
      default:
        return at + " " + who + " [" + lvl + "] at " + random_.of({"2400", "9600", "14400", "300"}) +
               (old_ ? " baud on " : " bps on ") + on;
    }
  }

  std::string event() {
    const std::string t = clock_;
    const std::string file = random_.of({"GAME.ZIP", "VERYLONGNAME.ZIP", "", "A.B", "X[Y].ZIP"});
    const std::string protocol = random_.of({"Zmodem", "Ymodem", "SuperZmodem16", "", "X via Y"});
    switch (random_.below(17)) {
      case 0:
        return t + random_.of({" MNP:YES", " MNP:NO", " MNP:NO MNP:YES", " MNP:YES  UPLOADED"});
      case 1:
        return old_ ? t + " [" + file + "] UPLOADED " + protocol + " in 45 seconds"
                    : t + " [" + file + "] UPLOADED via " + protocol + " in 30 seconds";
      case 2:
      case 3:
        return old_ ? t + " [" + file + "] downloaded from area [" + std::to_string(random_.below(300)) +
                          "] using " + protocol
                    : t + " [" + file + "] downloaded from (area " + std::to_string(random_.below(300)) +
                          ") via " + protocol + " (CPS = " + std::to_string(random_.below(99999)) + ")";
      // A rate line on its own: in the old format a download is followed by one only by chance, so
      // rate() often meets some other line.
      case 4:
        return t + " CPS: " + std::to_string(random_.below(99999)) + "." + std::to_string(random_.below(99)) +
               " bytes 123456";
      case 5:
        return t + " Time Logged: " + random_.of({"21", "-1", "999", "1234", "x", "", " 7"}) + " with " +
               random_.of({"caller logging off NORMALLY", "carrier DROPPING", "time limit EXCEEDED", "nothing"});
      case 6:
        return old_ ? t + " message left in \"" + random_.of({"12", "General", ""}) + "\" - to All"
                    : t + " message left in " + random_.of({"12", "General Chat Area", ""}) + " - to All";
      case 7:
        return t + random_.of({" Fast Login", " packet download", " packet upload", " Scanned for new files",
                               " Scanned for New Files", " Paged sysop", " Sysop paged"});
      case 8:
      case 9: {
        const std::string start = twoDigits(random_.below(24)) + ":" + twoDigits(random_.below(60));
        return old_ ? t + " DOOR (C:\\BBS\\DOOR" + std::to_string(random_.below(2000)) + ".BAT) at " + start
                    : t + " DOOR #: " + std::to_string(random_.below(2000)) + " executed at " + start;
      }
      case 10:
        return t + " returned from door at " + twoDigits(random_.below(24)) + ":" + twoDigits(random_.below(60));
      case 11:
        return t + " " + random_.of(kKeyTexts);
      case 12:
        return connect();  // no separator before it
      case 13:
        return "";
      default: {
        std::string text = t;
        // Up to five pieces in a row put several keys on one line, which tests the order in which
        // the kinds are tried.
        for (std::size_t n = random_.below(6); n > 0; --n) text += random_.chance(50) ? random_.of(kKeyTexts) : " x ";
        return text;
      }
    }
  }

  // Keys in odd places, lines cut short or made longer than 100.
  std::string mangle(std::string line) {
    // The changes build on each other. Added dashes can turn a line into a separator, leading x's
    // can push a connect line's date beyond the 100 characters read, and an odd last byte keeps
    // the date from being at the end.
    if (random_.chance(20)) {
      const std::string key = random_.of(kKeyTexts);
      line.insert(random_.below(line.size() + 1), key);
    }
    if (random_.chance(8) && !line.empty()) line.erase(random_.below(line.size()), random_.below(12));
    if (random_.chance(8)) line += std::string(random_.below(90), random_.chance(50) ? ' ' : '-');
    if (random_.chance(5)) line = std::string(random_.below(100), 'x') + line;
    if (random_.chance(3)) line += random_.of({"\x01", "\xB3", "\x7F", "\t"});
    return line;
  }

  // Some of these end a block, such as "x----------y" with its ten dashes in a row; nine dashes or
  // spaced ones do not, and the block then runs on into the next call.
  std::string separator() {
    if (random_.chance(85)) return "----------";
    return random_.of({"---------", "x----------y", "-----------------", "- - - - - - - - - -", "", "---------- "});
  }

  void call(std::vector<std::string>& log) {
    if (random_.chance(10)) log.push_back(mangle(event()));  // between blocks
    log.push_back(random_.chance(10) ? mangle(connect()) : connect());
    for (std::size_t n = random_.below(12); n > 0; --n) {
      const std::string line = event();
      log.push_back(random_.chance(25) ? mangle(line) : line);
    }
    // One call in ten has no separator line at all, so the next connect line falls inside its
    // block.
    if (random_.chance(90)) log.push_back(separator());
  }

  Random random_;
  bool old_;
  // Minutes since the start of firstYear_, from which date() works out both clock and date.
  std::size_t minute_;
  std::size_t firstYear_;
  std::string clock_ = "00:00";
};

// ---------------------------------------------------------------------------
// The comparison.

class ImportReferenceTest : public test::ImportTest {
 protected:
  // In the order of reference::File, by which the expected texts are indexed.
  const std::array<const char*, 5> kFiles = {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx",
                                             "doors.tlx"};

  // `expected` holds the state before the import and is brought up to date by the reference, so
  // the same object must be passed for each import of a growing log. A failed ASSERT leaves this
  // function only; the calling test goes on.
  void importAndCompare(bool old, reference::Result& expected, const std::string& what) {
    bool refused = false;
    try {
      test::ConsoleCapture console;
      runLogImport("tallix.cfg", old ? "255" : "355");
    } catch (const RunError& error) {
      ASSERT_TRUE(error.usage) << error.message;
      refused = true;
    }
    // Read with the product's own function, so the exclusion list itself is not checked
    // independently here.
    const ExcludeList excludes = readExcludeList("data\\", "exclude.net");
    reference::Lines lines(reference::readLines("bbs/ACTIVITY.LOG"));
    // Calls of the other format only: the import is refused, and leaves
    // the files and the stamp as they were.
    reference::Result before = expected;
    before.askedFormat = before.otherFormat = 0;
    // Refusal is judged for each import by itself: calls counted in an earlier one would otherwise
    // hide that the new calls are all of the other format.
    expected.askedFormat = expected.otherFormat = 0;
    reference::Import(old, excludes, expected).scan(lines);
    const bool otherFormatOnly = expected.otherFormat != 0 && expected.askedFormat == 0;
    ASSERT_EQ(refused, otherFormatOnly) << what;
    // The reference has already added records and moved the stamp by now, so its work is undone to
    // match a refused import.
    if (otherFormatOnly) expected = before;
    for (std::size_t i = 0; i < kFiles.size(); ++i)
      ASSERT_EQ(database(kFiles[i]), expected.files[i]) << kFiles[i] << " after " << what;
    ASSERT_EQ(lastLine(), expected.lastStamp + "\r\n") << what;
  }
};

TEST_F(ImportReferenceTest, GeneratedLogsGiveTheReferenceRecords) {
  for (std::uint64_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const bool old = seed % 3 == 0;
    Random random(seed);
    // All seeds share one scratch directory, and files left by the previous seed would be appended
    // to or change where the import starts.
    for (const char* name : kFiles) std::filesystem::remove(file("data/" + std::string(name)));
    std::filesystem::remove(file("lastline.LOG"));
    std::filesystem::remove(file("data/exclude.net"));
    reference::Result expected;
    if (random.chance(30)) {
      writeBytes(file("data/exclude.net"), random.chance(50) ? "10\r\n 20\r\n255\r\n" : "  5\r\n\r\nLev\r\n");
    }
    if (random.chance(20)) {
      // Also stamps that are not real ones: "zz" ranks above every year of the 1900s, so only
      // calls from 2000 on are later, and "90/01/01" without a time comes before every timed call
      // of that day.
      expected.lastStamp = random.of({"91/01/0100:00", "90/03/0112:00", "", "zz", "90/01/01"});
      writeBytes(file("lastline.LOG"), expected.lastStamp + "\r\n");
    }
    LogMaker maker(seed, old);
    writeLog(maker.lines(5 + random.below(60)));
    importAndCompare(old, expected, "the first import");
    // The log grows, and only what it gained is imported.
    appendLog(maker.lines(random.below(30)));
    importAndCompare(old, expected, "the import of the grown log");
  }
}

// The classification and the separator test alone, on many more lines than
// whole imports can take.
TEST(BlockLineReferenceTest, KindsAndSeparatorsOfGeneratedLines) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    LogMaker maker(seed, seed % 2 == 0);
    for (std::string line : maker.lines(400)) {
      // The same limit of 100 characters that readLines applies.
      line = line.substr(0, 100);
      for (bool doorOpen : {false, true})
        ASSERT_EQ(blockLineKind(line, doorOpen), reference::kindOf(line, doorOpen)) << '"' << line << '"';
      ASSERT_EQ(endsBlock(line), reference::endsBlock(line)) << '"' << line << '"';
      ASSERT_EQ(isConnectLine(line), reference::isConnect(line)) << '"' << line << '"';
    }
  }
}

// Every key at every place of lines of every length, alone and with an
// earlier or later kind's key beside it.
TEST(BlockLineReferenceTest, KeysAtEveryColumn) {
  // A fixed seed, so each run tests the same lines.
  Random random(7);
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const char* key : kKeyTexts) {
        std::string line(length, ' ');
        // The filler is made of characters that occur in the keys, so partial matches arise around
        // the inserted one.
        for (char& c : line) c = random.of({' ', 'a', 'e', 'd', '-', 'P', 'O', 'N', ':'});
        line.insert(at, key);
        const std::string other = random.of(kKeyTexts);
        std::string both = line;
        // The second key may land inside the first and split it, so both whole and broken keys are
        // tried.
        both.insert(random.below(both.size() + 1), other);
        for (const std::string& text : {line, both}) {
          for (bool doorOpen : {false, true})
            ASSERT_EQ(blockLineKind(text, doorOpen), reference::kindOf(text, doorOpen)) << '"' << text << '"';
          ASSERT_EQ(endsBlock(text), reference::endsBlock(text)) << '"' << text << '"';
        }
      }
    }
  }
}

}  // namespace
}  // namespace tallix
