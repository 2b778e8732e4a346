/*
 * Checks the display that lists the downloads of one named file, from the database line to the
 * finished text. The fixture puts a configuration and a small download.tlx into a scratch
 * directory; most tests then call the job in-process through build() and compare the whole display
 * byte for byte. Periods are resolved against a fixed day, so the results do not depend on the
 * clock. The last tests run the built program instead, to cover how the command line and the menu
 * pass on the name and the period, and exist only where TALLIX_PROGRAM is defined.
 */
#include "reports/file_downloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_error.h"
#include "shared/dates.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::ConsoleCapture;
using test::crlf;
using test::downloadLine;
using test::readBytes;
using test::writeBytes;

// A configuration of 32 lines: the database in the current directory, the
// display of one file's downloads at `displayPath`.
std::string configurationWith(const std::string& displayPath) {
  return test::ConfigLines().set(25, displayPath).bytes();
}

// Dates are stored year first and shown month first: 93/01/06 appears as 01/06/93. Several tests
// depend on the exact dates and on the one lower-case doom.zip, so a record added here can change
// their expected displays.
const std::string kDownloads = crlf({
    downloadLine("93/01/02", "08:00", "2400", "N", "230", "DOOM.ZIP", "Zmodem", "JOHN DOE", "20"),
    downloadLine("93/01/06", "09:15", "14400", "Y", "1650", "DOOM.ZIP", "Zmodem", "JANE SMITHERS",
                 "10"),
    downloadLine("93/01/07", "10:00", "9600", "Y", "950", "doom.zip", "Ymodem", "JOHN DOE", "20"),
    downloadLine("93/01/08", "11:30", "2400", " ", "231", "DOOM.ZIP", "Xmodem", "JANE SMITHERS",
                 "10"),
    downloadLine("93/01/09", "12:00", "9600", "N", "960", "QUAKE.ZIP", "Zmodem", "JOHN DOE", "20"),
    downloadLine("93/01/10", "13:00", "19200", "Y", "1900", "ABCDEFGH.ZIP", "Zmodem", "JOHN DOE",
                 "SYSOP"),
});

const char* const kHeading =
    "  Date     Time   Baud MNP  CPS    Protocol      Caller's name   Security ";

class FileDownloadsTest : public test::ScratchDirTest {
 protected:
  // The day every period of these tests counts back from.
  static constexpr const char* kToday = "01/31/93";

  // The base set-up comes first because file() needs its directory. The job is given bare names
  // such as tallix.cfg, so that directory must also be the current one.
  void SetUp() override {
    ScratchDirTest::SetUp();
    writeBytes(file("tallix.cfg"), configurationWith("file.bbs"));
    writeBytes(file("download.tlx"), kDownloads);
  }

  // Returns the display's bytes and leaves the progress lines of the latest call in consoleOutput.
  std::string build(const std::string& fileName, const std::string& period) {
    ConsoleCapture console;
    buildFileDownloadsDisplay("tallix.cfg", fileName, resolvePeriod(period, kToday));
    consoleOutput = console.output();
    return readBytes(file("file.bbs"));
  }

  std::string consoleOutput;
};

// The download before the period neither shows nor sets the start date; the
// same caller's two downloads come in file order; the lower-case name
// stored for another download does not match.
const std::string kDoomFromJanuary5 = crlf({
    "Download statistics for     DOOM.ZIP from 01/06/93",
    "",
    kHeading,
    "01/06/93  09:15  14400  Y  1650      Zmodem       JANE SMITHERS  10        ",
    "01/08/93  11:30   2400      231      Xmodem       JANE SMITHERS  10        ",
});

TEST_F(FileDownloadsTest, ListsTheDownloadsOfTheFileInThePeriod) {
  EXPECT_EQ(build("DOOM.ZIP", "01/05/93"), kDoomFromJanuary5);
  EXPECT_EQ(consoleOutput, "preparing specific filename display...\nreading downloads...\n");
}

TEST_F(FileDownloadsTest, WholeDatabaseStartsAtTheFirstDownloadOfTheFile) {
  EXPECT_EQ(build("DOOM.ZIP", ""), crlf({
      "Download statistics for     DOOM.ZIP from 01/02/93",
      "",
      kHeading,
      "01/02/93  08:00   2400  N   230      Zmodem            JOHN DOE  20        ",
      "01/06/93  09:15  14400  Y  1650      Zmodem       JANE SMITHERS  10        ",
      "01/08/93  11:30   2400      231      Xmodem       JANE SMITHERS  10        ",
  }));
}

TEST_F(FileDownloadsTest, NameIsComparedExactly) {
  EXPECT_EQ(build("doom.zip", ""), crlf({
      "Download statistics for     doom.zip from 01/07/93",
      "",
      kHeading,
      "01/07/93  10:00   9600  Y   950      Ymodem            JOHN DOE  20        ",
  }));
  // Without a match not even the title and heading are written.
  EXPECT_EQ(build("Doom.zip", ""), "");
  // The name sought is padded, not trimmed: a blank after it matches nothing.
  EXPECT_EQ(build("DOOM.ZIP ", ""), "");
}

// The title right-aligns the name in twelve places: DOOM.ZIP gets four blanks in front, this name
// none.
TEST_F(FileDownloadsTest, TwelveCharacterNameIsUsedAsItIs) {
  EXPECT_EQ(build("ABCDEFGH.ZIP", "30"), crlf({
      "Download statistics for ABCDEFGH.ZIP from 01/10/93",
      "",
      kHeading,
      "01/10/93  13:00  19200  Y  1900      Zmodem            JOHN DOE  SYSOP     ",
  }));
}

// The only QUAKE.ZIP download is of 01/09/93, one day before the period starts.
TEST_F(FileDownloadsTest, NothingInThePeriodLeavesAnEmptyDisplay) {
  EXPECT_EQ(build("QUAKE.ZIP", "01/10/93"), "");
  EXPECT_EQ(build("NOSUCH.ZIP", ""), "");
}

TEST_F(FileDownloadsTest, MissingDownloadFileEndsTheRunBeforeTheDisplayIsCreated) {
  std::filesystem::remove(file("download.tlx"));
  ConsoleCapture console;
  try {
    buildFileDownloadsDisplay("tallix.cfg", "DOOM.ZIP", ReportPeriod{});
    FAIL() << "a missing download.tlx must end the run";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
  }
  EXPECT_FALSE(std::filesystem::exists(file("file.bbs")));
}

TEST_F(FileDownloadsTest, WrittenToStandardOutputWithoutADisplayPath) {
  // Replaces the configuration written by SetUp, leaving the display path empty.
  writeBytes(file("tallix.cfg"), configurationWith(""));
  ConsoleCapture console;
  buildFileDownloadsDisplay("tallix.cfg", "DOOM.ZIP", resolvePeriod("01/05/93", kToday));
  // The progress lines end in LF but the display's in CR LF, hence alikeLineEnds on the expected
  // text.
  EXPECT_EQ(console.output(),
            test::alikeLineEnds("preparing specific filename display...\nreading downloads...\n" + kDoomFromJanuary5));
}

#ifdef TALLIX_PROGRAM
// The option's name is raised to capitals: doom.zip lists the DOOM.ZIP records and not the
// lower-case one of 01/07/93.
TEST_F(FileDownloadsTest, CommandLineOptionF) {
  const auto result = test::runProgram(TALLIX_PROGRAM, {"-f-doom.zip-01/05/93"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("file.bbs")), kDoomFromJanuary5);
}

TEST_F(FileDownloadsTest, MenuChoiceFKeepsTheCaseTyped) {
  // The inputs are the choice, the name, an empty period for the whole database, and X to leave
  // the menu.
  const auto result = test::runProgram(TALLIX_PROGRAM, {}, dir(), "F\ndoom.zip\n\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("Enter the name of the file to check..."), std::string::npos);
  EXPECT_EQ(readBytes(file("file.bbs")), crlf({
      "Download statistics for     doom.zip from 01/07/93",
      "",
      kHeading,
      "01/07/93  10:00   9600  Y   950      Ymodem            JOHN DOE  20        ",
  }));
}

TEST_F(FileDownloadsTest, MenuChoiceFWithoutANameRunsNothing) {
  // The input holds no line for a period, since an empty name already ends the choice.
  const auto result = test::runProgram(TALLIX_PROGRAM, {}, dir(), "f\n\nX\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_FALSE(std::filesystem::exists(file("file.bbs")));
}
#endif

}  // namespace
}  // namespace tallix
