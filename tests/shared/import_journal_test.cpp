/*
 * Checks that a half-done import can be undone from the journal written before its first append.
 * The fixture lays out five small database files and a last-line file; a test records the lengths,
 * grows some files past them, and runs the recovery. The outcome turns on the stamp: while the
 * last-line file still holds the journal's old stamp the files are cut back, and once it has moved
 * the new records stay. The journal has to be written before the files grow, or it would record
 * the grown lengths.
 */
#include "shared/import_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::readBytes;
using test::writeBytes;

// A data folder "data\" with five database files, and a last-line file in
// the working directory, as an import left them.
class ImportJournalTest : public test::ScratchDirTest {
 protected:
  // The configured paths are relative and written with backslashes, while file() names the same
  // files for the host, so the tests also lean on the one being mapped to the other.
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory(file("data"));
    configuration.dataPath = "data\\";
    configuration.callsPath = "data\\calls.tlx";
    configuration.messagesPath = "data\\messages.tlx";
    configuration.downloadPath = "data\\download.tlx";
    configuration.uploadPath = "data\\upload.tlx";
    configuration.doorsPath = "data\\doors.tlx";
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      writeBytes(file("data") / name, before(name));
    writeBytes(file("lastline.355"), crlf({"93/01/1514:02"}));
  }
  // The text differs from file to file, so a length or a cut applied to the wrong file shows up in
  // the comparison.
  static std::string before(const std::string& name) { return crlf({"the records of " + name}); }
  // The journal an import writes before its first append.
  void journalNow(const std::string& stamp) {
    ImportJournal journal;
    journal.lastLineFile = absoluteHostPath("lastline.355");
    journal.oldStamp = stamp;
    const auto paths = databaseFilePaths(configuration);
    // Lengths are kept by position, in the order of databaseFilePaths. The dereference needs every
    // file to exist, which SetUp has seen to.
    for (std::size_t i = 0; i < kDatabaseFiles; ++i) journal.lengths[i] = *fileSize(paths[i]);
    writeImportJournal(configuration, journal);
  }
  // Half an import: some records, and half of one.
  void appendHalfAnImport() {
    // The old text is repeated in front because the whole file is written anew. The last piece has
    // no line end, so it stands for a record torn in the middle.
    writeBytes(file("data/calls.tlx"), before("calls.tlx") + crlf({"93/01/1609:00 20N00000"}) + "93/01/16");
    writeBytes(file("data/doors.tlx"), before("doors.tlx") + "93/01/1609:05");
  }
  std::string recover() {
    test::ConsoleCapture console;
    recoverInterruptedImport(configuration);
    return console.localScreen();
  }
  Configuration configuration;
};

TEST_F(ImportJournalTest, WithoutAJournalNothingHappens) {
  appendHalfAnImport();
  EXPECT_EQ(recover(), "");
  EXPECT_NE(readBytes(file("data/calls.tlx")), before("calls.tlx"));
}

TEST_F(ImportJournalTest, AnInterruptedImportIsCutBackAndSaysSo) {
  journalNow("93/01/1514:02");
  appendHalfAnImport();
  const std::string screen = recover();
  for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
    EXPECT_EQ(readBytes(file("data") / name), before(name)) << name;
  EXPECT_NE(screen.find("calls.tlx"), std::string::npos) << screen;
  EXPECT_NE(screen.find("doors.tlx"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("messages.tlx"), std::string::npos) << screen;  // nothing was cut there
  EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
  EXPECT_EQ(readBytes(file("lastline.355")), crlf({"93/01/1514:02"}));
}

TEST_F(ImportJournalTest, AJournalOfAnImportThatWroteNothingIsRemoved) {
  journalNow("93/01/1514:02");
  // Every length already matches, so there is nothing to cut, yet the user is still told.
  EXPECT_NE(recover(), "");
  EXPECT_EQ(readBytes(file("data/calls.tlx")), before("calls.tlx"));
  EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
}

TEST_F(ImportJournalTest, AStampThatMovedMeansTheImportWasComplete) {
  // Killed after the new stamp was in place but before the journal went:
  // every record is there and must stay.
  journalNow("93/01/1514:02");
  appendHalfAnImport();
  const std::string grown = readBytes(file("data/calls.tlx"));
  // This stamp differs from the 93/01/1514:02 in the journal, which is what marks the import as
  // complete.
  writeBytes(file("lastline.355"), crlf({"93/01/1609:00"}));
  EXPECT_NE(recover(), "");
  EXPECT_EQ(readBytes(file("data/calls.tlx")), grown);
  EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
}

TEST_F(ImportJournalTest, AJournalFoundFromAnotherFolderStillApplies) {
  journalNow("93/01/1514:02");
  appendHalfAnImport();
  // The reorganize job may be started from anywhere; the journal names the
  // last-line file by its absolute path.
  fs::create_directory(file("elsewhere"));
  // From here a relative lastline.355 would be looked for in "elsewhere", where there is none.
  fs::current_path(file("elsewhere"));
  configuration.dataPath = "../data/";
  configuration.callsPath = "../data/calls.tlx";
  configuration.messagesPath = "../data/messages.tlx";
  configuration.downloadPath = "../data/download.tlx";
  configuration.uploadPath = "../data/upload.tlx";
  configuration.doorsPath = "../data/doors.tlx";
  recover();
  EXPECT_EQ(readBytes(file("data/calls.tlx")), before("calls.tlx"));
  EXPECT_EQ(readBytes(file("data/doors.tlx")), before("doors.tlx"));
}

TEST_F(ImportJournalTest, AJournalThatCannotBeReadStopsTheJob) {
  appendHalfAnImport();
  const std::string grown = readBytes(file("data/calls.tlx"));
  // In turn: an empty file, a wrong first line, a third length that is no number, and two lengths
  // where five are due.
  const std::string cases[] = {
      "",
      crlf({"something else"}),
      crlf({"tallix import journal", "93/01/1514:02", "/x/lastline.355", "1", "2", "three", "4", "5"}),
      crlf({"tallix import journal", "93/01/1514:02", "/x/lastline.355", "1", "2"}),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    writeBytes(file("data/tallix.jnl"), text);
    try {
      recover();
      // FAIL returns from the test, so the remaining cases are not tried.
      FAIL() << "an unreadable journal was passed over";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kDiskReadError);
      EXPECT_NE(error.message.find("tallix.jnl"), std::string::npos) << error.message;
    }
    // A refused journal must leave both the data and itself untouched.
    EXPECT_EQ(readBytes(file("data/calls.tlx")), grown);
    EXPECT_TRUE(fs::exists(file("data/tallix.jnl")));
  }
}

TEST_F(ImportJournalTest, TheDatabaseLockKeepsASecondWriterOut) {
  // The lock needs a name to last: an unnamed result would be destroyed at the end of this
  // statement, before the second attempt.
  const FileLock held = lockDatabase(configuration);
  try {
    lockDatabase(configuration);
    FAIL() << "two writers of one database";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_NE(error.message.find("in use"), std::string::npos) << error.message;
  }
  EXPECT_TRUE(fs::exists(file("data/tallix.lck")));
}

}  // namespace
}  // namespace tallix
