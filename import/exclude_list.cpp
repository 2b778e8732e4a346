/*
 * Loads the levels padded to a fixed width and strips that padding only when a call's level is
 * compared.
 */
#include "import/exclude_list.h"

#include "shared/list_file.h"
#include "shared/text.h"

namespace tallix {

ExcludeList readExcludeList(const std::string& dataPath, const std::string& fileName) {
  ExcludeList list;
  const std::string name = fileName.empty() ? std::string("exclude.fil") : fileName;
  list.entries = readListFile(bounded(dataPath + name, 100), 3, EntryAlignment::right);
  return list;
}

bool isExcluded(const ExcludeList& list, std::string_view securityLevel) {
  const std::string_view level = withoutTrailingBlanks(securityLevel);
  // An empty line, kept as three blanks, strips to nothing and so matches a blank level; a level
  // longer than three characters matches no entry.
  for (const std::string& entry : list.entries)
    if (withoutLeadingBlanks(entry) == level) return true;
  return false;
}

}  // namespace tallix
