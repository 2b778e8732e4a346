// The board's id: a random number kept in "tallix.id" beside the database.
// The first import writes it, once, synced, before its first journal; every
// import journal records it. It goes wherever the data folder goes (a move,
// a copy, a backup), so a journal is known as this board's by the id, not
// by a path that a move would change, and a journal brought over from
// another board (copied along with a backup) is refused.
//
// Like the journal, the id is never reached through a link.
#pragma once

#include <optional>
#include <string>

namespace tallix {

inline constexpr const char* kBoardIdName = "tallix.id";

// The id kept in the data folder `dataPath`; nullopt when it has none. An
// id file that holds no id is the run-time error 100, naming it.
std::optional<std::string> readBoardId(const std::string& dataPath);

// The id, written first when the folder has none.
std::string boardIdOrNew(const std::string& dataPath);

}  // namespace tallix
