// The bundled example board imported as the README runs it: the 3.55 log with
// tallix.cfg, then the 2.55 log with bbs255.cfg, into one data directory.
// Every database file and both last-line files are compared byte for byte
// with the expected files under golden/example.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "end_to_end/example_board.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// What each import of the example says when it runs again.
const std::string kAgain355 = "imported 0 calls; passed over 5 calls imported before; last call 12/12/26 23:45";
const std::string kAgain255 = "imported 0 calls; passed over 2 calls imported before; last call 12/21/26 17:02";

const std::vector<std::string> kDatabaseFiles = {"data/calls.tlx", "data/messages.tlx",
                                                 "data/download.tlx", "data/upload.tlx",
                                                 "data/doors.tlx"};

std::string golden(const std::string& name) { return readBytes(test::goldenPath(name)); }

class ExampleImportTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    copyExampleBoard(dir());
  }

  void runImport(const std::vector<std::string>& arguments, const std::string& summary) {
    SCOPED_TRACE("tallix " + arguments[0] + " " + arguments[1]);
    ProgramResult result = runProgram(TALLIX_PROGRAM, arguments, dir());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, kImportConsole + summary + "\n");
    EXPECT_EQ(result.err, "");
  }

  void runBothImports(bool again = false) {
    runImport({"tallix.cfg", "-r"}, again ? kAgain355 : kFirst355);
    runImport({"bbs255.cfg", "-r-255"}, again ? kAgain255 : kFirst255);
  }

  void expectGoldenFiles() {
    for (const auto& name : kDatabaseFiles) EXPECT_EQ(readBytes(file(name)), golden(name)) << name;
    EXPECT_EQ(readBytes(file("lastline.355")), golden("lastline.355"));
    EXPECT_EQ(readBytes(file("lastline.255")), golden("lastline.255"));
  }
};

TEST_F(ExampleImportTest, ReadmeRunGivesTheExpectedDatabase) {
  runImport({"tallix.cfg", "-r"}, kFirst355);
  // Both calls of the 2.55 log are dated 12/21/26; everything else comes
  // from the 3.55 log, which is imported first.
  for (const auto& name : kDatabaseFiles)
    EXPECT_EQ(readBytes(file(name)), withoutLinesStarting(golden(name), "26/12/21")) << name;
  EXPECT_EQ(readBytes(file("lastline.355")), golden("lastline.355"));
  EXPECT_FALSE(fs::exists(file("lastline.255")));

  runImport({"bbs255.cfg", "-r-255"}, kFirst255);
  expectGoldenFiles();
}

TEST_F(ExampleImportTest, ImportingTheUnchangedLogsAgainAddsNothing) {
  runBothImports();
  runBothImports(true);
  expectGoldenFiles();
}

// The imported board holds no adjacent repeats, so reorganizing it without a
// period rewrites every database file as it stands.
TEST_F(ExampleImportTest, ReorganizingTheImportedBoardKeepsEveryRecord) {
  runBothImports();
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"tallix.cfg", "-o"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "clearing old and duplicate records...\n"
            "kept 7 of 7 calls, 5 of 5 messages, 7 of 7 downloads, 2 of 2 uploads, 3 of 3 door runs\n");
  expectGoldenFiles();
  for (const auto& name : kDatabaseFiles) EXPECT_FALSE(fs::exists(file(name.substr(0, name.size() - 1) + "1")));
}

// A missing last-line file no longer takes a log in again that the database
// holds (below); emptied, it does, as the sysop asks for.
TEST_F(ExampleImportTest, WithEmptyLastLineFilesTheLogsAreImportedAgain) {
  runBothImports();
  writeBytes(file("lastline.355"), "\r\n");
  writeBytes(file("lastline.255"), "\r\n");
  runBothImports();
  for (const auto& name : kDatabaseFiles) {
    const std::string once = golden(name);
    const std::string fromLog355 = withoutLinesStarting(once, "26/12/21");
    const std::string fromLog255 = once.substr(fromLog355.size());
    EXPECT_EQ(readBytes(file(name)), once + fromLog355 + fromLog255) << name;
  }
  EXPECT_EQ(readBytes(file("lastline.355")), golden("lastline.355"));
  EXPECT_EQ(readBytes(file("lastline.255")), golden("lastline.255"));
}

// The last-line file stays in the folder of the import, so an import
// started from another folder finds none. The database already holds the
// log's first call: the import is refused and nothing changes, byte for
// byte, neither in the board nor in that folder. The second log of the
// example, whose calls are new, is still imported from the board's folder
// without its last-line file.
TEST_F(ExampleImportTest, AnImportFromAnotherFolderIsRefused) {
  runImport({"tallix.cfg", "-r"}, kFirst355);
  const fs::path other = dir() / "other";
  fs::create_directories(other);
  // The board's configuration, its data folder and log seen from the other
  // folder.
  const std::string board = readBytes(file("tallix.cfg"));
  const std::string paths = crlf({"data\\", "activity.355"});
  ASSERT_EQ(board.rfind(paths, 0), 0u);
  writeBytes(other / "tallix.cfg", crlf({"..\\data\\", "..\\activity.355"}) + board.substr(paths.size()));
  const Files before = filesUnder(dir());

  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"-r"}, other);
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_EQ(result.out, "initializing....");
  EXPECT_EQ(result.err, "tallix: no lastline.355 in " + fs::canonical(other).string() +
                            ", and the database already holds the log's call of 12/01/26 14:02 by JOHN DOE: "
                            "importing would add those calls again; run tallix from the folder of the last "
                            "import, or put the stamp to resume after into lastline.355\n"
                            "Runtime error 5 at find lastline.355.\n");
  EXPECT_EQ(treeDifference(before, filesUnder(dir())), "");

  ASSERT_FALSE(fs::exists(file("lastline.255")));
  runImport({"bbs255.cfg", "-r-255"}, kFirst255);
  expectGoldenFiles();
}

}  // namespace
}  // namespace tallix::test
