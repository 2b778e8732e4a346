#include "import/exclude_list.h"

#include "platform/text_file.h"
#include "shared/text.h"

namespace tallix {

ExcludeList readExcludeList(const std::string& dataPath, const std::string& fileName) {
  ExcludeList list;
  const std::string name = fileName.empty() ? std::string("exclude.fil") : fileName;
  auto file = TextReader::tryOpen(bounded(dataPath + name, 100));
  if (!file) return list;
  std::string line;
  while (list.entries.size() < kExcludeListCapacity && file->readLine(line, 3))
    list.entries.push_back(field(line, 3));
  file->close();
  return list;
}

bool isExcluded(const ExcludeList& list, std::string_view securityLevel) {
  const std::string_view level = withoutTrailingBlanks(securityLevel);
  for (const std::string& entry : list.entries)
    if (withoutLeadingBlanks(entry) == level) return true;
  return false;
}

}  // namespace tallix
