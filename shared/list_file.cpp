/*
 * Turns a text file into fixed-width entries, ending at the entry limit or the file's end,
 * whichever comes first.
 */
#include "shared/list_file.h"

#include "platform/text_file.h"
#include "shared/text.h"

namespace tallix {

std::vector<std::string> readListFile(const std::string& path, std::size_t width, EntryAlignment alignment) {
  std::vector<std::string> entries;
  auto file = TextReader::tryOpen(path);
  if (!file) return entries;
  std::string line;
  // The count is tested first, so no line past the limit is read.
  while (entries.size() < kListFileEntries && file->readLine(line, width))
    entries.push_back(alignment == EntryAlignment::right ? field(line, width) : padRight(line, width));
  file->close();
  return entries;
}

}  // namespace tallix
