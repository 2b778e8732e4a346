#include "view/board_history.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/text_file.h"
#include "platform/text_reader.h"
#include "database/database_reading.h"
#include "database/records.h"
#include "database/records_in_period.h"
#include "shared/numbers.h"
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
  int key = 0;    // year, month and day as one number, in their order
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
        day_ = RecordDay{true, *date, (date->year * 100 + date->month) * 100 + date->day, historyMonth(*date),
                         weekdayOf(*date)};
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
  // Of the last twelve months.
  std::int64_t recentCalls = 0;
  std::int64_t recentMinutes = 0;
  std::int64_t recentDownloads = 0;
  int firstMonth = kHistoryMonths;  // of his first call counted
  int lastMonth = -1;               // of the call counted last
};

// 4-byte words, as a large file base has an entry for every file: no file
// is fetched 2^32 times in one download file (of some 340 GB), and the
// count refuses to wrap if one were.
struct FileEntry {
  std::uint32_t downloads = 0;
  std::uint32_t firstCaller = 0;  // who fetched it first
  std::uint32_t recentDownloads = 0;  // in the last twelve months
};

// A download of a file by another caller than its first. The distinct
// callers of a file are needed for the top files alone, which are known
// only at the end: the downloads that may add one are noted down as they
// come (8 bytes each, a tenth of the download file at most), and only
// those of the top files are told apart at the end. A file fetched by one
// caller alone (most files of a large file base) notes nothing.
struct LaterFetch {
  std::uint32_t file;
  std::uint32_t caller;
};

using CallerTable = NameTable<callColumns::callerName.width, CallerEntry>;
using FileTable = NameTable<downloadColumns::fileName.width, FileEntry>;
static_assert(downloadColumns::callerName.width == callColumns::callerName.width);

// The months each caller has called in, to count every month's distinct
// callers. The calls file holds the log's order, so its months mostly only
// grow: while they do, a call in another month than the caller's call
// before it is his first of that month, and the pair is only noted down. A
// call dated in a month before one read earlier turns the notes into a set
// of pairs, which answers from then on.
class CallerMonths {
 public:
  // Whether the call is the caller's first counted in `month`; `last` is
  // the month of his call counted before it (-1 for none), moved on here.
  bool firstInMonth(std::uint32_t caller, int& last, int month) {
    if (month == last) return false;
    last = month;
    const auto m = static_cast<std::uint32_t>(month);
    if (inOrder_) {
      // His calls so far are all in months up to the latest; a later month
      // is new to him, and so is the latest one when his last call was not
      // in it.
      if (month >= latest_) {
        latest_ = month;
        noted_.push_back({caller, m});
        return true;
      }
      inOrder_ = false;
      for (const Noted& n : noted_) seen_.insert(n.caller, n.month);
      std::vector<Noted>().swap(noted_);
    }
    return seen_.insert(caller, m);
  }

 private:
  struct Noted {
    std::uint32_t caller;
    std::uint32_t month;
  };
  bool inOrder_ = true;
  int latest_ = -1;
  std::vector<Noted> noted_;  // while in order: every caller and month counted
  IdPairSet seen_;            // after: the same as a set
};

// What a reading of some of the files keeps: the months of their records.
struct MonthsRead {
  explicit MonthsRead(const FullDate& today) : days(today), months(kHistoryMonths) {}
  DayReader days;
  std::vector<MonthFigures> months;  // every month of the history, by historyMonth
  int firstMonth = kHistoryMonths;
  int lastMonth = -1;
  std::array<std::int64_t, kDatabaseFiles> skipped{};  // as BoardFigures::skipped
};

// Everything the pass keeps while it reads.
struct Tally {
  explicit Tally(const FullDate& today) : read(today), recentFirstMonth(historyMonth(today) - 11) {}
  MonthsRead read;
  int recentFirstMonth;  // the first of the last twelve months
  BoardFigures figures;
  int firstCallKey = INT_MAX;  // the RecordDay keys of figures.firstCall and lastCall
  int lastCallKey = INT_MIN;
  CallerTable callers;
  FileTable files;
  CallerMonths callerMonths;
  std::vector<LaterFetch> laterFetches;
  // Every download of the last twelve months: their top files' distinct
  // callers are told apart at the end from these.
  std::vector<LaterFetch> recentFetches;
  std::optional<std::uint32_t> lastDownloader;  // the caller of the download counted last
};

// A database file opened for the pass, or none where it does not exist.
struct DatabaseFile {
  DatabaseFileKind kind;
  std::size_t shortest;  // the length of a whole record
  std::optional<TextReader> reader;
};

DatabaseFile openForPass(const DatabaseReading& reading, const Configuration& configuration, DatabaseFileKind kind,
                         Column last) {
  DatabaseFile file{kind, endOf(last), std::nullopt};
  const std::string& path = databasePath(configuration, kind);
  if (fileExists(path)) file.reader = openDatabaseFile(reading, path);
  return file;
}

// Hands every record of the file that counts to `count`, with its day and
// hour; passes over the others. The lines come through the displays' own
// loop (records_in_period.h); `lines` keeps the date of the last one.
template <class Count>
void readRecords(MonthsRead& read, PeriodReading& lines, DatabaseFile& file, Count count) {
  if (!file.reader) return;
  std::int64_t& skipped = read.skipped[indexOf(file.kind)];
  forEachRecord(lines, *file.reader, Dating::none, [&](std::string_view line) {
    if (line.size() < file.shortest) {
      ++skipped;
      return;
    }
    const RecordDay& day = read.days.dayOf(line);
    const int hour = readClockHour(takeField(line, kTimeColumn));
    if (!day.counts || hour < 0) {
      ++skipped;
      return;
    }
    read.firstMonth = std::min(read.firstMonth, day.month);
    read.lastMonth = std::max(read.lastMonth, day.month);
    count(line, day, hour, read.months[static_cast<std::size_t>(day.month)]);
  });
}

// The uploads, messages and door runs of each month: the files that are
// only counted, read beside the calls and downloads.
void countTheOthers(MonthsRead& read, PeriodReading& lines, std::array<DatabaseFile, 3>& files) {
  readRecords(read, lines, files[0],
              [](std::string_view, const RecordDay&, int, MonthFigures& month) { ++month.uploads; });
  readRecords(read, lines, files[1],
              [](std::string_view, const RecordDay&, int, MonthFigures& month) { ++month.messages; });
  readRecords(read, lines, files[2],
              [](std::string_view, const RecordDay&, int, MonthFigures& month) { ++month.doorRuns; });
}

// Adds what `other` read to `into`.
void addMonthsRead(MonthsRead& into, const MonthsRead& other) {
  for (std::size_t m = 0; m < into.months.size(); ++m) {
    into.months[m].uploads += other.months[m].uploads;
    into.months[m].messages += other.months[m].messages;
    into.months[m].doorRuns += other.months[m].doorRuns;
  }
  into.firstMonth = std::min(into.firstMonth, other.firstMonth);
  into.lastMonth = std::max(into.lastMonth, other.lastMonth);
  for (std::size_t i = 0; i < kDatabaseFiles; ++i) into.skipped[i] += other.skipped[i];
}

void countCall(Tally& tally, std::string_view line, const RecordDay& day, int hour, MonthFigures& month) {
  BoardFigures& figures = tally.figures;
  const std::int64_t minutes = readWholeNumber<std::int32_t>(takeField(line, callColumns::minutes));
  ++month.calls;
  month.minutes += minutes;
  ++figures.hours[static_cast<std::size_t>(hour)];
  ++figures.week[static_cast<std::size_t>(day.weekday)][static_cast<std::size_t>(hour)];
  if (day.key < tally.firstCallKey) {
    tally.firstCallKey = day.key;
    figures.firstCall = day.date;
  }
  if (day.key > tally.lastCallKey) {
    tally.lastCallKey = day.key;
    figures.lastCall = day.date;
  }

  const std::uint32_t id = tally.callers.idOf(takeField(line, callColumns::callerName));
  CallerEntry& caller = tally.callers.entry(id);
  if (caller.calls++ == 0) ++figures.callers;
  caller.minutes += minutes;
  if (day.month >= tally.recentFirstMonth) {
    ++caller.recentCalls;
    caller.recentMinutes += minutes;
  }
  caller.firstMonth = std::min(caller.firstMonth, day.month);
  if (tally.callerMonths.firstInMonth(id, caller.lastMonth, day.month)) ++month.callers;
}

void countDownload(Tally& tally, std::string_view line, bool recent) {
  // The downloads of one call follow each other, under one name.
  const std::string_view caller = takeField(line, downloadColumns::callerName);
  if (!tally.lastDownloader || caller != tally.callers.name(*tally.lastDownloader))
    tally.lastDownloader = tally.callers.idOf(caller);
  const std::uint32_t callerId = *tally.lastDownloader;
  CallerEntry& downloader = tally.callers.entry(callerId);
  ++downloader.downloads;
  const std::uint32_t fileId = tally.files.idOf(takeField(line, downloadColumns::fileName));
  FileEntry& file = tally.files.entry(fileId);
  if (file.downloads == UINT32_MAX) throw std::overflow_error("a file fetched more often than can be counted");
  if (recent) {
    ++downloader.recentDownloads;
    ++file.recentDownloads;
    tally.recentFetches.push_back({fileId, callerId});
  }
  if (file.downloads++ == 0)
    file.firstCaller = callerId;
  else if (callerId != file.firstCaller)
    tally.laterFetches.push_back({fileId, callerId});
}

// The ids of the kTopPlaces best of `count` entries, best first, in one
// pass that keeps the places found so far in order: `inTheRunning` says
// whether an entry may have a place at all, `before` orders two.
template <class InTheRunning, class Before>
std::vector<std::uint32_t> best(std::uint32_t count, InTheRunning inTheRunning, Before before) {
  std::vector<std::uint32_t> places;
  for (std::uint32_t id = 0; id < count; ++id) {
    if (!inTheRunning(id) || (places.size() == kTopPlaces && !before(id, places.back()))) continue;
    places.insert(std::upper_bound(places.begin(), places.end(), id, before), id);
    if (places.size() > kTopPlaces) places.pop_back();
  }
  return places;
}

std::string shownName(std::string_view stored) { return std::string(withoutLeadingBlanks(stored)); }

// The callers with the most calls, by the counts that `counts` takes from
// an entry: calls, minutes, downloads.
template <class Counts>
std::vector<TopCaller> topCallersBy(const CallerTable& callers, Counts counts) {
  const auto calls = [&](std::uint32_t id) { return counts(callers.entry(id))[0]; };
  std::vector<TopCaller> top;
  for (const std::uint32_t id : best(
           callers.size(), [&](std::uint32_t candidate) { return calls(candidate) > 0; },
           [&](std::uint32_t a, std::uint32_t b) {
             return calls(a) != calls(b) ? calls(a) > calls(b)
                                         : withoutLeadingBlanks(callers.name(a)) < withoutLeadingBlanks(callers.name(b));
           })) {
    const auto c = counts(callers.entry(id));
    top.push_back({shownName(callers.name(id)), c[0], c[1], c[2]});
  }
  return top;
}

// The files with the most downloads by `downloads`, each with its distinct
// callers: its first caller and those of `fetches` (downloads by others,
// or every one when `countFirst` is false), told apart with one bit a
// caller for each top file.
template <class Downloads>
std::vector<TopFile> topFilesBy(const Tally& tally, Downloads downloads, const std::vector<LaterFetch>& fetches,
                                bool countFirst) {
  const FileTable& files = tally.files;
  const std::vector<std::uint32_t> top = best(
      files.size(), [&](std::uint32_t id) { return downloads(files.entry(id)) > 0; },
      [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t da = downloads(files.entry(a)), db = downloads(files.entry(b));
        return da != db ? da > db : withoutLeadingBlanks(files.name(a)) < withoutLeadingBlanks(files.name(b));
      });
  std::vector<std::int8_t> place(files.size(), -1);
  for (std::size_t i = 0; i < top.size(); ++i) place[top[i]] = static_cast<std::int8_t>(i);
  std::vector<std::vector<bool>> seen(top.size(), std::vector<bool>(tally.callers.size()));
  std::vector<std::int64_t> fetchers(top.size(), countFirst ? 1 : 0);
  for (const LaterFetch& fetch : fetches) {
    if (place[fetch.file] < 0) continue;
    const auto i = static_cast<std::size_t>(place[fetch.file]);
    if (!seen[i][fetch.caller]) {
      seen[i][fetch.caller] = true;
      ++fetchers[i];
    }
  }
  std::vector<TopFile> result;
  for (std::size_t i = 0; i < top.size(); ++i)
    result.push_back({shownName(files.name(top[i])), downloads(files.entry(top[i])), fetchers[i]});
  return result;
}

void makeTopTables(Tally& tally) {
  BoardFigures& figures = tally.figures;
  figures.topCallers = topCallersBy(tally.callers, [](const CallerEntry& c) {
    return std::array<std::int64_t, 3>{c.calls, c.minutes, c.downloads};
  });
  figures.recentTopCallers = topCallersBy(tally.callers, [](const CallerEntry& c) {
    return std::array<std::int64_t, 3>{c.recentCalls, c.recentMinutes, c.recentDownloads};
  });
  // The first caller of each file is counted apart: a file fetched by one
  // caller alone notes nothing.
  figures.topFiles = topFilesBy(tally, [](const FileEntry& f) { return f.downloads; }, tally.laterFetches, true);
  figures.recentTopFiles =
      topFilesBy(tally, [](const FileEntry& f) { return f.recentDownloads; }, tally.recentFetches, false);
}

}  // namespace

MonthName monthsBefore(const FullDate& date, int back) {
  const int index = date.year * 12 + date.month - 1 - back;
  return {index / 12, index % 12 + 1};
}

MonthFigures figuresOfMonth(const BoardFigures& figures, MonthName month) {
  MonthFigures found;
  found.year = month.year;
  found.month = month.month;
  if (figures.months.empty()) return found;
  const MonthFigures& first = figures.months.front();
  const long index = (month.year - first.year) * 12L + month.month - first.month;
  if (index < 0 || index >= static_cast<long>(figures.months.size())) return found;
  return figures.months[static_cast<std::size_t>(index)];
}

BoardFigures readBoardFigures(const Configuration& configuration, const FullDate& today) {
  Tally tally(today);
  using Kind = DatabaseFileKind;
  // A reader of the database like the display jobs: never half an import.
  PeriodReading reading;
  reading.database = beginDatabaseReading(configuration);
  // Every file is opened here, before the second reader starts: opening
  // and closing are this thread's alone.
  DatabaseFile calls = openForPass(reading.database, configuration, Kind::calls, callColumns::securityLevel);
  DatabaseFile downloadFile =
      openForPass(reading.database, configuration, Kind::downloads, downloadColumns::securityLevel);
  std::array<DatabaseFile, 3> others = {
      openForPass(reading.database, configuration, Kind::uploads, uploadColumns::securityLevel),
      openForPass(reading.database, configuration, Kind::messages, messageColumns::securityLevel),
      openForPass(reading.database, configuration, Kind::doors, doorColumns::securityLevel)};
  // The files that are only counted take a third of the reading: a second
  // thread reads them, into months and line dates of its own, while this
  // one counts the calls and the downloads. On the benchmark's default
  // board it gains 1.21 over the same reading on one thread (tallix-view
  // --json, the median of fourteen runs of eleven pairs; 1.00 where the
  // host gives it no core of its own): short of 1.3, but without it and
  // the prefetch batches --json took 1.30 times as long as before, so it
  // stays. readBoardFigures is held against a plain one-thread count in
  // its test.
  MonthsRead othersRead(today);
  PeriodReading othersLines;
  std::exception_ptr othersFailed;
  {
    std::jthread second([&] {
      try {
        countTheOthers(othersRead, othersLines, others);
      } catch (...) {
        othersFailed = std::current_exception();
      }
    });
    readRecords(tally.read, reading, calls,
                [&](std::string_view line, const RecordDay& day, int hour, MonthFigures& month) {
                  countCall(tally, line, day, hour, month);
                });
    readRecords(tally.read, reading, downloadFile,
                [&](std::string_view line, const RecordDay& day, int, MonthFigures& month) {
                  ++month.downloads;
                  countDownload(tally, line, day.month >= tally.recentFirstMonth);
                });
  }  // the second thread is joined here, whatever happened on this one
  if (othersFailed) std::rethrow_exception(othersFailed);
  addMonthsRead(tally.read, othersRead);
  tally.figures.skipped = tally.read.skipped;
  for (DatabaseFile* file : {&calls, &downloadFile, &others[0], &others[1], &others[2]})
    if (file->reader) file->reader->close();
  endDatabaseReading(reading.database);

  const CallerTable& callers = tally.callers;
  for (std::uint32_t id = 0; id < callers.size(); ++id) {
    const CallerEntry& caller = callers.entry(id);
    if (caller.calls > 0) ++tally.read.months[static_cast<std::size_t>(caller.firstMonth)].newCallers;
  }
  makeTopTables(tally);

  BoardFigures& figures = tally.figures;
  figures.today = today;
  for (int m = tally.read.firstMonth; m <= tally.read.lastMonth; ++m) {
    MonthFigures month = tally.read.months[static_cast<std::size_t>(m)];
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
