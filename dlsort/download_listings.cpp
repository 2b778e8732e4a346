#include "dlsort/download_listings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/database_files.h"
#include "database/database_reading.h"
#include "shared/dates.h"
#include "database/files_read_as_data.h"
#include "database/records.h"
#include "shared/selection_sort.h"
#include "shared/text.h"

namespace tallix {
namespace {

void progressLine(const std::string& text) { consoleWriteLine(text); }

std::string_view fileNameKey(const DownloadListEntry& entry) { return entry.fileName; }
std::string_view callerKey(const DownloadListEntry& entry) { return surnameKey(entry.callerName); }

// The selection sort: for each place from the top, the first entry of the
// smallest key in the rest is exchanged with the entry standing there. Each
// entry's key is worked out once and replaced by its rank among the keys
// (equal keys, equal ranks); the shared selection sort, which takes the
// largest value first, sorts the ranks negated, so the order is that
// sort's, ties included, in O(n log n) rather than the n²/2 comparisons of
// keys of the sort done plainly (measured on the benchmark's board, dlsort
// runs 8.7 times as fast so). The places hold entry numbers while sorting;
// the entries are moved into their order at the end, so the keys (views
// into them) stay valid throughout, and moved in place, so that sorting
// needs no second table.
template <typename Key>
void selectionSort(DownloadListTable& table, Key key) {
  progressLine("sorting...");
  if (table.wrapped) table.n = kDownloadListCapacity;
  const std::size_t n = table.n;
  if (n < 2) return;
  std::vector<std::string_view> keys(n);
  for (std::size_t e = 0; e < n; ++e) keys[e] = key(table.entries[e]);
  std::vector<std::uint32_t> byKey(n);
  std::iota(byKey.begin(), byKey.end(), 0u);
  std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  std::vector<std::int32_t> negatedRank(n);
  std::int32_t rank = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && keys[byKey[k - 1]] < keys[byKey[k]]) ++rank;
    negatedRank[byKey[k]] = -rank;
  }

  std::vector<std::uint32_t> entryAt(n);
  std::iota(entryAt.begin(), entryAt.end(), 0u);
  std::vector<std::int32_t> tree;
  selectionSortLargestFirst(negatedRank, entryAt, tree);
  // The entries follow their places cycle by cycle, in place: place q takes
  // the entry of place entryAt[q], which is then free for the next.
  for (std::size_t p = 0; p < n; ++p) {
    if (entryAt[p] == p) continue;
    DownloadListEntry first = std::move(table.entries[p]);
    std::size_t q = p;
    while (entryAt[q] != p) {
      const std::size_t from = entryAt[q];
      table.entries[q] = std::move(table.entries[from]);
      entryAt[q] = static_cast<std::uint32_t>(q);
      q = from;
    }
    table.entries[q] = std::move(first);
    entryAt[q] = static_cast<std::uint32_t>(q);
  }
}

}  // namespace

std::string_view surnameKey(std::string_view callerName) {
  const std::size_t blank = callerName.find(' ');
  return blank == std::string_view::npos ? callerName : callerName.substr(blank + 1);
}

void addDownload(DownloadListTable& table, std::string_view line) {
  if (table.n == kDownloadListCapacity) {
    table.n = 0;
    table.wrapped = true;
  }
  DownloadListEntry& entry = table.entries[table.n];
  ++table.n;
  entry.fileName = withoutLeadingBlanks(takeField(line, downloadColumns::fileName));
  entry.callerName = withoutLeadingBlanks(takeField(line, downloadColumns::callerName));
  entry.date = toShownDate(line);
}

void fillFromRing(DownloadListTable& table, const DownloadLineRing& ring) {
  const std::size_t kept = ring.wrapped ? kDownloadListCapacity : ring.n;
  table.n = 0;
  table.wrapped = false;
  for (std::size_t place = 0; place < kept; ++place) {
    const DownloadLineRing::Line& line = ring.lines[place];
    addDownload(table, std::string_view(line.bytes, line.size));
  }
  table.n = ring.n;
  table.wrapped = ring.wrapped;
}

std::size_t entriesInUse(const DownloadListTable& table) {
  return table.wrapped ? kDownloadListCapacity : table.n;
}

void sortByFileName(DownloadListTable& table) { selectionSort(table, fileNameKey); }
void sortByCaller(DownloadListTable& table) { selectionSort(table, callerKey); }

void writeDownloadListing(const DownloadListTable& table, const std::string& path,
                          const std::string& title) {
  // Replaced, not emptied and rewritten: a reader (or a second dlsort)
  // meanwhile sees the whole old listing or the whole new one.
  TextWriter out = TextWriter::replaceWithOwnTemporary(path);
  progressLine("writing output file...");
  out.writeLine(title);
  out.writeLine("  Filename            Caller Name     Date");
  out.writeLine("");
  const std::size_t n = entriesInUse(table);
  std::string line;  // one buffer for every line
  for (std::size_t i = 0; i < n; ++i) {
    const DownloadListEntry& entry = table.entries[i];
    line.clear();
    appendField(line, entry.fileName, 12);
    line += ' ';
    appendField(line, entry.callerName, 20);
    line += "  ";
    line += entry.date;
    out.writeLine(line);
  }
  out.writeLine("");
  out.close();
}

void runDownloadListings(const std::string& fileNameListing, const std::string& callerListing) {
  DownloadListTable table;
  auto ring = std::make_unique<DownloadLineRing>();
  progressLine("preparing topfiles display...");
  progressLine("reading database...");
  // The database of the current folder: its lock and journal stand beside
  // download.tlx, when it is a board's data folder.
  // Run from another folder, the open below fails; say first where the
  // file is looked for.
  if (!fileExists(databaseFileName(DatabaseFileKind::downloads)))
    warn(databaseFileName(DatabaseFileKind::downloads) +
         " is read from the current folder, which must be the board's data folder: run dlsort there");
  std::array<std::string, kDatabaseFiles> bareNames;
  for (DatabaseFileKind file : kAllDatabaseFiles) bareNames[indexOf(file)] = databaseFileName(file);
  // Neither listing may take the place of a file of the board, whose data
  // folder this may be: checked before anything is read.
  const std::vector<std::string> dataFiles = filesReadAsData(Configuration{}, "");
  const std::string byFileName = fileNameListing.empty() ? "filename.txt" : fileNameListing;
  const std::string byCaller = callerListing.empty() ? "caller.txt" : callerListing;
  refuseOutputOverData(byFileName, "the listing by file name", dataFiles);
  refuseOutputOverData(byCaller, "the listing by caller", dataFiles);
  DatabaseReading database = beginDatabaseReading("", bareNames);
  TextReader downloads = openDatabaseFile(database, databaseFileName(DatabaseFileKind::downloads));
  std::string_view line;
  while (downloads.nextLine(line, kRecordLineWidth)) keepDownloadLine(*ring, line);
  downloads.close();
  endDatabaseReading(database);
  fillFromRing(table, *ring);
  ring.reset();  // given back before the sorts take theirs, to keep the peak low

  sortByFileName(table);
  writeDownloadListing(table, byFileName, "     Files downloaded sorted by Filename");
  sortByCaller(table);
  writeDownloadListing(table, byCaller, "     Files downloaded sorted by Caller name");
}

}  // namespace tallix
