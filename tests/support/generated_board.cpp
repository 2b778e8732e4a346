/*
 * Builds a board's test data by arithmetic on a running number, with no clock or random input, so
 * equal arguments give equal bytes. activityLog joins the calls made by appendCall and tallies the
 * records they stand for; unreorganized joins lines made by record and also gives the file that
 * should remain. Both draw on the same caller, file and protocol tables. Variants are chosen by
 * remainders with different divisors, so that odd cases meet in changing combinations. The
 * remaining functions configure, compare and copy boards.
 */
#include "support/generated_board.h"

#include <vector>

#include "support/test_support.h"

namespace tallix::test {

// Holds for 0 to 99: 7 gives "07", but 100 would give ":0".
std::string twoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + char('0' + n % 10); }

namespace {

// Wraps at midnight: 1445 gives "00:05".
std::string hhmm(int minuteOfDay) {
  return twoDigits(minuteOfDay / 60 % 24) + ":" + twoDigits(minuteOfDay % 60);
}

struct Caller {
  const char* name;
  const char* level;
};
// One name has 23 characters, more than its 20-column database field, and another holds a byte
// above 0x7F.
const Caller kCallers[] = {
    {"JOHN DOE", "10"},
    {"JANE SMITHERS", "20"},
    {"Mary M\x81ller", "20"},
    {"Old Timer", "10"},
    {"NIGHT OWL", "30"},
    {"Peter Pan", "20"},
    {"BILL GATES", "5"},
    {"ADA LOVELACE", "100"},
    {"GRACE HOPPER", "30"},
    {"ALAN TURING", "10"},
    {"KEN THOMPSON", "20"},
    {"DENNIS RITCHIE", "20"},
    {"LINUS T", "10"},
    {"A VERY LONG CALLER NAME", "25"},
    {"BOB", "2"},
    {"CAPTAIN CRUNCH", "10"},
    {"PHIL KATZ", "30"},
    {"WARD CHRISTENSEN", "99"},
    {"TOM JENNINGS", "50"},
};
// Indexed with a literal 8 below, as kProtocols is with 5: a shorter table would be read past its
// end, and added entries would go unused.
const char* const kFiles[] = {"TETRIS.ZIP", "DOOM.ZIP",   "PKZ204G.EXE", "VERYLONGNAME.ZIP",
                              "NOTES.TXT",  "QMODEM.ZIP", "TELIX.ARJ",   "GAMES.LZH"};
const char* const kProtocols[] = {"Zmodem", "Ymodem", "Xmodem", "SuperZmodem16", "Kermit"};

// One call of a 3.55 log. Everything in it follows from its number, so a
// log is the same on every run. Calls are 45 minutes apart, thirty a day,
// and every stamp is newer than the one before.
void appendCall(int n, std::vector<std::string>& log, RecordCounts& counts) {
  // Months have 28 days here, so every date exists, and 336 days make a year: call 840 falls on
  // day 28, written 02/01/93, and day 336 is 01/01/94. The two-digit year holds up to call 70559.
  const int day = n / 30;
  const std::string date =
      twoDigits(day / 28 % 12 + 1) + "/" + twoDigits(day % 28 + 1) + "/" + twoDigits(93 + day / 336);
  // The day's last call starts at 21:55. A door return comes at most 41 minutes after the start,
  // so it stays before the next call and before midnight.
  const int start = 10 + (n % 30) * 45;
  const std::string at = hhmm(start) + " ";
  const Caller& caller = kCallers[static_cast<std::size_t>(n) % std::size(kCallers)];
  const char* const bauds[] = {"2400", "9600", "14400", "1200", "28800"};
  if (n % 17 == 0)
    log.push_back(at + "SYSOP [255] logged in locally on " + date);
  else
    log.push_back(at + caller.name + " [" + caller.level + "] connected at " + bauds[n % 5] + " bps on " +
                  date);
  // A transfer before the MNP line has no MNP value.
  if (n % 6 == 1) {
    log.push_back(at + "UPLOADED [" + kFiles[n % 8] + "] via " + kProtocols[n % 5] + " in 30 seconds");
    ++counts.uploads;
  }
  // One call in four has no MNP line at all, and those are the calls with three downloads below.
  if (n % 4 != 3) log.push_back(at + (n % 3 == 0 ? "MNP:NO" : "MNP:YES"));
  log.push_back(at + "Read bulletin " + std::to_string(n % 9));
  if (n % 5 == 0) log.push_back(at + "Fast Login");
  if (n % 7 == 0) log.push_back(at + (n % 2 ? "Scanned for New Files" : "Scanned for new files"));
  for (int i = 0; i < n % 4; ++i) {
    log.push_back(at + "downloaded [" + kFiles[(n + i) % 8] + "] (area " + std::to_string((n + i) % 13) +
                  ") via " + kProtocols[(n + i) % 5] +
                  " (CPS = " + std::to_string(100 + (n * 37 + i) % 3000) + ")");
    ++counts.downloads;
  }
  for (int i = 0; i < n % 3; ++i) {
    log.push_back(at + "message left in " + std::to_string((n + i) % 20) + " - to ALL");
    ++counts.messages;
  }
  if (n % 5 == 2) {
    log.push_back(at + "UPLOADED [" + kFiles[(n + 3) % 8] + "] via Zmodem in 90 seconds");
    ++counts.uploads;
  }
  if (n % 3 == 1) {
    log.push_back(at + "DOOR #: " + std::to_string(n % 12) + " executed at " + hhmm(start + 1));
    log.push_back(at + "returned at " + hhmm(start + 1 + n % 40));
    ++counts.doors;
    // A second return with no door line of its own still counts as a door record: call 4 opens
    // door 4 at 03:11, returns at 03:15 and again at 03:16, and adds two.
    if (n % 9 == 4) {
      log.push_back(at + "returned at " + hhmm(start + 2 + n % 40));
      ++counts.doors;
    }
  }
  if (n % 11 == 3) log.push_back(at + "packet download");
  if (n % 13 == 5) log.push_back(at + "packet upload");
  if (n % 19 == 7) log.push_back(at + (n % 2 ? "Paged sysop" : "Sysop paged"));
  const char* const endings[] = {"logged off NORMALLY", "carrier DROPPING", "time limit EXCEEDED", "hung up"};
  // Call 9 and every 23rd after it end without a logoff line, yet are counted as calls.
  if (n % 23 != 9)
    log.push_back(at + "Time Logged: " + std::to_string(5 + n % 50) + " with " + std::to_string(n % 60) +
                  " minutes left, " + endings[n % 4]);
  log.push_back("----------");
  ++counts.calls;
}

}  // namespace

// Adds to `counts` without resetting it, so pass a zeroed one to get this log's totals alone.
std::string activityLog(int calls, RecordCounts& counts) {
  std::vector<std::string> log = {"*** BBS activity log opened ***"};
  for (int n = 0; n < calls; ++n) appendCall(n, log, counts);
  return crlf(log);
}

// Counts CR LF pairs: a last line without one is left out, and so is a lone LF.
int lineCount(const std::string& bytes) {
  int lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return lines;
}

std::string boardConfiguration(const std::string& logPath) {
  std::vector<std::string> lines(32);
  lines[0] = "data\\";
  lines[1] = logPath;
  lines[21] = "0";
  lines[22] = "0";
  return crlf(lines);
}

namespace {

// Right-aligned in `width` (left-aligned when `width` is negative), as the
// database columns hold their fields.
std::string field(const std::string& text, int width) {
  const std::size_t w = static_cast<std::size_t>(width < 0 ? -width : width);
  // Text too long loses its end, which keeps later columns in place: a 16-character file name
  // keeps its first 12.
  if (text.size() >= w) return text.substr(0, w);
  const std::string blanks(w - text.size(), ' ');
  return width < 0 ? text + blanks : blanks + text;
}

}  // namespace

// Records are a minute apart, and date and time stand together without a blank: k = 1500 in year
// 93 gives "93/01/0201:00". A base name not tested for below gets the door columns.
std::string record(const std::string& base, int k, int year) {
  const int day = k / 1440;
  const std::string stamp =
      twoDigits(year) + "/" + twoDigits(day / 28 % 12 + 1) + "/" + twoDigits(day % 28 + 1) + hhmm(k % 1440);
  const Caller& caller = kCallers[static_cast<std::size_t>(k) % std::size(kCallers)];
  const std::string who = field(caller.name, 20) + field(caller.level, -10);
  const std::string baud = field(std::to_string(1200 << (k % 4)), 5);
  // Every third record has a blank here instead of Y or N.
  const std::string mnp(1, "YN "[k % 3]);
  if (base == "calls")
    return stamp + field(std::to_string(k % 200), 3) + "NDEA"[k % 4] + (k % 2 ? "10100" : "00010") + who;
  if (base == "messages") return stamp + field(std::to_string(k % 30), 4) + who;
  if (base == "download")
    return stamp + baud + mnp + field(std::to_string(100 + k % 3000), 4) + field(kFiles[k % 8], 12) +
           field(kProtocols[k % 5], 10) + field(std::to_string(k % 13), 3) + who;
  if (base == "upload")
    return stamp + baud + mnp + field(kFiles[k % 8], 12) + field(kProtocols[k % 5], 10) + "  1" + who;
  return stamp + field(std::to_string(k % 99), 2) + field(std::to_string(k % 12), 3) + who;
}

std::string unreorganized(const std::string& base, int kept, std::string& expected) {
  std::vector<std::string> lines;
  std::vector<std::string> keptLines;
  // Twenty old records, each written twice; none of the lines dated 93 goes into `expected`.
  for (int k = 0; k < 40; ++k) lines.push_back(record(base, k / 2, 93));
  for (int k = 0; k < kept; ++k) {
    // Now and then a record equal to the one kept two before: the
    // reorganize job keeps repeats that do not stand together.
    const std::string line = record(base, k % 7 == 0 && k >= 2 ? k - 2 : k, 96);
    keptLines.push_back(line);
    lines.push_back(line);
    // Extra copies stand next to the first, so only one is expected: k = 0 writes four equal lines
    // and keeps one.
    if (k % 3 == 0) lines.push_back(line);
    if (k % 5 == 0) lines.insert(lines.end(), 2, line);
    if (k % 4 == 1) {
      lines.push_back(record(base, k, 93));
      if (k % 12 == 1) lines.push_back(record(base, k, 93));
      // A dropped old line does not change the last kept line.
      if (k % 8 == 1) lines.push_back(line);
    }
  }
  expected = crlf(keptLines);
  return crlf(lines);
}

std::map<std::string, std::string> boardFiles(const std::filesystem::path& board) {
  std::map<std::string, std::string> files = filesUnder(board);
  files.erase("data/tallix.lck");
  // Drawn at random by a board's first import: two boards built alike
  // differ there alone.
  files.erase("data/tallix.id");
  return files;
}

void copyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Clears the target first, since the copy would fail on files already there and leftovers would
  // spoil a comparison. `from` must therefore not lie inside `to`.
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

}  // namespace tallix::test
