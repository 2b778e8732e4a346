#include "view/board_history.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/text_file.h"
#include "platform/text_reader.h"
#include "shared/records.h"
#include "shared/text.h"
#include "view/name_table.h"

namespace tallix {
namespace {

// The last column of a record; a line shorter than that is no whole record.
constexpr std::size_t endOf(Column column) { return column.first + column.width - 1; }

// The day of a record's date, worked out once for a run of records of the
// same date: the files hold their records in the order of the log, so most
// records share the date of the one before.
struct RecordDay {
  bool counts = false;  // a real date, not after today
  FullDate date;
  int month = 0;  // historyMonth(date)
  int weekday = 0;
};

class DayReader {
 public:
  explicit DayReader(const FullDate& today) : today_(today) {}

  // `line` holds at least a whole date.
  const RecordDay& dayOf(std::string_view line) {
    std::uint64_t word;
    std::memcpy(&word, line.data(), sizeof word);
    if (!known_ || word != word_) {
      known_ = true;
      word_ = word;
      day_ = RecordDay{};
      if (const std::optional<FullDate> date = readStoredDate(takeField(line, kDateColumn));
          date && *date <= today_)
        day_ = RecordDay{true, *date, historyMonth(*date), weekdayOf(*date)};
    }
    return day_;
  }

 private:
  static_assert(kDateColumn.first == 1 && kDateColumn.width == sizeof(std::uint64_t));
  FullDate today_;
  bool known_ = false;
  std::uint64_t word_ = 0;
  RecordDay day_;
};

struct CallerEntry {
  std::int64_t calls = 0;
  std::int64_t minutes = 0;
  std::int64_t downloads = 0;
  int firstMonth = kHistoryMonths;  // of his first call counted
  int lastMonth = -1;               // of the call counted last
};

struct FileEntry {
  std::int64_t downloads = 0;
  // The callers who fetched it: the first one is kept here, the others in
  // a set of pairs, so that a file fetched by one caller alone (most files
  // of a large file base) costs nothing more.
  std::uint32_t firstCaller = 0;
  std::uint32_t callers = 0;
};

using CallerTable = NameTable<callColumns::callerName.width, CallerEntry>;
using FileTable = NameTable<downloadColumns::fileName.width, FileEntry>;
static_assert(downloadColumns::callerName.width == callColumns::callerName.width);

// Everything the pass keeps while it reads.
struct Tally {
  explicit Tally(const FullDate& today) : days(today), months(kHistoryMonths) {}
  DayReader days;
  std::vector<MonthFigures> months;  // every month of the history, by historyMonth
  int firstMonth = kHistoryMonths;
  int lastMonth = -1;
  BoardFigures figures;
  CallerTable callers;
  FileTable files;
  IdPairSet callerMonths;  // (caller, month) counted in the month's callers
  IdPairSet fileCallers;   // (file, caller) counted in the file's callers, but its first
};

// Hands every record of the file that counts to `count`, with its day and
// hour; passes over the others.
template <class Count>
void readRecords(Tally& tally, const Configuration& configuration, DatabaseFileKind kind, std::size_t shortest,
                 Count count) {
  const std::string& path = databasePath(configuration, kind);
  if (!fileExists(path)) return;
  std::int64_t& skipped = tally.figures.skipped[indexOf(kind)];
  TextReader file = TextReader::open(path);
  std::string_view line;
  while (file.nextLine(line, kRecordLineWidth)) {
    if (line.size() < shortest) {
      ++skipped;
      continue;
    }
    const RecordDay& day = tally.days.dayOf(line);
    const std::optional<int> hour = readClockHour(takeField(line, kTimeColumn));
    if (!day.counts || !hour) {
      ++skipped;
      continue;
    }
    tally.firstMonth = std::min(tally.firstMonth, day.month);
    tally.lastMonth = std::max(tally.lastMonth, day.month);
    count(line, day, *hour, tally.months[static_cast<std::size_t>(day.month)]);
  }
  file.close();
}

void countCall(Tally& tally, std::string_view line, const RecordDay& day, int hour, MonthFigures& month) {
  BoardFigures& figures = tally.figures;
  const std::int64_t minutes = readWholeNumber(takeField(line, callColumns::minutes),
                                               std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
  ++month.calls;
  month.minutes += minutes;
  ++figures.hours[static_cast<std::size_t>(hour)];
  ++figures.week[static_cast<std::size_t>(day.weekday)][static_cast<std::size_t>(hour)];
  if (!figures.firstCall || day.date < *figures.firstCall) figures.firstCall = day.date;
  if (!figures.lastCall || day.date > *figures.lastCall) figures.lastCall = day.date;

  const std::uint32_t id = tally.callers.idOf(takeField(line, callColumns::callerName));
  CallerEntry& caller = tally.callers.entry(id);
  if (caller.calls++ == 0) ++figures.callers;
  caller.minutes += minutes;
  caller.firstMonth = std::min(caller.firstMonth, day.month);
  // A caller's calls of one month mostly follow each other: the set is
  // asked only when his month changes.
  if (day.month != caller.lastMonth) {
    if (tally.callerMonths.insert(id, static_cast<std::uint32_t>(day.month))) ++month.callers;
    caller.lastMonth = day.month;
  }
}

void countDownload(Tally& tally, std::string_view line, MonthFigures& month) {
  ++month.downloads;
  const std::uint32_t callerId = tally.callers.idOf(takeField(line, downloadColumns::callerName));
  ++tally.callers.entry(callerId).downloads;
  const std::uint32_t fileId = tally.files.idOf(takeField(line, downloadColumns::fileName));
  FileEntry& file = tally.files.entry(fileId);
  if (file.downloads++ == 0) {
    file.firstCaller = callerId;
    file.callers = 1;
  } else if (callerId != file.firstCaller && tally.fileCallers.insert(fileId, callerId)) {
    ++file.callers;
  }
}

// The ids of the `places` best entries: `before` orders two ids.
template <class Before>
std::vector<std::uint32_t> best(std::vector<std::uint32_t> ids, std::size_t places, Before before) {
  const std::size_t kept = std::min(places, ids.size());
  std::partial_sort(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(kept), ids.end(), before);
  ids.resize(kept);
  return ids;
}

std::string shownName(std::string_view stored) { return std::string(withoutLeadingBlanks(stored)); }

void makeTopTables(Tally& tally) {
  const CallerTable& callers = tally.callers;
  std::vector<std::uint32_t> called;
  for (std::uint32_t id = 0; id < callers.size(); ++id)
    if (callers.entry(id).calls > 0) called.push_back(id);
  for (const std::uint32_t id : best(std::move(called), kTopPlaces, [&](std::uint32_t a, std::uint32_t b) {
         const std::int64_t x = callers.entry(a).calls, y = callers.entry(b).calls;
         return x != y ? x > y : withoutLeadingBlanks(callers.name(a)) < withoutLeadingBlanks(callers.name(b));
       })) {
    const CallerEntry& c = callers.entry(id);
    tally.figures.topCallers.push_back({shownName(callers.name(id)), c.calls, c.minutes, c.downloads});
  }

  const FileTable& files = tally.files;
  std::vector<std::uint32_t> fetched(files.size());
  for (std::uint32_t id = 0; id < files.size(); ++id) fetched[id] = id;
  for (const std::uint32_t id : best(std::move(fetched), kTopPlaces, [&](std::uint32_t a, std::uint32_t b) {
         const std::int64_t x = files.entry(a).downloads, y = files.entry(b).downloads;
         return x != y ? x > y : withoutLeadingBlanks(files.name(a)) < withoutLeadingBlanks(files.name(b));
       })) {
    const FileEntry& f = files.entry(id);
    tally.figures.topFiles.push_back({shownName(files.name(id)), f.downloads, f.callers});
  }
}

}  // namespace

BoardFigures readBoardFigures(const Configuration& configuration, const FullDate& today) {
  Tally tally(today);
  using Kind = DatabaseFileKind;
  readRecords(tally, configuration, Kind::calls, endOf(callColumns::securityLevel),
              [&](std::string_view line, const RecordDay& day, int hour, MonthFigures& month) {
                countCall(tally, line, day, hour, month);
              });
  readRecords(tally, configuration, Kind::downloads, endOf(downloadColumns::securityLevel),
              [&](std::string_view line, const RecordDay&, int, MonthFigures& month) {
                countDownload(tally, line, month);
              });
  readRecords(tally, configuration, Kind::uploads, endOf(uploadColumns::securityLevel),
              [](std::string_view, const RecordDay&, int, MonthFigures& month) { ++month.uploads; });
  readRecords(tally, configuration, Kind::messages, endOf(messageColumns::securityLevel),
              [](std::string_view, const RecordDay&, int, MonthFigures& month) { ++month.messages; });
  readRecords(tally, configuration, Kind::doors, endOf(doorColumns::securityLevel),
              [](std::string_view, const RecordDay&, int, MonthFigures& month) { ++month.doorRuns; });

  const CallerTable& callers = tally.callers;
  for (std::uint32_t id = 0; id < callers.size(); ++id) {
    const CallerEntry& caller = callers.entry(id);
    if (caller.calls > 0) ++tally.months[static_cast<std::size_t>(caller.firstMonth)].newCallers;
  }
  makeTopTables(tally);

  BoardFigures& figures = tally.figures;
  for (int m = tally.firstMonth; m <= tally.lastMonth; ++m) {
    MonthFigures month = tally.months[static_cast<std::size_t>(m)];
    month.year = kFirstHistoryYear + m / 12;
    month.month = m % 12 + 1;
    figures.calls += month.calls;
    figures.minutes += month.minutes;
    figures.downloads += month.downloads;
    figures.uploads += month.uploads;
    figures.messages += month.messages;
    figures.doorRuns += month.doorRuns;
    figures.months.push_back(month);
  }
  return std::move(figures);
}

}  // namespace tallix
