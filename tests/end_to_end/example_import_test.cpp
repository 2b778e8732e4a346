// The bundled example board imported as the README runs it: the 3.55 log with
// tallix.cfg, then the 2.55 log with bbs255.cfg, into one data directory.
// Every database file and both last-line files are compared byte for byte
// with the expected files under golden/example.
#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end/example_board.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

const std::string kImportConsole = "initializing....reading datafiles....closing....\n";
// What each import of the example says it did, counted by hand from the logs.
const std::string kFirst355 =
    "imported 5 calls: 5 downloads, 1 upload, 4 messages, 2 door runs; passed over 0 calls imported before; "
    "last call 12/12/26 23:45";
const std::string kFirst255 =
    "imported 2 calls: 2 downloads, 1 upload, 1 message, 1 door run; passed over 0 calls imported before; "
    "last call 12/21/26 17:02";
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
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    fs::create_directories(dir() / "data");
    fs::create_directories(dir() / "display");
    for (const char* name : {"tallix.cfg", "bbs255.cfg", "activity.355", "activity.255"})
      fs::copy_file(examples / name, dir() / name);
    fs::copy_file(examples / "data/display.clr", dir() / "data/display.clr");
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

TEST_F(ExampleImportTest, WithoutLastLineFilesTheLogsAreImportedAgain) {
  runBothImports();
  fs::remove(file("lastline.355"));
  fs::remove(file("lastline.255"));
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

}  // namespace
}  // namespace tallix::test
