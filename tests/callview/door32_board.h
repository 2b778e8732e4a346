// The board of the DOOR32.SYS tests: JANE<255>DOE, whose name holds byte
// 255 (CP437's no-break space, telnet's IAC), two calls of 10 and 15
// minutes and as many downloads as a test asks for; JOHN DOE calls too.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix::test {

inline const std::string kJaneDoe = "JANE\xFF" "DOE";
// Her name as the calls pass completes it: the whole 20-column field.
inline const std::string kJaneDoeField = "            JANE\xFF" "DOE";

inline const std::string kJaneDoeDownload = "06/01/85 10:00  1200  N  110     Xmodem        OLD.ARC";

inline void writeJaneDoeBoard(const std::filesystem::path& dir, int downloads) {
  DatabaseFiles files;
  files.calls = {callLine("93/01/05", "10:00", "10", "N00000", kJaneDoe),
                 callLine("93/01/06", "10:00", "20", "N00000", "JOHN DOE"),
                 callLine("93/01/06", "11:00", "15", "N00000", kJaneDoe)};
  files.downloads.assign(static_cast<std::size_t>(downloads),
                         downloadLine({.date = "85/06/01", .baud = "1200", .cps = "110", .file = "OLD.ARC",
                                       .protocol = "Xmodem", .name = kJaneDoe}));
  writeDatabase(dir, files);
}

// Her screen, as the door sends it to a local caller.
inline std::string janeDoeScreen(int downloads) {
  std::string screen = crlf({
      "Statistics for " + kJaneDoeField,
      "",
      "calls msgs uloads dloads doors pages fastlog newfiles TCups TCdowns tot time",
      "   2    0     0" + alignedRight(std::to_string(downloads), 7) + "      0     0      0        0      0       0      25",
      "",
      "Uploads for " + kJaneDoeField,
      "",
      "  Date    Time  Baud MNP   Protocol      Filename ",
      "",
      "Downloads for " + kJaneDoeField,
      "",
      "  Date    Time  Baud MNP CPS   Protocol      Filename ",
  });
  for (int i = 0; i < downloads; ++i) screen += kJaneDoeDownload + "\r\n";
  return screen;
}

// A DOOR32.SYS of its eleven lines, as BBS software writes it.
inline std::string door32Sys(const std::string& commType, const std::string& handle,
                             const std::string& realName = kJaneDoe) {
  return crlf({commType, handle, "38400", "Mystic BBS 1.12", "17", realName, "JANIE", "20", "45", "1", "1"});
}

// What a telnet client receives of `bytes`: each byte 255 doubled.
inline std::string withIacDoubled(const std::string& bytes) {
  std::string stream;
  for (const char byte : bytes) {
    stream += byte;
    if (byte == '\xFF') stream += byte;
  }
  return stream;
}

}  // namespace tallix::test
