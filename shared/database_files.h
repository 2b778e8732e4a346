// The five database files, named once. Every job that opens them by name
// (the configuration reader that builds their paths, the import and its
// journal, the reorganize job, the displays that read them all) takes the
// names from here.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "shared/configuration.h"

namespace tallix {

// In the order the import opens them, which is also the order of the
// lengths in its journal.
enum class DatabaseFileKind : std::size_t { downloads, uploads, doors, calls, messages };

inline constexpr std::size_t kDatabaseFiles = 5;
inline constexpr std::array<DatabaseFileKind, kDatabaseFiles> kAllDatabaseFiles{
    DatabaseFileKind::downloads, DatabaseFileKind::uploads, DatabaseFileKind::doors,
    DatabaseFileKind::calls, DatabaseFileKind::messages};

inline constexpr const char* kDatabaseExtension = ".tlx";
// The reorganize job's new copy of a file, beside it until it takes its place.
inline constexpr const char* kReorganizedExtension = ".tl1";

// The place of a file in kAllDatabaseFiles, to index an array that holds
// something for each file.
constexpr std::size_t indexOf(DatabaseFileKind file) { return static_cast<std::size_t>(file); }

// "calls", "messages", "download", "upload", "doors".
const char* databaseBaseName(DatabaseFileKind file);
// The base name and ".tlx": "calls.tlx".
std::string databaseFileName(DatabaseFileKind file);
// The base name and ".tl1": "calls.tl1".
std::string reorganizedCopyName(DatabaseFileKind file);

// The member of Configuration that holds the file's full name.
const std::string& databasePath(const Configuration& configuration, DatabaseFileKind file);
std::string& databasePath(Configuration& configuration, DatabaseFileKind file);

// The full names of all five, in the order of kAllDatabaseFiles.
std::array<std::string, kDatabaseFiles> databaseFilePaths(const Configuration& configuration);

}  // namespace tallix
