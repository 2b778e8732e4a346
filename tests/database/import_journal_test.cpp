#include "database/import_journal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "database/board_id.h"
#include "database/database_lock.h"
#include "support/instant_pauses.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::readBytes;
using test::writeBytes;

using Files = std::map<std::string, std::string>;

const char* const kNames[] = {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"};

Configuration boardIn(const std::string& dataPath) {
  Configuration configuration;
  configuration.dataPath = dataPath;
  for (DatabaseFileKind file : kAllDatabaseFiles) databasePath(configuration, file) = dataPath + databaseFileName(file);
  return configuration;
}

// A data folder "data\" with its board id and five database files, and a
// last-line file in the working directory, as an import found them.
class ImportJournalTest : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory(file("data"));
    configuration = boardIn("data\\");
    for (const char* name : kNames) writeBytes(file("data") / name, before(name));
    writeBytes(file("lastline.355"), crlf({"93/01/1514:02"}));
    boardId = boardIdOrNew("data\\");
  }
  static std::string before(const std::string& name) { return crlf({"the records of " + name}); }
  // The journal an import writes before its first append.
  ImportJournal unfinishedNow() {
    ImportJournal journal;
    journal.boardId = boardId;
    UnfinishedImport unfinished{{"ACTIVITY.355", "lastline.355"}, "93/01/1514:02", {}};
    const auto paths = databaseFilePaths(configuration);
    for (std::size_t i = 0; i < kDatabaseFiles; ++i) unfinished.lengths[i] = *fileSize(paths[i]);
    journal.unfinished = unfinished;
    return journal;
  }
  // Half an import: some records, and half of one.
  void appendHalfAnImport() {
    writeBytes(file("data/calls.tlx"), before("calls.tlx") + crlf({"93/01/1609:00 20N00000"}) + "93/01/16");
    writeBytes(file("data/doors.tlx"), before("doors.tlx") + "93/01/1609:05");
  }
  Files database() {
    Files files;
    for (const char* name : kNames) files[name] = readBytes(file("data") / name);
    return files;
  }
  std::string recover(const ImportingLog* importing = nullptr) {
    test::ConsoleCapture console;
    recoverInterruptedImport(configuration, importing);
    return console.localScreen();
  }
  // The refusal of the journal as it stands; fails the test when it is
  // taken.
  RunError refusal() {
    try {
      recover();
    } catch (const RunError& error) {
      return error;
    }
    ADD_FAILURE() << "the journal was taken";
    return {};
  }
  Configuration configuration;
  std::string boardId;
};

TEST_F(ImportJournalTest, WithoutAJournalNothingHappens) {
  appendHalfAnImport();
  EXPECT_EQ(recover(), "");
  EXPECT_NE(readBytes(file("data/calls.tlx")), before("calls.tlx"));
}

TEST_F(ImportJournalTest, AnInterruptedImportIsCutBackAndSaysSo) {
  writeImportJournal("data\\", unfinishedNow());
  appendHalfAnImport();
  const std::string screen = recover();
  for (const char* name : kNames) EXPECT_EQ(readBytes(file("data") / name), before(name)) << name;
  EXPECT_NE(screen.find("calls.tlx cut back from"), std::string::npos) << screen;
  EXPECT_NE(screen.find("doors.tlx cut back from"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("messages.tlx"), std::string::npos) << screen;  // nothing was cut there
  EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
  EXPECT_EQ(readBytes(file("lastline.355")), crlf({"93/01/1514:02"}));
}

TEST_F(ImportJournalTest, AJournalOfAnImportThatWroteNothingIsCleared) {
  writeImportJournal("data\\", unfinishedNow());
  EXPECT_NE(recover(), "");
  EXPECT_EQ(readBytes(file("data/calls.tlx")), before("calls.tlx"));
  EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
}

// The board moved (mv P1 P2) after the crash, and the job runs from another
// folder: its last-line file came along, or there is none there. The
// unfinished import is cut back all the same, as the journal names its log
// and last-line file as the configuration does, relative names relative.
TEST_F(ImportJournalTest, AnUnfinishedImportIsCutBackWhereverTheBoardWasMoved) {
  for (bool lastLineMoved : {true, false}) {
    SCOPED_TRACE(lastLineMoved ? "last-line file moved along" : "no last-line file");
    fs::current_path(dir());
    fs::remove_all(file("elsewhere"));
    fs::create_directories(file("data"));
    for (const char* name : kNames) writeBytes(file("data") / name, before(name));
    configuration = boardIn("data\\");
    writeImportJournal("data\\", unfinishedNow());
    appendHalfAnImport();
    fs::create_directory(file("elsewhere"));
    fs::rename(file("data"), file("elsewhere/moved"));
    if (lastLineMoved) writeBytes(file("elsewhere/lastline.355"), crlf({"93/01/1514:02"}));
    fs::current_path(file("elsewhere"));
    configuration = boardIn("moved/");
    const ImportingLog importing{{"ACTIVITY.355", "lastline.355"}, "lastline.355"};
    recover(&importing);
    for (const char* name : kNames) EXPECT_EQ(readBytes(file("elsewhere/moved") / name), before(name)) << name;
    EXPECT_FALSE(fs::exists(file("elsewhere/moved/tallix.jnl")));
    fs::rename(file("elsewhere/moved"), file("data"));
  }
}

// A committed import left its records whole; only its stamp waits. The
// import of the same log into the same last-line file puts it there when
// the file holds the stamp that import started from, or creates it for a
// log that was new to the board; a file that already holds the committed
// stamp has it stored. A missing one where the import had resumed after a
// stamp is another folder's, and one holding any other stamp is not that
// import's: the stamp waits. Any other job leaves the journal as it is and
// says what does not match.
TEST_F(ImportJournalTest, ACommittedImportIsCompletedOnlyByAnImportOfItsLog) {
  appendHalfAnImport();
  const Files grown = database();
  const std::string leftForItsLog =
      "data\\tallix.jnl: the import of the log ACTIVITY.355 was complete but had not stored its stamp "
      "93/01/1609:00 in its lastline.355; left for the next import of that log\n";
  const std::string leftForItsFolder =
      "data\\tallix.jnl: the import of the log ACTIVITY.355 was complete but had not stored its stamp "
      "93/01/1609:00, and run/lastline.355 is not in this folder; left for an import from the folder of its "
      "last-line file\n";
  const std::string leftForAnotherStamp =
      "data\\tallix.jnl: the import of the log ACTIVITY.355 was complete but had not stored its stamp "
      "93/01/1609:00, and run/lastline.355 holds \"93/02/0100:00\", neither the stamp it started from nor the one "
      "it stored; left for the import whose last-line file holds one of them\n";
  const std::string leftForAnotherLog =
      "data\\tallix.jnl: the import of the log ACTIVITY.355 was complete but had not stored its stamp "
      "93/01/1609:00 in its lastline.355, and this import reads OTHER.355 into lastline.355; left for the next "
      "import of that log\n";
  const std::string leftForTheLogAsWritten =
      "data\\tallix.jnl: the import of the log ACTIVITY.355 was complete but had not stored its stamp "
      "93/01/1609:00 in its lastline.355, and this import reads BBS\\ACTIVITY.355 into lastline.355; left for the "
      "next import of that log\n";
  const struct {
    const char* name;
    const char* logPath;  // of the log being imported; null: not an import
    const char* from;     // the stamp the committed import resumed after
    const char* lastLineBefore;  // null: no last-line file
    const char* lastLineAfter;   // null: the journal stays
    const std::string* said;     // when the journal stays
  } cases[] = {
      {"the same log", "ACTIVITY.355", "93/01/1514:02", "93/01/1514:02", "93/01/1609:00", nullptr},
      {"the same log, new to the board", "ACTIVITY.355", "", nullptr, "93/01/1609:00", nullptr},
      {"the same log, its stamp stored before a crash", "ACTIVITY.355", "93/01/1514:02", "93/01/1609:00",
       "93/01/1609:00", nullptr},
      {"the same log, its last-line file in another folder", "ACTIVITY.355", "93/01/1514:02", nullptr, nullptr,
       &leftForItsFolder},
      {"the same log, another stamp in its last-line file", "ACTIVITY.355", "93/01/1514:02", "93/02/0100:00",
       nullptr, &leftForAnotherStamp},
      {"another log", "OTHER.355", "93/01/1514:02", "93/01/1514:02", nullptr, &leftForAnotherLog},
      {"the same file by another path", "BBS\\ACTIVITY.355", "93/01/1514:02", "93/01/1514:02", nullptr,
       &leftForTheLogAsWritten},
      {"the reorganize job", nullptr, "93/01/1514:02", "93/01/1514:02", nullptr, &leftForItsLog},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportJournal journal{
        boardId, std::nullopt, {{{"ACTIVITY.355", "lastline.355"}, c.from, "93/01/1609:00"}}, std::nullopt};
    writeImportJournal("data\\", journal);
    const std::string journalBytes = readBytes(file("data/tallix.jnl"));
    fs::remove(file("run/lastline.355"));
    fs::create_directories(file("run"));
    if (c.lastLineBefore != nullptr) writeBytes(file("run/lastline.355"), crlf({c.lastLineBefore}));
    const ImportingLog importing{{c.logPath == nullptr ? "" : c.logPath, "lastline.355"}, "run/lastline.355"};
    const std::string screen = recover(c.logPath == nullptr ? nullptr : &importing);
    EXPECT_EQ(test::treeDifference(grown, database()), "");
    if (c.lastLineAfter != nullptr) {
      EXPECT_EQ(readBytes(file("run/lastline.355")), crlf({c.lastLineAfter}));
      EXPECT_FALSE(fs::exists(file("data/tallix.jnl")));
    } else {
      if (c.lastLineBefore != nullptr) EXPECT_EQ(readBytes(file("run/lastline.355")), crlf({c.lastLineBefore}));
      else EXPECT_FALSE(fs::exists(file("run/lastline.355")));
      EXPECT_EQ(readBytes(file("data/tallix.jnl")), journalBytes);
      EXPECT_EQ(screen, *c.said);
    }
  }
}

// When in doubt, nothing is changed: each journal below is refused with
// error 100, naming the journal and what to do, and every file stays as it
// is, the journal too.
TEST_F(ImportJournalTest, AJournalThatProvesNothingIsRefusedAndNothingIsCut) {
  const std::string genuine = journalText(unfinishedNow());
  const auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = genuine;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  ImportJournal ofAnotherBoard = unfinishedNow();
  ofAnotherBoard.boardId = "0123456789abcdef0123456789abcdef";
  ImportJournal tooLong = unfinishedNow();
  tooLong.unfinished->lengths[indexOf(DatabaseFileKind::messages)] += 1000;
  // A length inside a record: the file was changed after the journal was
  // written (a record edited to a shorter one).
  ImportJournal insideARecord = unfinishedNow();
  insideARecord.unfinished->lengths[indexOf(DatabaseFileKind::calls)] += 5;
  appendHalfAnImport();
  const std::string messages = std::to_string(before("messages.tlx").size());
  const struct {
    const char* name;
    std::string text;
    std::string reason;
  } cases[] = {
      {"cut inside its last number", genuine.substr(0, genuine.find("length messages.tlx") + 21),
       "it has no end mark"},
      {"cut before its end mark", genuine.substr(0, genuine.find("end ")), "it has no end mark"},
      {"all lengths zero", edited("length calls.tlx " + std::to_string(before("calls.tlx").size()), "length calls.tlx 0"),
       "its checksum does not match"},
      {"a wrong stamp", edited("93/01/1514:02", "93/01/1514:03"), "its checksum does not match"},
      {"an empty stamp", edited("from 93/01/1514:02", "from"), "its checksum does not match"},
      {"a NUL stamp", edited("93/01/1514:02", std::string(13, '\0')), "its checksum does not match"},
      {"another board's", journalText(ofAnotherBoard), "it is the journal of another board"},
      {"a file shorter than recorded", journalText(tooLong),
       "data\\messages.tlx holds " + messages + " bytes, fewer than the " +
           std::to_string(before("messages.tlx").size() + 1000) + " bytes recorded"},
      {"a length inside a record", journalText(insideARecord), "recorded for data\\calls.tlx end inside a line"},
      {"not a journal", crlf({"something else"}), "it has no end mark"},
  };
  const Files grown = database();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file("data/tallix.jnl"), c.text);
    const RunError error = refusal();
    EXPECT_EQ(error.code, kDiskReadError);
    EXPECT_EQ(error.message.rfind("cannot use the import journal data\\tallix.jnl: ", 0), 0u) << error.message;
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("nothing was changed: remove the journal if it is not this board's"),
              std::string::npos)
        << error.message;
    EXPECT_EQ(test::treeDifference(grown, database()), "");
    EXPECT_EQ(readBytes(file("data/tallix.jnl")), c.text);
  }
}

// The import of the same log finds its last-line file moved on past the
// stamp the unfinished import started from: the journal is older than the
// last import (brought back with a backup), and cutting to its lengths
// would take the later imports away.
TEST_F(ImportJournalTest, AnImportOfTheSameLogRefusesAJournalOlderThanItsLastLineFile) {
  writeImportJournal("data\\", unfinishedNow());
  appendHalfAnImport();
  const Files grown = database();
  const ImportingLog importing{{"ACTIVITY.355", "lastline.355"}, "lastline.355"};
  writeBytes(file("lastline.355"), crlf({"93/02/0100:00"}));
  try {
    recover(&importing);
    ADD_FAILURE() << "the journal was taken";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kDiskReadError);
    EXPECT_NE(error.message.find("it records an import of the log ACTIVITY.355 (lastline.355) that started after "
                                 "the stamp "
                                 "\"93/01/1514:02\", but lastline.355 holds \"93/02/0100:00\""),
              std::string::npos)
        << error.message;
  }
  EXPECT_EQ(test::treeDifference(grown, database()), "");
  // The import of another log cannot tell, and cuts back as any job does.
  const ImportingLog another{{"OTHER.355", "lastline.355"}, "lastline.355"};
  recover(&another);
  for (const char* name : kNames) EXPECT_EQ(readBytes(file("data") / name), before(name)) << name;
}

// A journal cut at any byte has lost its end mark, or the sum no longer
// fits.
TEST_F(ImportJournalTest, AJournalCutAnywhereIsRefused) {
  ImportJournal importing = unfinishedNow();
  importing.committed.push_back({{"OTHER.355", "lastline.355"}, "92/02/0100:00", "92/03/0112:00"});
  ImportJournal reorganizing{boardId, std::nullopt, importing.committed, CommittedReorganize{{10, 20, 0, 40, 50}}};
  reorganizing.reorganize->newLengths[2].reset();
  for (const ImportJournal& journal : {importing, reorganizing}) {
    const std::string text = journalText(journal);
    for (std::size_t size = 0; size < text.size(); ++size) {
      std::string problem;
      EXPECT_FALSE(parseJournalText(text.substr(0, size), problem).has_value()) << "cut to " << size << " bytes";
      EXPECT_FALSE(problem.empty());
    }
    std::string problem;
    EXPECT_TRUE(parseJournalText(text, problem).has_value()) << problem;
  }
}

// CRC-32 as zip computes it, in eight lowercase hex digits: the journal's
// end mark, for a journal written here by hand.
std::string crc32Of(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc ^ 0xFFFFFFFFu);
  return text;
}

// A journal that tallix 1.0.0 left (a crash before the upgrade) named each
// log by the stamp of its first call too, and its unfinished import named
// no last-line file: it is read, the stamp passed over.
TEST_F(ImportJournalTest, AJournalOfTheFirstReleaseIsRead) {
  const std::string body = crlf({"tallix import journal", "board " + boardId, "unfinished import",
                                 "log 93/01/0109:00", "path ACTIVITY.355", "from 93/01/1514:02",
                                 "length download.tlx 1", "length upload.tlx 2", "length doors.tlx 3",
                                 "length calls.tlx 4", "length messages.tlx 5", "committed import", "log",
                                 "path OTHER.355", "lastline lastline.355", "from", "stamp 92/03/0112:00"});
  std::string problem;
  const std::optional<ImportJournal> parsed = parseJournalText(body + "end " + crc32Of(body) + "\r\n", problem);
  ASSERT_TRUE(parsed.has_value()) << problem;
  ASSERT_TRUE(parsed->unfinished.has_value());
  EXPECT_EQ(parsed->unfinished->log, (LogOfImport{"ACTIVITY.355", ""}));
  EXPECT_EQ(parsed->unfinished->lengths, (std::array<std::uint64_t, kDatabaseFiles>{1, 2, 3, 4, 5}));
  ASSERT_EQ(parsed->committed.size(), 1u);
  EXPECT_EQ(parsed->committed[0].log, (LogOfImport{"OTHER.355", "lastline.355"}));
  EXPECT_EQ(parsed->committed[0].oldStamp, "");
  EXPECT_EQ(parsed->committed[0].stamp, "92/03/0112:00");
}

TEST_F(ImportJournalTest, EveryValueComesBackOutOfTheText) {
  // Stamps are whatever the log's connect lines hold, blanks and NULs
  // included; an empty one stands for a log never imported.
  ImportJournal journal{boardId,
                        UnfinishedImport{{"C:\\BBS\\ACTIVITY.355", "lastline.355"}, std::string("93/01/15\0\04:02", 13), {1, 2, 3, 4, 5}},
                        {{{"log path with blanks", "lastline.LOG"}, "", ""},
                         {{"", "lastline."}, "94/01/1500:00", "94/02/0200:00"}},
                        std::nullopt};
  std::string problem;
  const std::optional<ImportJournal> parsed = parseJournalText(journalText(journal), problem);
  ASSERT_TRUE(parsed.has_value()) << problem;
  EXPECT_EQ(parsed->boardId, journal.boardId);
  ASSERT_TRUE(parsed->unfinished.has_value());
  EXPECT_EQ(parsed->unfinished->log, journal.unfinished->log);
  EXPECT_EQ(parsed->unfinished->oldStamp, journal.unfinished->oldStamp);
  EXPECT_EQ(parsed->unfinished->lengths, journal.unfinished->lengths);
  ASSERT_EQ(parsed->committed.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(parsed->committed[i].log, journal.committed[i].log);
    EXPECT_EQ(parsed->committed[i].oldStamp, journal.committed[i].oldStamp);
    EXPECT_EQ(parsed->committed[i].stamp, journal.committed[i].stamp);
  }
  EXPECT_FALSE(parsed->reorganize.has_value());
  // A committed reorganize, with the committed imports it carried.
  journal.unfinished.reset();
  journal.reorganize = CommittedReorganize{{0, std::nullopt, 300, std::uint64_t{1} << 40, 5}};
  const std::optional<ImportJournal> reorganized = parseJournalText(journalText(journal), problem);
  ASSERT_TRUE(reorganized.has_value()) << problem;
  ASSERT_TRUE(reorganized->reorganize.has_value());
  EXPECT_EQ(reorganized->reorganize->newLengths, journal.reorganize->newLengths);
  EXPECT_EQ(reorganized->committed.size(), 2u);
}

// The board was copied elsewhere without its id, or the id was removed: a
// journal found there cannot be known as this board's.
TEST_F(ImportJournalTest, ABoardWithoutItsIdRefusesAJournal) {
  writeImportJournal("data\\", unfinishedNow());
  appendHalfAnImport();
  fs::remove(file("data/tallix.id"));
  const Files grown = database();
  const RunError error = refusal();
  EXPECT_NE(error.message.find("this board has no id (tallix.id beside it)"), std::string::npos) << error.message;
  EXPECT_EQ(test::treeDifference(grown, database()), "");
}

#ifndef _WIN32
// POSIX only: symbolic links.
TEST_F(ImportJournalTest, ALinkAtTheJournalIsRefusedDanglingOrNot) {
  const std::string genuine = journalText(unfinishedNow());
  writeBytes(file("victim.txt"), genuine);
  appendHalfAnImport();
  const Files grown = database();
  for (const char* target : {"victim.txt", "nowhere.txt"}) {
    SCOPED_TRACE(target);
    fs::remove(file("data/tallix.jnl"));
    fs::create_symlink(file(target), file("data/tallix.jnl"));
    const RunError error = refusal();
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_EQ(error.message,
              "cannot read the import journal data\\tallix.jnl: a symbolic link stands at its name, and tallix "
              "never follows one there: remove the link");
    EXPECT_EQ(test::treeDifference(grown, database()), "");
    // Nor is one written through a link.
    EXPECT_THROW(writeImportJournal("data\\", unfinishedNow()), RunError);
    EXPECT_TRUE(fs::is_symlink(file("data/tallix.jnl")));
  }
  EXPECT_FALSE(fs::exists(file("nowhere.txt")));
  EXPECT_EQ(readBytes(file("victim.txt")), genuine);
}
#endif

TEST_F(ImportJournalTest, ASecondWriterWaitsItsTimeThenStaysOut) {
  const FileLock held = lockDatabase(configuration);
  test::InstantPauses pauses;
  try {
    lockDatabase(configuration);
    FAIL() << "two writers of one database";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_EQ(error.message,
              "cannot lock data\\tallix.lck: waited 30 seconds for the import, reorganize, report, callview or "
              "dlsort that has the database in use");
  }
  EXPECT_EQ(pauses.paused, kDatabaseLockWait);
  EXPECT_TRUE(fs::exists(file("data/tallix.lck")));
}

}  // namespace
}  // namespace tallix
