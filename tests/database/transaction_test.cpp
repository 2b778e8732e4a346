#include "database/transaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "database/board_id.h"
#include "database/import_journal.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::readBytes;
using test::writeBytes;

using Files = std::map<std::string, std::string>;

const char* const kNames[] = {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"};
const std::string kOldStamp = "93/01/1514:02";
const std::string kNewStamp = "93/01/1609:00";

// A board in "data\" whose five files hold a line each, and the last-line
// file of its import in the working directory.
class TransactionTest : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory(file("data"));
    configuration.dataPath = "data\\";
    for (DatabaseFileKind kind : kAllDatabaseFiles)
      databasePath(configuration, kind) = configuration.dataPath + databaseFileName(kind);
    for (const char* name : kNames) writeBytes(file("data") / name, before(name));
    writeStampFile("lastline.355", kOldStamp);
  }
  static std::string before(const std::string& name) { return crlf({"the records of " + name}); }
  static Files filesBefore() {
    Files files;
    for (const char* name : kNames) files[name] = before(name);
    return files;
  }
  // The files once appendACall's records are committed.
  static Files filesWithACall() {
    Files files = filesBefore();
    files["calls.tlx"] += crlf({"a call"});
    files["download.tlx"] += crlf({"a download"});
    return files;
  }
  Files database() const {
    Files files;
    for (const char* name : kNames) files[name] = readBytes(file("data") / name);
    return files;
  }
  // The journal as a crash now would leave it.
  std::optional<ImportJournal> journal() const {
    return readImportJournal(configuration.dataPath, databaseFilePaths(configuration));
  }
  // An import that has appended one call and one download.
  void appendACall(Transaction& transaction) const {
    transaction.beginAppending(readStampFile("lastline.355"));
    transaction.appender(DatabaseFileKind::calls).writeLine("a call");
    transaction.appender(DatabaseFileKind::downloads).writeLine("a download");
  }
  Configuration configuration;
  const ImportingLog importing{{"ACTIVITY.355", "lastline.355"}, "lastline.355"};
};

TEST_F(TransactionTest, AnImportIsCommittedWithItsStampAndTheJournalGoes) {
  {
    Transaction transaction(configuration, &importing);
    appendACall(transaction);
    // Until the commit, a crash would cut each file back to its length
    // before the import.
    const std::optional<ImportJournal> open = journal();
    ASSERT_TRUE(open && open->unfinished);
    EXPECT_EQ(open->unfinished->oldStamp, kOldStamp);
    for (DatabaseFileKind kind : kAllDatabaseFiles)
      EXPECT_EQ(open->unfinished->lengths[indexOf(kind)], before(databaseFileName(kind)).size())
          << databaseFileName(kind);
    transaction.commit(kNewStamp);
  }
  EXPECT_EQ(database(), filesWithACall());
  EXPECT_EQ(readStampFile("lastline.355"), kNewStamp);
  EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
}

// Whichever way an import ends before its commit, its records go and the
// journal is as it was: with a committed import of another log that waits,
// that one stays.
TEST_F(TransactionTest, AnImportNotCommittedIsRolledBack) {
  const CommittedImport otherLog{{"ACTIVITY.255", "lastline.255"}, "93/01/0100:00", "93/01/0200:00"};
  for (const bool anotherLogWaits : {false, true}) {
    for (const bool explicitly : {false, true}) {
      SCOPED_TRACE(std::string(anotherLogWaits ? "another log waits" : "no other log") +
                   (explicitly ? ", rolled back with the error" : ", dropped"));
      for (const char* name : kNames) writeBytes(file("data") / name, before(name));
      fs::remove(file("data/tallix.jnl"));
      if (anotherLogWaits) writeImportJournal("data\\", ImportJournal{boardIdOrNew("data\\"), {}, {otherLog}, {}});
      {
        Transaction transaction(configuration, &importing);
        appendACall(transaction);
        if (explicitly) {
          RunError error{5, "the log cannot be read", "", false};
          transaction.rollBack(&error);
          EXPECT_EQ(error.message, "the log cannot be read");  // nothing was left undone
        }
      }
      EXPECT_EQ(database(), filesBefore());
      EXPECT_EQ(readStampFile("lastline.355"), kOldStamp);
      const std::optional<ImportJournal> left = journal();
      EXPECT_EQ(left.has_value(), anotherLogWaits);
      if (left) {
        EXPECT_FALSE(left->unfinished);
        ASSERT_EQ(left->committed.size(), 1u);
        EXPECT_EQ(left->committed[0].stamp, otherLog.stamp);
      }
    }
  }
}

// The last call's records taken back (a call still in progress): the files
// end where they stood before it, and the commit stores the stamp before it.
TEST_F(TransactionTest, WhatIsTakenBackIsNotCommitted) {
  {
    Transaction transaction(configuration, &importing);
    appendACall(transaction);
    const DatabaseLengths mark = transaction.lengths();
    transaction.appender(DatabaseFileKind::calls).writeLine("a call in progress");
    transaction.appender(DatabaseFileKind::messages).writeLine("its message");
    transaction.takeBack(mark);
    transaction.commit(kNewStamp);
  }
  EXPECT_EQ(database(), filesWithACall());
  EXPECT_EQ(readStampFile("lastline.355"), kNewStamp);
}

// The last-line file cannot take the stamp (a folder stands at its
// temporary's name): the commit is undone before the records are cut, so
// no journal ever calls records complete that are gone, and the error says
// nothing more.
TEST_F(TransactionTest, AStampThatCannotBeStoredUndoesTheCommit) {
  fs::create_directory(file("lastline.355.new"));
  std::optional<RunError> failure;
  {
    Transaction transaction(configuration, &importing);
    appendACall(transaction);
    try {
      transaction.commit(kNewStamp);
    } catch (RunError& error) {
      transaction.rollBack(&error);
      failure = error;
    }
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message.find("the import is complete"), std::string::npos) << failure->message;
  EXPECT_EQ(database(), filesBefore());
  EXPECT_EQ(readStampFile("lastline.355"), kOldStamp);
  EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
}

// A reorganize replaces the files it was given new copies of, all at the
// commit; the others stay. Dropped before its commit, it leaves every file
// as it was and no copy.
TEST_F(TransactionTest, AReorganizeReplacesItsFilesAtTheCommitOnly) {
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "dropped");
    for (const char* name : kNames) writeBytes(file("data") / name, before(name));
    {
      Transaction transaction(configuration, nullptr);
      transaction.replace(DatabaseFileKind::calls).writeLine("calls kept");
      transaction.replace(DatabaseFileKind::doors).writeLine("doors kept");
      EXPECT_EQ(database(), filesBefore());
      if (committed) transaction.commit();
    }
    Files expected = filesBefore();
    if (committed) {
      expected["calls.tlx"] = crlf({"calls kept"});
      expected["doors.tlx"] = crlf({"doors kept"});
    }
    EXPECT_EQ(database(), expected);
    EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
    for (const char* copy : {"calls.tl1", "doors.tl1"}) EXPECT_FALSE(fs::exists(file("data") / copy)) << copy;
  }
}

}  // namespace
}  // namespace tallix
