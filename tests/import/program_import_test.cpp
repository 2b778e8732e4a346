// The import run through the built tallix program, by option and by menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "import/golden_355.h"
#include "import/import_fixture.h"

namespace tallix {
namespace {

using test::crlf;
using test::runProgram;
using test::writeBytes;

// Drives the real executable in the import fixture's scratch folder, so options, menu, output and
// exit status are checked along with the database.
class ProgramImportTest : public test::ImportTest {
 protected:
  void SetUp() override {
#ifndef TALLIX_PROGRAM
    // A skip raised in SetUp keeps the test body from running, so the base set-up is not needed on
    // this path.
    GTEST_SKIP() << "tallix is not built";
#else
    ImportTest::SetUp();
#endif
  }
  test::ProgramResult tallix(const std::vector<std::string>& arguments, const std::string& input = "") {
#ifdef TALLIX_PROGRAM
    // The input text takes the place of the answers typed at the menu.
    return runProgram(TALLIX_PROGRAM, arguments, dir(), input);
#else
    return {};
#endif
  }
  // Both the option and the menu test end here, so the two ways in must produce the same bytes.
  void expect355Database() {
    EXPECT_EQ(database("calls.tlx"), test::kCalls355);
    EXPECT_EQ(database("messages.tlx"), test::kMessages355);
    EXPECT_EQ(database("download.tlx"), test::kDownloads355);
    EXPECT_EQ(database("upload.tlx"), test::kUploads355);
    EXPECT_EQ(database("doors.tlx"), test::kDoors355);
  }
};

const std::vector<std::string> kLog255 = {
    "10:45 John Smith [10] at 2400 baud on 01/15/93",
    "10:47 [DOOM.ZIP] downloaded from area [3] using Ymodem",
    "10:48 CPS: 232.50 bytes 123456",
    "11:06 Time Logged: 21 with caller logging off NORMALLY",
    "----------",
};
// The adjacent literals join into one fixed-width record, one literal for each column group. The
// date is turned from 01/15/93 to 93/01/15, so that comparing texts compares dates.
const std::string kCalls255 = crlf({"93/01/15" "10:45" " 21" "N" "00000" "          John Smith" "10        "});
// One record is built from three log lines: date, time and speed come from the connect line
// (10:45, not the 10:47 of the download), the file, protocol and area from the download line, and
// the rate 232 from the CPS line after it.
const std::string kDownloads255 = crlf(
    {"93/01/15" "10:45" " 2400" " " " 232" "    DOOM.ZIP" "    Ymodem" "  3" "          John Smith" "10        "});

TEST_F(ProgramImportTest, OptionRImportsA355LogAndResumes) {
  writeLog(test::kLog355);
  writeBytes(file("data/calls.tlx"), crlf({test::kOldCall}));
  // Chained: the second import finds nothing new.
  const test::ProgramResult result = tallix({"-r", "-r-355"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The second run passes over 5 calls: the 4 just imported and the one the first run left out.
  EXPECT_EQ(result.out,
            "initializing....reading datafiles....closing....\n"
            "imported 4 calls: 4 downloads, 1 upload, 2 messages, 4 door runs; passed over 0 calls imported "
            "before; last call 01/16/93 08:00\n"
            "initializing....reading datafiles....closing....\n"
            "imported 0 calls; passed over 5 calls imported before; last call 01/16/93 08:00\n");
  // Peter Pan's call, in the minute of Mary's, is named as not imported.
  EXPECT_NE(result.err.find(": passed over 1 call no later than a call before it in the log"), std::string::npos)
      << result.err;
  expect355Database();
  // The last call's date and time are stored run together, in the same order as in the records.
  EXPECT_EQ(lastLine(), crlf({"93/01/1608:00"}));
}

TEST_F(ProgramImportTest, OptionR255ImportsA255Log) {
  writeLog(kLog255);
  const test::ProgramResult result = tallix({"-r-255"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(database("calls.tlx"), kCalls255);
  EXPECT_EQ(database("download.tlx"), kDownloads255);
}

TEST_F(ProgramImportTest, ConfigurationNamedOnTheCommandLine) {
  // With the usual name gone, the run can succeed only by taking its configuration from the
  // argument.
  std::filesystem::rename(file("tallix.cfg"), file("other.cfg"));
  writeLog(kLog255);
  const test::ProgramResult result = tallix({"other.cfg", "-r-255"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(database("calls.tlx"), kCalls255);
}

TEST_F(ProgramImportTest, MenuChoiceRAsksForTheVersion) {
  writeLog(kLog255);
  // R chooses the import, 2 the version and X leaves the menu.
  const test::ProgramResult result = tallix({}, "R\n2\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // Piped answers are not echoed, so the first progress text follows the prompt on the same line.
  EXPECT_NE(result.out.find("  1...version 3.55\n  2...version 2.55\n\n  Enter your choice...."
                            "initializing....reading datafiles....closing....\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(database("calls.tlx"), kCalls255);
  EXPECT_EQ(database("download.tlx"), kDownloads255);

  // Any answer but "2" reads a 3.55 log.
  std::filesystem::remove(file("lastline.LOG"));
  // The first import's last-line and database files are cleared as well, since what they hold
  // would count in the comparison below.
  writeLog(test::kLog355);
  std::filesystem::remove(file("data/calls.tlx"));
  for (const char* name : {"messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
    std::filesystem::remove(file(std::string("data/") + name));
  writeBytes(file("data/calls.tlx"), crlf({test::kOldCall}));
  EXPECT_EQ(tallix({}, "r\n1\nx\n").exitStatus, 0);
  expect355Database();
}

#ifndef _WIN32
// POSIX only: the full disk is the shell's file size limit.
TEST_F(ProgramImportTest, FullDiskEndsWithTheRunTimeErrorAndChangesNothing) {
  writeLog(test::kLog355);
  const std::string calls = crlf({test::kOldCall});
  writeBytes(file("data/calls.tlx"), calls);
  writeBytes(file("lastline.LOG"), crlf({"93/01/0100:00"}));
  // The messages file is already past the size the disk allows (ulimit -f
  // is at most 1024 bytes), so appending to it fails as on a full disk.
  const std::string messages(4000, 'm');
  writeBytes(file("data/messages.tlx"), messages);
  // The import fails, so the display job after it never runs.
  const test::ProgramResult result = test::runProgram(
      "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" -r -tc", TALLIX_PROGRAM}, dir());
  // The shell ignores XFSZ and exec passes that on, so a write past the limit returns an error the
  // program can report, where the signal would have killed it.
  EXPECT_EQ(result.exitStatus, 101);
  EXPECT_NE(result.err.find("Runtime error 101 at "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("messages.tlx"), std::string::npos) << result.err;
  EXPECT_EQ(database("calls.tlx"), calls);
  EXPECT_EQ(database("download.tlx"), "");
  EXPECT_EQ(database("upload.tlx"), "");
  EXPECT_EQ(database("doors.tlx"), "");
  EXPECT_EQ(database("messages.tlx"), messages);
  // Had the last line moved on, the next import would pass over calls that never reached the
  // database.
  EXPECT_EQ(lastLine(), crlf({"93/01/0100:00"}));
  EXPECT_EQ(result.out.find("preparing"), std::string::npos) << result.out;
}
#endif

TEST_F(ProgramImportTest, MissingLogIsRunTimeError2) {
  // No log is written in this test; the exit status repeats the number of the run-time error.
  const test::ProgramResult result = tallix({"-r"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("Runtime error 2 at "), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tallix
