// The bundled example board's database (the two example logs imported) run
// through every display job of tallix in one command line, through the
// callview door for one caller and through dlsort. Every file written is
// compared byte for byte with the expected files under golden/example.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kDatabaseNames = {"calls.tlx", "messages.tlx", "download.tlx",
                                                 "upload.tlx", "doors.tlx"};

const std::vector<std::string> kDisplayNames = {
    "topcall.txt", "topfiles.txt", "topdl.txt", "areas.txt",  "timeday.txt",
    "doors.txt",   "security.txt", "cps.txt",   "caller.txt", "filename.txt"};

// The progress lines of the ten jobs, in the order of the command line.
const std::vector<std::string> kDisplayConsole = {
    "preparing topcallers display...", "reading database...", "sorting callers...",
    "reading database...", "sorting callers...", "reading database...", "sorting callers...",
    "writing output file...",
    "preparing topfiles display...", "reading database...", "sorting...", "writing output file...",
    "preparing topdownloaders display...", "reading database...", "sorting callers...",
    "writing output file...",
    "preparing file and message area statistics...", "reading database...", "sorting messages...",
    "sorting files...", "writing output file...",
    "preparing time of day statistics...", "reading statistics...", "writing output file...",
    "preparing door statistics...", "sorting...", "writing door usage display file...",
    "building security stats...", "reading data files...", "reading downloads...", "reading uploads...",
    "reading doors...", "reading calls...", "reading messages...", "sorting...", "writing output file...",
    "preparing download transfer rates file...", "reading downloads...", "writing download output file",
    "preparing individual caller display file...", "reading statistics...",
    "reading uploads and downloads...",
    "preparing specific filename display...", "reading downloads..."};

// Console lines end with LF on this host.
std::string consoleLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

fs::path goldenDir() { return fs::path(TALLIX_SOURCE_DIR) / "tests/end_to_end/golden/example"; }

// Control and CP437 bytes as \xNN, so a failing line can be read.
std::string visible(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string shown;
  for (const char character : text) {
    const auto c = static_cast<unsigned char>(character);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      shown += "\\x";
      shown += digits[c >> 4];
      shown += digits[c & 0xF];
    }
  }
  return shown;
}

// The line of `text` that starts at `start`, with its line end.
std::string lineFrom(const std::string& text, std::size_t start) {
  if (start >= text.size()) return "<end of file>";
  std::size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// Equal bytes, or a failure showing the first line (numbered from 1) in
// which the two differ.
void expectSameBytes(const std::string& actual, const std::string& expected, const std::string& name) {
  if (actual == expected) return;
  std::size_t at =
      static_cast<std::size_t>(std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
  std::size_t lineStart = at == 0 ? std::string::npos : expected.rfind('\n', at - 1);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  auto lineNumber = 1 + std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n');
  ADD_FAILURE() << name << " differs at line " << lineNumber
                << "\n  expected: " << visible(lineFrom(expected, lineStart))
                << "\n  actual:   " << visible(lineFrom(actual, lineStart));
}

class ExampleDisplaysTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    fs::create_directories(dir() / "data");
    fs::create_directories(dir() / "display");
    fs::copy_file(examples / "tallix.cfg", dir() / "tallix.cfg");
    fs::copy_file(examples / "data/display.clr", dir() / "data/display.clr");
    for (const auto& name : kDatabaseNames) fs::copy_file(goldenDir() / "data" / name, dir() / "data" / name);
  }
};

TEST_F(ExampleDisplaysTest, EveryDisplayJobOfOneCommandLine) {
  ProgramResult result = runProgram(TALLIX_PROGRAM,
                                    {"tallix.cfg", "-tc", "-tf", "-td", "-a", "-t", "-g--t", "-s--tc", "-d",
                                     "-c-JOHN_DOE", "-f-DOOM.ZIP"},
                                    dir());
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.out, consoleLines(kDisplayConsole));
  EXPECT_EQ(result.err, "");
  for (const auto& name : kDisplayNames)
    expectSameBytes(readBytes(file("display/" + name)), readBytes(goldenDir() / "display" / name), name);
  // The display jobs only read the database.
  for (const auto& name : kDatabaseNames)
    EXPECT_EQ(readBytes(file("data/" + name)), readBytes(goldenDir() / "data" / name)) << name;
}

TEST_F(ExampleDisplaysTest, CallviewForJaneSmithersOnCom0WritesToStandardOutput) {
  // Only the first line of each drop file is read; DOOR.SYS names the port
  // by its first four characters.
  writeBytes(file("USERINFO.DAT"), crlf({"JANE SMITHERS", "NEW YORK, NY"}));
  writeBytes(file("DOOR.SYS"), crlf({"COM0:", "9600", "8"}));
  ProgramResult result = runProgram(CALLVIEW_PROGRAM, {"tallix.cfg"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  expectSameBytes(result.out, test::alikeLineEnds(readBytes(goldenDir() / "callview/jane_smithers.txt")), "callview output");
  // Progress goes to the local screen, never to the caller.
  for (const char* line : {"preparing individual caller display file...", "reading statistics...",
                           "reading uploads and downloads..."})
    EXPECT_NE(result.err.find(line), std::string::npos) << line;
}

TEST_F(ExampleDisplaysTest, DlsortListsTheDownloadsByFileAndByCaller) {
  fs::copy_file(goldenDir() / "data/download.tlx", dir() / "download.tlx");
  ProgramResult result = runProgram(DLSORT_PROGRAM, {}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, consoleLines({"preparing topfiles display...", "reading database...", "sorting...",
                                       "writing output file...", "sorting...", "writing output file..."}));
  for (const char* name : {"filename.txt", "caller.txt"})
    expectSameBytes(readBytes(file(name)), readBytes(goldenDir() / "dlsort" / name), name);
}

}  // namespace
}  // namespace tallix::test
