// The download listings of dlsort: the last 3000 downloads of download.tlx,
// listed once sorted by file name and once by the caller's surname, one line
// each with file name, caller name and date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {

inline constexpr std::size_t kDownloadListCapacity = 3000;

struct DownloadListEntry {
  std::string fileName;    // at most 12, leading blanks removed
  std::string callerName;  // at most 20, leading blanks removed
  std::string date;        // shown form MM/DD/YY
};

// Filled as a ring: once 3000 entries are in use, the next download
// overwrites the first entry, so a long file leaves its last 3000 downloads,
// no longer in file order.
struct DownloadListTable {
  std::vector<DownloadListEntry> entries = std::vector<DownloadListEntry>(kDownloadListCapacity);
  std::size_t n = 0;  // entries in use since the ring last wrapped
  bool wrapped = false;
};

// The bytes of a download line that the listings take anything from: the
// date in columns 1-8, the file name in 24-35 and the caller in 49-68.
inline constexpr std::size_t kListedLineWidth = 68;

// The raw lines read, kept as a ring with the table's filling rule (line i
// of the file in place i modulo 3000), so that reading a line costs one
// short copy and only the last 3000 are worked into entries.
struct DownloadLineRing {
  struct Line {
    std::uint8_t size = 0;  // at most kListedLineWidth
    char bytes[kListedLineWidth];
  };
  std::vector<Line> lines = std::vector<Line>(kDownloadListCapacity);
  std::size_t n = 0;  // places in use since the ring last wrapped
  bool wrapped = false;
};

// The part of a caller name after its first blank; a name without a blank
// is its own key. "JOHN DOE" and "JANE DOE" share the key "DOE".
std::string_view surnameKey(std::string_view callerName);

// Puts one download.tlx line into the ring.
void addDownload(DownloadListTable& table, std::string_view line);

// Keeps the listed columns of one download.tlx line in the ring.
inline void keepDownloadLine(DownloadLineRing& ring, std::string_view line) {
  if (ring.n == kDownloadListCapacity) {
    ring.n = 0;
    ring.wrapped = true;
  }
  DownloadLineRing::Line& kept = ring.lines[ring.n];
  ++ring.n;
  const std::size_t size = line.size() < kListedLineWidth ? line.size() : kListedLineWidth;
  kept.size = static_cast<std::uint8_t>(size);
  // A full record is the usual case: a copy of a fixed size needs no call.
  if (size == kListedLineWidth) {
    std::memcpy(kept.bytes, line.data(), kListedLineWidth);
  } else if (size != 0) {
    std::memcpy(kept.bytes, line.data(), size);
  }
}

// The table that adding the same lines one by one would have filled: each
// kept line becomes the entry in its place, with the ring's count and
// wrapped flag.
void fillFromRing(DownloadListTable& table, const DownloadLineRing& ring);

// The number of entries a listing shows.
std::size_t entriesInUse(const DownloadListTable& table);

// Selection sorts, ascending, in byte order (upper case before lower case).
// Among equal keys the order is what this exact sort leaves: the entry that
// stands first at each step is chosen. The order is that sort's, but each
// entry's key is worked out once, and the steps are those of the shared
// selection sort (shared/selection_sort.h), the one the tally table of the
// display jobs sorts with, over the keys' ranks.
void sortByFileName(DownloadListTable& table);
void sortByCaller(DownloadListTable& table);

// Writes the listing file anew (replacing the old one only when complete)
// with the title, the heading and one line per entry.
void writeDownloadListing(const DownloadListTable& table, const std::string& path,
                          const std::string& title);

// The whole run: reads "download.tlx" in the current directory and writes
// both listings. An empty name takes the default ("filename.txt",
// "caller.txt").
void runDownloadListings(const std::string& fileNameListing, const std::string& callerListing);

}  // namespace tallix
