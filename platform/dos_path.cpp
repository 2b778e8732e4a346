#include "platform/dos_path.h"

#include <algorithm>
#include <vector>

#include "platform/host.h"
#include "platform/letter_case.h"

namespace tallix {
namespace {

bool exists(Host& host, const std::string& path) {
  return host.status(path, Links::kNoFollow).kind != FileKind::kMissing;
}

// The one entry of `directory` that is `name` ignoring case, or `name` itself
// when there is none or more than one.
std::string matchInDirectory(Host& host, const std::string& directory, const std::string& name) {
  std::vector<std::string> names;
  std::error_code ignored;
  if (!host.listFolder(directory.empty() ? "." : directory, names, ignored)) return name;
  std::string found;
  int matches = 0;
  for (const std::string& entry : names) {
    if (sameIgnoringCase(name, entry)) {
      found = entry;
      ++matches;
    }
  }
  return matches == 1 ? found : name;
}

}  // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return capitalOf(x) == capitalOf(y);
         });
}

std::string hostPath(const std::string& dosPath) {
  std::string path = dosPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  Host& host = currentHost();
  // A host that finds names ignoring case as DOS does (Windows, which takes
  // "/" and "\" alike) needs nothing more; one separator is kept so that
  // the folder of a path is found the same way on every host.
  if (host.pathRules().namesIgnoreCase || path.empty() || exists(host, path)) return path;

  std::string result;
  if (path.front() == '/') result = "/";
  std::size_t start = 0;
  bool matching = true;  // once a component is missing, the rest cannot exist
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::string candidate = result.empty() || result.back() == '/' ? result + component
                                                                     : result + "/" + component;
    if (matching && component != "." && component != ".." && !exists(host, candidate)) {
      std::string directory = result.empty() ? "." : result;
      std::string match = matchInDirectory(host, directory, component);
      if (match == component) {
        matching = false;
      } else {
        candidate = result.empty() || result.back() == '/' ? result + match : result + "/" + match;
      }
    }
    result = candidate;
  }
  // Keep a trailing separator as the caller wrote it.
  if (path.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

}  // namespace tallix
