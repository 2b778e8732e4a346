#include "dlsort/download_listings.h"

#include <utility>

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

template <typename Key>
void selectionSort(DownloadListTable& table, Key key) {
  progressLine("sorting...");
  if (table.wrapped) table.n = kDownloadListCapacity;
  auto& entries = table.entries;
  for (std::size_t i = 0; i + 1 < table.n; ++i) {
    std::size_t m = i;
    std::string_view smallest = key(entries[i]);
    for (std::size_t j = i + 1; j < table.n; ++j) {
      const std::string_view candidate = key(entries[j]);
      // An equal key does not move m.
      if (smallest > candidate) {
        m = j;
        smallest = candidate;
      }
    }
    if (m != i) std::swap(entries[i], entries[m]);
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
  std::string line;
  while (downloads.readLine(line, kRecordLineWidth)) addDownload(table, line);
  downloads.close();

  sortByFileName(table);
  writeDownloadListing(table, fileNameListing.empty() ? "filename.txt" : fileNameListing,
                       "     Files downloaded sorted by Filename");
  sortByCaller(table);
  writeDownloadListing(table, callerListing.empty() ? "caller.txt" : callerListing,
                       "     Files downloaded sorted by Caller name");
}

}  // namespace tallix
