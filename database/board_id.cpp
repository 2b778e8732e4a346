#include "database/board_id.h"

#include <cstdint>
#include <string_view>

#include "platform/host.h"
#include "platform/run_error.h"
#include "platform/text_file.h"

namespace tallix {
namespace {

// 128 random bits, as 32 hexadecimal digits: no two boards draw the same.
constexpr std::size_t kIdBytes = 16;
constexpr const char* kDigits = "0123456789abcdef";

std::string idPath(const std::string& dataPath) { return dataPath + kBoardIdName; }

bool isId(const std::string& text) {
  if (text.size() != 2 * kIdBytes) return false;
  for (char c : text)
    if (std::string_view(kDigits).find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace

std::optional<std::string> readBoardId(const std::string& dataPath) {
  const std::string path = idPath(dataPath);
  refuseLinkAt(path, "read the board id");
  if (fileKind(path) == FileKind::kMissing) return std::nullopt;
  const std::optional<std::string> bytes = readFileBytes(path, 2 * kIdBytes + 2);
  std::string id = bytes.value_or(std::string());
  if (id.size() >= 2 && id.compare(id.size() - 2, 2, "\r\n") == 0) id.resize(id.size() - 2);
  if (!bytes || !isId(id))
    failRun(kDiskReadError, "read the board id", path,
            "it holds no board id; with no import journal (tallix.jnl) beside it, remove it and the next "
            "import writes a new one");
  return id;
}

std::string boardIdOrNew(const std::string& dataPath) {
  if (std::optional<std::string> id = readBoardId(dataPath)) return *id;
  const std::string id = currentHost().randomHexDigits(kIdBytes);
  const std::string path = idPath(dataPath);
  // Written whole, synced and renamed into place: a crash leaves the id
  // there or not at all, never half of one. The folder sync that ends the
  // replacement is not what keeps the id: the import's journal, written
  // next in the same folder, syncs the folder before anything relies on
  // the id, and an id lost before that is drawn again. It stays: it is
  // part of every replacement, and costs one folder sync in a board's life.
  TextWriter file = TextWriter::replace(path, path + ".new", Links::kNoFollow);
  file.writeLine(id);
  file.close();
  return id;
}

}  // namespace tallix
