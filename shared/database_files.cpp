/*
 * Finds each database file's name and path member in one constant table indexed by the file's
 * kind, so a row out of enum order would give a kind another file's name and path.
 */
#include "shared/database_files.h"

namespace tallix {
namespace {

// The path is a pointer to member, so one constant row serves any Configuration object.
struct DatabaseFileName {
  const char* baseName;
  std::string Configuration::*path;
};

// In the order of DatabaseFileKind.
constexpr DatabaseFileName kNames[kDatabaseFiles] = {
    {"download", &Configuration::downloadPath}, {"upload", &Configuration::uploadPath},
    {"doors", &Configuration::doorsPath},       {"calls", &Configuration::callsPath},
    {"messages", &Configuration::messagesPath},
};

}  // namespace

const char* databaseBaseName(DatabaseFileKind file) { return kNames[indexOf(file)].baseName; }

std::string databaseFileName(DatabaseFileKind file) {
  return std::string(databaseBaseName(file)) + kDatabaseExtension;
}

std::string reorganizedCopyName(DatabaseFileKind file) {
  return std::string(databaseBaseName(file)) + kReorganizedExtension;
}

// The reference points into the caller's configuration and must not outlive it.
const std::string& databasePath(const Configuration& configuration, DatabaseFileKind file) {
  return configuration.*kNames[indexOf(file)].path;
}

std::string& databasePath(Configuration& configuration, DatabaseFileKind file) {
  return configuration.*kNames[indexOf(file)].path;
}

// Returns copies, so a later change to the configuration's paths does not reach them.
std::array<std::string, kDatabaseFiles> databaseFilePaths(const Configuration& configuration) {
  std::array<std::string, kDatabaseFiles> paths;
  for (DatabaseFileKind file : kAllDatabaseFiles) paths[indexOf(file)] = databasePath(configuration, file);
  return paths;
}

}  // namespace tallix
