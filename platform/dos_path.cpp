#include "platform/dos_path.h"

#include <algorithm>

#ifdef _WIN32

namespace tallix {

// Windows finds names ignoring case as DOS does, and takes "/" and "\"
// alike; one separator is kept so that the folder of a path is found the
// same way on every host.
std::string hostPath(const std::string& dosPath) {
  std::string path = dosPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace tallix

#else

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

namespace tallix {
namespace {

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool sameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == '\0';
}

// The one entry of `directory` that is `name` ignoring case, or `name` itself
// when there is none or more than one.
std::string matchInDirectory(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return name;
  std::string found;
  int matches = 0;
  while (dirent* entry = ::readdir(dir)) {
    if (sameIgnoringCase(name, entry->d_name)) {
      found = entry->d_name;
      ++matches;
    }
  }
  ::closedir(dir);
  return matches == 1 ? found : name;
}

}  // namespace

std::string hostPath(const std::string& dosPath) {
  std::string path = dosPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || exists(path)) return path;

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
    if (matching && component != "." && component != ".." && !exists(candidate)) {
      std::string directory = result.empty() ? "." : result;
      std::string match = matchInDirectory(directory, component);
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

#endif
