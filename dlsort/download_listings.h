// The download listings of dlsort: the last 3000 downloads of download.tlx,
// listed once sorted by file name and once by the caller's surname, one line
// each with file name, caller name and date.
#pragma once

#include <cstddef>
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

// The part of a caller name after its first blank; a name without a blank
// is its own key. "JOHN DOE" and "JANE DOE" share the key "DOE".
std::string_view surnameKey(std::string_view callerName);

// Puts one download.tlx line into the ring.
void addDownload(DownloadListTable& table, std::string_view line);

// The number of entries a listing shows.
std::size_t entriesInUse(const DownloadListTable& table);

// Selection sorts, ascending, in byte order (upper case before lower case).
// Among equal keys the order is what this exact sort leaves: the entry that
// stands first at each step is chosen. The order is that sort's, but each
// entry's key is worked out once and each step's entry is found in
// O(log n).
void sortByFileName(DownloadListTable& table);
void sortByCaller(DownloadListTable& table);

// Creates the listing file and writes the title, the heading and one line
// per entry.
void writeDownloadListing(const DownloadListTable& table, const std::string& path,
                          const std::string& title);

// The whole run: reads "download.tlx" in the current directory and writes
// both listings. An empty name takes the default ("filename.txt",
// "caller.txt").
void runDownloadListings(const std::string& fileNameListing, const std::string& callerListing);

}  // namespace tallix
