#include "dlsort/download_listings.h"

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "shared/dates.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

void progressLine(const std::string& text) { consoleWriteLine(text); }

std::string_view fileNameKey(const DownloadListEntry& entry) { return entry.fileName; }
std::string_view callerKey(const DownloadListEntry& entry) { return surnameKey(entry.callerName); }

// A tournament over the places of the listing: each node holds the first
// place of the smallest key below it, a settled place losing to every other,
// so the root names the entry the selection sort takes next: the first of
// the smallest keys of the unsettled rest.
class Tournament {
 public:
  Tournament(const std::vector<std::string_view>& keys, const std::vector<std::uint32_t>& entryAt)
      : keys_(keys), entryAt_(entryAt), n_(entryAt.size()) {
    while (leaves_ < n_) leaves_ *= 2;
    winner_.resize(2 * leaves_);
    for (std::size_t p = 0; p < leaves_; ++p) winner_[leaves_ + p] = static_cast<std::uint32_t>(p);
    for (std::size_t node = leaves_ - 1; node >= 1; --node) match(node);
  }

  std::size_t first() const { return winner_[1]; }

  // Places below `settled` are done; the key at `place` has changed or the
  // place has just been settled.
  void update(std::size_t place, std::size_t settled) {
    settled_ = settled;
    for (std::size_t node = (leaves_ + place) / 2; node >= 1; node /= 2) match(node);
  }

 private:
  bool open(std::size_t place) const { return place >= settled_ && place < n_; }

  // On equal keys the left (earlier) place wins, as the plain sort moves
  // only on a strictly smaller key.
  void match(std::size_t node) {
    const std::uint32_t left = winner_[2 * node];
    const std::uint32_t right = winner_[2 * node + 1];
    if (!open(right)) {
      winner_[node] = left;
    } else if (!open(left)) {
      winner_[node] = right;
    } else {
      winner_[node] = keys_[entryAt_[right]] < keys_[entryAt_[left]] ? right : left;
    }
  }

  const std::vector<std::string_view>& keys_;
  const std::vector<std::uint32_t>& entryAt_;
  std::size_t n_;
  std::size_t leaves_ = 1;
  std::size_t settled_ = 0;
  std::vector<std::uint32_t> winner_;
};

// The selection sort: for each place from the top, the first entry of the
// smallest key in the rest is exchanged with the entry standing there. Each
// entry's key is worked out once, and the tournament finds each step's
// entry in O(log n), so the order is that sort's, ties included, in
// O(n log n). The places hold entry numbers while sorting; the entries are
// moved into their order at the end, so the keys (views into them) stay
// valid throughout.
template <typename Key>
void selectionSort(DownloadListTable& table, Key key) {
  progressLine("sorting...");
  if (table.wrapped) table.n = kDownloadListCapacity;
  const std::size_t n = table.n;
  if (n < 2) return;
  std::vector<std::string_view> keys(n);
  for (std::size_t e = 0; e < n; ++e) keys[e] = key(table.entries[e]);
  std::vector<std::uint32_t> entryAt(n);
  std::iota(entryAt.begin(), entryAt.end(), 0u);
  Tournament tournament(keys, entryAt);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t m = tournament.first();
    std::swap(entryAt[i], entryAt[m]);
    if (m != i) tournament.update(m, i + 1);
    tournament.update(i, i + 1);
  }
  std::vector<DownloadListEntry> sorted;
  sorted.reserve(n);
  for (std::size_t p = 0; p < n; ++p) sorted.push_back(std::move(table.entries[entryAt[p]]));
  std::move(sorted.begin(), sorted.end(), table.entries.begin());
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

std::size_t entriesInUse(const DownloadListTable& table) {
  return table.wrapped ? kDownloadListCapacity : table.n;
}

void sortByFileName(DownloadListTable& table) { selectionSort(table, fileNameKey); }
void sortByCaller(DownloadListTable& table) { selectionSort(table, callerKey); }

void writeDownloadListing(const DownloadListTable& table, const std::string& path,
                          const std::string& title) {
  TextWriter out = TextWriter::create(path);
  progressLine("writing output file...");
  out.writeLine(title);
  out.writeLine("  Filename            Caller Name     Date");
  out.writeLine("");
  const std::size_t n = entriesInUse(table);
  for (std::size_t i = 0; i < n; ++i) {
    const DownloadListEntry& entry = table.entries[i];
    out.writeLine(field(entry.fileName, 12) + " " + field(entry.callerName, 20) + "  " +
                  entry.date);
  }
  out.writeLine("");
  out.close();
}

void runDownloadListings(const std::string& fileNameListing, const std::string& callerListing) {
  DownloadListTable table;
  progressLine("preparing topfiles display...");
  progressLine("reading database...");
  TextReader downloads = TextReader::open("download.tlx");
  std::string_view line;
  while (downloads.nextLine(line, kRecordLineWidth)) addDownload(table, line);
  downloads.close();

  sortByFileName(table);
  writeDownloadListing(table, fileNameListing.empty() ? "filename.txt" : fileNameListing,
                       "     Files downloaded sorted by Filename");
  sortByCaller(table);
  writeDownloadListing(table, callerListing.empty() ? "caller.txt" : callerListing,
                       "     Files downloaded sorted by Caller name");
}

}  // namespace tallix
