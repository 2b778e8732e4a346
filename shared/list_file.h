// The sysop's exclusion lists: plain text, one entry a line, at most 30
// entries. Each entry is the first characters of its line, padded to the
// width of the database field it is compared with, so that it matches the
// field as the records store it: a right-aligned area is padded on the
// left ("7" stands for "  7"), a left-aligned security level on the right.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tallix {

inline constexpr std::size_t kListFileEntries = 30;

enum class EntryAlignment { right, left };

// The entries of the list file at `path`, each cut or padded to `width`; an
// empty line gives an entry of blanks. A file that cannot be opened gives
// an empty list, silently: no list means nothing is excluded.
std::vector<std::string> readListFile(const std::string& path, std::size_t width, EntryAlignment alignment);

}  // namespace tallix
