#include "import/log_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "import/golden_355.h"
#include "import/import_fixture.h"
#include "platform/host.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "database/board_id.h"
#include "database/database_lock.h"
#include "database/import_journal.h"
#include "support/generated_board.h"
#include "support/instant_pauses.h"
#ifndef _WIN32  // a full disk is made with a POSIX file size limit
#include "support/file_size_limit.h"
#endif

namespace tallix {
namespace {

using test::crlf;
using test::readBytes;
using test::writeBytes;
using test::kLog355;
using test::kOldCall;
using test::kCalls355;
using test::kDownloads355;
using test::kUploads355;
using test::kMessages355;
using test::kDoors355;

class LogImportTest : public test::ImportTest {
 protected:
  std::string runImport(const std::string& version = "") {
    test::ConsoleCapture console;
    runLogImport("tallix.cfg", version);
    return console.output();
  }
  void expectDatabase(const std::string& calls, const std::string& messages, const std::string& downloads,
                      const std::string& uploads, const std::string& doors) {
    EXPECT_EQ(database("calls.tlx"), calls);
    EXPECT_EQ(database("messages.tlx"), messages);
    EXPECT_EQ(database("download.tlx"), downloads);
    EXPECT_EQ(database("upload.tlx"), uploads);
    EXPECT_EQ(database("doors.tlx"), doors);
  }
};

TEST_F(LogImportTest, Imports355LogIntoTheFiveFiles) {
  writeLog(kLog355);
  writeBytes(file("data/calls.tlx"), crlf({kOldCall}));

  EXPECT_EQ(runImport(),
            "initializing....reading datafiles....closing....\n"
            "imported 4 calls: 4 downloads, 1 upload, 2 messages, 4 door runs; passed over 0 calls imported "
            "before; last call 01/16/93 08:00\n");

  expectDatabase(kCalls355, kMessages355, kDownloads355, kUploads355, kDoors355);
  EXPECT_EQ(lastLine(), crlf({"93/01/1608:00"}));
  EXPECT_FALSE(std::filesystem::exists(file("lastline.LOG.new")));
}

TEST_F(LogImportTest, ResumesAfterTheLastCallImported) {
  writeLog(kLog355);
  writeBytes(file("data/calls.tlx"), crlf({kOldCall}));
  runImport();

  // Unchanged log: nothing is added and the stamp stays.
  runImport();
  expectDatabase(kCalls355, kMessages355, kDownloads355, kUploads355, kDoors355);
  EXPECT_EQ(lastLine(), crlf({"93/01/1608:00"}));

  // The sysop's call had no separator; the log grows after it, and only the
  // new call is imported.
  appendLog({
      "09:00 John Smith [10] at 2400 bps on 01/16/93",
      "09:05 message left in 3 - to Sysop",
      "09:20 Time Logged: 20 with caller logging off NORMALLY",
      "----------",
  });
  runImport();
  expectDatabase(kCalls355 + crlf({"93/01/16" "09:00" " 20" "N" "00000" "          John Smith" "10        "}),
                 kMessages355 + crlf({"93/01/16" "09:00" "   3" "          John Smith" "10        "}),
                 kDownloads355, kUploads355, kDoors355);
  EXPECT_EQ(lastLine(), crlf({"93/01/1609:00"}));
}

TEST_F(LogImportTest, OnlyCallsNewerThanTheStoredStampAreImported) {
  writeLog(kLog355);
  writeBytes(file("lastline.LOG"), crlf({"93/01/1512:00"}));
  runImport();
  EXPECT_EQ(database("calls.tlx"),
            crlf({"93/01/15" "23:50" "999" "E" "00000" "           Night Owl" "30        ",
                  "93/01/16" "08:00" "  0" "A" "00001" "               Sysop" "255       "}));
  EXPECT_EQ(database("upload.tlx"), "");
  EXPECT_EQ(database("messages.tlx"), "");
  EXPECT_EQ(lastLine(), crlf({"93/01/1608:00"}));
}

TEST_F(LogImportTest, Imports255Log) {
  writeLog({
      "10:45 John Smith [10] at 2400 baud on 01/15/93",
      "10:45 [GAME.ZIP] UPLOADED Zmodem in 45 seconds",
      "10:46 MNP:YES",
      "10:47 [DOOM.ZIP] downloaded from area [3] using Ymodem",
      "10:48 CPS: 232.50 bytes 123456",
      "10:49 message left in \"12\" - to All",
      "10:50 DOOR (C:\\BBS\\DOOR3.BAT) at 10:50",
      "11:05 returned from door at 11:05",
      "11:06 Time Logged: 21 with caller logging off NORMALLY",
      "----------",
      // The line after a download is its rate line, even when it is the
      // separator: then the rate is empty and the block ends there.
      "12:00 Mary Jones [20] at 9600 baud on 01/15/93",
      "12:01 [LAST.ZIP] downloaded from area [12] using Zmodem",
      "----------",
      "12:30 Peter Pan [5] at 1200 baud on 01/15/93",
      "12:31 Time Logged: 3 with caller logging off NORMALLY",
  });
  runImport("255");
  expectDatabase(
      crlf({
          "93/01/15" "10:45" " 21" "N" "00000" "          John Smith" "10        ",
          "93/01/15" "12:00" "  0" "A" "00000" "          Mary Jones" "20        ",
          "93/01/15" "12:30" "  3" "N" "00000" "           Peter Pan" "5         ",
      }),
      crlf({"93/01/15" "10:45" "  12" "          John Smith" "10        "}),
      crlf({
          "93/01/15" "10:45" " 2400" "Y" " 232" "    DOOM.ZIP" "    Ymodem" "  3" "          John Smith" "10        ",
          "93/01/15" "12:00" " 9600" " " "    " "    LAST.ZIP" "    Zmodem" " 12" "          Mary Jones" "20        ",
      }),
      crlf({"93/01/15" "10:45" " 2400" " " "    GAME.ZIP" "    Zmodem" "  1" "          John Smith" "10        "}),
      crlf({"93/01/15" "10:50" "15" "  3" "          John Smith" "10        "}));
  EXPECT_EQ(lastLine(), crlf({"93/01/1512:30"}));
}

// A log that holds calls of both formats is read in the one asked for.
TEST_F(LogImportTest, A355CallInA255LogKeepsOnlyWhatTheOldKeysFind) {
  writeLog({
      "10:40 Mary Jones [20] at 9600 baud on 01/15/93",
      "----------",
      "10:45 John Smith [10] at 2400 bps on 01/15/93",
      "10:48 message left in 12 - to All",
      "11:06 Time Logged: 21 with caller logging off NORMALLY",
      "----------",
  });
  runImport("255");
  // No quoted area: the area is cut from column 1, and the call is still
  // recorded.
  EXPECT_EQ(database("calls.tlx"), crlf({"93/01/15" "10:40" "  0" "A" "00000" "          Mary Jones" "20        ",
                                         "93/01/15" "10:45" " 21" "N" "00000" "          John Smith" "10        "}));
  EXPECT_EQ(database("messages.tlx"), crlf({"93/01/15" "10:45" "10:4" "          John Smith" "10        "}));
}

// A log whose calls to import are all of the other format would be cut at
// the wrong keys, and its stamp would move past them: the import is refused
// before its commit, with nothing appended and no stamp stored. Calls
// passed over, local logons, a log of both formats and an empty log are
// never refused.
TEST_F(LogImportTest, ALogOfTheOtherFormatIsRefused) {
  const std::string refused255 =
      "bbs\\ACTIVITY.LOG is a 2.55 log (its connect lines read \" at 14400 baud on\"); give -r-255";
  const std::string refused355 =
      "bbs\\ACTIVITY.LOG is a 3.55 log (its connect lines read \" at 2400 bps on\"); give -r or -r-355";
  struct Case {
    const char* name;
    std::vector<std::string> log;
    std::string version;
    std::string stampBefore;  // the last-line file's line, none when empty
    std::string refusal;      // none when the import is taken
  };
  const Case cases[] = {
      {"a 2.55 log read as 3.55",
       {"09:15 BOB JONES [20] at 14400 baud on 12/21/26", "09:20 [T.ZIP] downloaded from area [3] using Ymodem",
        "09:22 CPS: 1650.3 transfer ok", "----------", "17:02 JOHN DOE [10] at 2400 baud on 12/21/26", "----------"},
       "", "", refused255},
      {"a 3.55 log read as 2.55",
       {"14:02 JOHN DOE [10] connected at 2400 bps on 12/01/26", "14:03 Fast Login", "----------"},
       "255", "", refused355},
      // The speed's " at " is quoted, not one in the caller's name.
      {"a caller at home",
       {"10:45 Bob at home [10] at 14400 baud on 01/15/93", "----------"}, "355", "", refused255},
      // Local logons count for neither.
      {"local logons beside 2.55 calls",
       {"08:00 SYSOP [255] logged on locally 01/15/93", "----------", "10:45 Ann Lee [10] at 14400 baud on 01/15/93",
        "----------"},
       "", "", refused255},
      {"local logons only", {"08:00 SYSOP [255] logged on locally 01/15/93", "----------"}, "255", "", ""},
      {"both formats",
       {"10:45 Ann Lee [10] at 14400 baud on 01/15/93", "----------", "11:45 Bob Lee [10] at 2400 bps on 01/15/93",
        "----------"},
       "255", "", ""},
      {"an empty log", {}, "255", "", ""},
      // Calls imported before are not taken, whatever their format.
      {"nothing to import",
       {"10:45 Ann Lee [10] at 14400 baud on 01/15/93", "----------"}, "", "93/01/1510:45", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(file("data"));
    std::filesystem::create_directories(file("data"));
    std::filesystem::remove(file("lastline.LOG"));
    writeLog(c.log);
    if (!c.stampBefore.empty()) writeBytes(file("lastline.LOG"), crlf({c.stampBefore}));
    const std::string lastLineBefore = c.stampBefore.empty() ? "" : crlf({c.stampBefore});
    try {
      runImport(c.version);
      EXPECT_EQ(c.refusal, "") << "taken";
    } catch (const RunError& error) {
      EXPECT_TRUE(error.usage);
      EXPECT_EQ(error.message, c.refusal);
      for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
        EXPECT_EQ(database(name), "") << name;
      EXPECT_EQ(std::filesystem::exists(file("lastline.LOG")), !c.stampBefore.empty());
      if (!c.stampBefore.empty()) {
        EXPECT_EQ(lastLine(), lastLineBefore);
      }
      EXPECT_FALSE(std::filesystem::exists(file("data/tallix.jnl")));
    }
  }
}

TEST_F(LogImportTest, The255RateLineIsNotAnEventLine) {
  // A download's next line is its rate line, whatever it holds: here a
  // second download, which is not recorded and gives the first one's rate.
  writeLog({
      "10:45 John Smith [10] at 2400 baud on 01/15/93",
      "10:47 [A.ZIP] downloaded from area [3] using Ymodem",
      "10:48 [B.ZIP] downloaded from area [4] using Zmodem",
      "10:49 CPS: 100.0",
      "10:50 [C.ZIP] downloaded from area [5] using Xmodem",
      "10:51 Fast Login",
      "----------",
  });
  runImport("255");
  EXPECT_EQ(database("download.tlx"),
            crlf({
                "93/01/15" "10:45" " 2400" " " "8 [B" "       A.ZIP" "    Ymodem" "  3" "          John Smith" "10        ",
                "93/01/15" "10:45" " 2400" " " "    " "       C.ZIP" "    Xmodem" "  5" "          John Smith" "10        ",
            }));
  EXPECT_EQ(database("calls.tlx"), crlf({"93/01/15" "10:45" "  0" "A" "00000" "          John Smith" "10        "}));
}

// --- lines that look like connect lines, and logs imported twice ---------

TEST_F(LogImportTest, AConnectLineNeedsARealDate) {
  // Each of these holds a connect key but no MM/DD/YY date at its end; made
  // into a stamp, the first would stand above every real one ("ly/ loca03:00")
  // and no later call would ever be imported.
  for (const std::string& stray : {
           std::string("03:00 Nightly maintenance: message base packed locally"),
           std::string("03:00 Odd Caller [10] at 2400 bps on 13/45/99"),
           std::string("03:00 Odd Caller [10] at 2400 bps on 00/15/93"),
           std::string("03:00 Odd Caller [10] at 2400 bps on 01/32/93"),
           std::string("03:00 Odd Caller [10] at 2400 bps on 01-15-93"),
           std::string("03:00 Odd Caller [10] at 2400 bps on 1/5/1993"),
       }) {
    SCOPED_TRACE(stray);
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      std::filesystem::remove(file("data") / name);
    std::filesystem::remove(file("lastline.LOG"));
    writeLog({
        "10:00 First Caller [10] at 2400 bps on 01/15/93",
        "10:40 Time Logged: 40 with caller logging off NORMALLY",
        "----------",
        stray,
        "03:01 message left in 1 - to All",
    });
    runImport();
    EXPECT_EQ(lastLine(), crlf({"93/01/1510:00"}));
    appendLog({"11:00 Next Caller [10] at 2400 bps on 01/16/93", "----------"});
    runImport();
    EXPECT_EQ(database("calls.tlx"),
              crlf({"93/01/15" "10:00" " 40" "N" "00000" "        First Caller" "10        ",
                    "93/01/16" "11:00" "  0" "A" "00000" "         Next Caller" "10        "}));
    EXPECT_EQ(database("messages.tlx"), "");
    EXPECT_EQ(lastLine(), crlf({"93/01/1611:00"}));
  }
}

TEST_F(LogImportTest, ALineWithAConnectKeyButNoDateIsALineOfTheCall) {
  writeLog({
      "10:00 First Caller [10] at 2400 bps on 01/15/93",
      "10:05 Paged sysop, who answered locally",
      "10:40 Time Logged: 40 with caller logging off NORMALLY",
      "----------",
  });
  runImport();
  EXPECT_EQ(database("calls.tlx"), crlf({"93/01/15" "10:00" " 40" "N" "00001" "        First Caller" "10        "}));
}

TEST_F(LogImportTest, AlreadyImportedCallsArePassedOverWithTheirWholeBlocks) {
  // Blocks the BBS never closed, a connect line within them, in both logs:
  // whatever the log holds, importing it again adds nothing.
  const struct {
    const char* version;
    std::vector<std::string> log;
  } cases[] = {
      {"", {"10:00 First Caller [10] at 2400 bps on 01/15/93",
            "10:30 Second Caller [20] at 2400 bps on 01/15/93",
            "10:32 message left in 2 - to All",
            "09:00 Earlier Caller [20] at 2400 bps on 01/15/93",
            "10:34 [A.ZIP] downloaded from (area 3) via Zmodem (CPS = 100)",
            "----------",
            "11:00 Third Caller [10] at 2400 bps on 01/15/93"}},
      {"255", {"10:00 First Caller [10] at 2400 baud on 01/15/93",
               "10:47 [A.ZIP] downloaded from area [3] using Ymodem",
               "10:50 Second Caller [20] at 2400 baud on 01/15/93",
               "10:51 [B.ZIP] downloaded from area [4] using Zmodem",
               "10:52 CPS: 100.0",
               "----------"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      std::filesystem::remove(file("data") / name);
    std::filesystem::remove(file("lastline.LOG"));
    writeLog(c.log);
    runImport(c.version);
    std::vector<std::string> first;
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      first.push_back(database(name));
    const std::string stamp = lastLine();
    runImport(c.version);
    std::vector<std::string> second;
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      second.push_back(database(name));
    EXPECT_EQ(second, first);
    EXPECT_EQ(lastLine(), stamp);
  }
}

TEST_F(LogImportTest, In255LogsAConnectLineIsNeverARateLine) {
  // The BBS left no separator after a download: the connect line after it
  // is no rate line (the download has no rate) but the next line of the
  // block, so it stays part of that call, on this run and every later one.
  writeLog({
      "10:00 First Caller [10] at 2400 baud on 01/15/93",
      "10:47 [A.ZIP] downloaded from area [3] using Ymodem",
      "10:50 Second Caller [20] at 2400 baud on 01/15/93",
      "10:55 Time Logged: 5 with caller logging off NORMALLY",
      "----------",
  });
  runImport("255");
  const std::string calls = crlf({"93/01/15" "10:00" "  5" "N" "00000" "        First Caller" "10        "});
  const std::string downloads =
      crlf({"93/01/15" "10:00" " 2400" " " "    " "       A.ZIP" "    Ymodem" "  3" "        First Caller" "10        "});
  EXPECT_EQ(database("calls.tlx"), calls);
  EXPECT_EQ(database("download.tlx"), downloads);
  runImport("255");
  EXPECT_EQ(database("calls.tlx"), calls);
  EXPECT_EQ(database("download.tlx"), downloads);
}

// --- crashes, a second writer, marks left by DOS -------------------------

TEST_F(LogImportTest, AnImportInterruptedByACrashIsRolledBackAndDoneOnce) {
  writeLog(kLog355);
  writeBytes(file("data/calls.tlx"), crlf({kOldCall}));
  writeBytes(file("lastline.LOG"), crlf({"92/12/3123:00"}));
  // What a run killed half-way leaves: its journal, some records and half
  // of one, and the old stamp.
  ImportJournal journal{boardIdOrNew("data\\"),
                        UnfinishedImport{{"bbs\\ACTIVITY.LOG", "lastline.LOG"}, "92/12/3123:00", {}}, {}, std::nullopt};
  journal.unfinished->lengths[indexOf(DatabaseFileKind::calls)] = crlf({kOldCall}).size();
  writeImportJournal("data\\", journal);
  writeBytes(file("data/calls.tlx"), crlf({kOldCall}) + kCalls355.substr(crlf({kOldCall}).size(), 60));
  writeBytes(file("data/download.tlx"), kDownloads355.substr(0, 100));
  test::ConsoleCapture console;
  runLogImport("tallix.cfg", "");
  EXPECT_NE(console.localScreen().find("rolled back"), std::string::npos) << console.localScreen();
  expectDatabase(kCalls355, kMessages355, kDownloads355, kUploads355, kDoors355);
  EXPECT_FALSE(std::filesystem::exists(file("data/tallix.jnl")));
}

TEST_F(LogImportTest, ASecondWriterEndsAfterItsWaitAndChangesNothing) {
  writeLog(kLog355);
  Configuration configuration;
  configuration.dataPath = "data\\";
  const FileLock held = lockDatabase(configuration);
  test::InstantPauses pauses;
  test::ConsoleCapture console;
  try {
    runLogImport("tallix.cfg", "");
    FAIL() << "two imports at once";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_NE(error.message.find("in use"), std::string::npos) << error.message;
  }
  for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
    EXPECT_FALSE(std::filesystem::exists(file("data") / name)) << name;
  EXPECT_FALSE(std::filesystem::exists(file("lastline.LOG")));
}

TEST_F(LogImportTest, RecordsFollowTheOldOnesWhenAFileEndsInCtrlZ) {
  writeLog(kLog355);
  writeBytes(file("data/calls.tlx"), crlf({kOldCall}) + "\x1A");
  runImport();
  EXPECT_EQ(database("calls.tlx"), kCalls355);
}

TEST_F(LogImportTest, OnlyTheFirst20CharactersOfTheLastLineFileCount) {
  writeLog(kLog355);
  writeBytes(file("lastline.LOG"), crlf({"99/12/3123:59 and the rest of the line"}));
  runImport();
  expectDatabase("", "", "", "", "");
  EXPECT_EQ(lastLine(), crlf({"99/12/3123:59 and th"}));
}

TEST_F(LogImportTest, ConnectLineInsideABlockBelongsToThatBlock) {
  writeLog({
      "10:00 First Caller [10] at 2400 bps on 01/15/93",
      "10:02 message left in 1 - to All",
      "10:30 Second Caller [20] at 2400 bps on 01/15/93",
      "10:32 message left in 2 - to All",
      "10:40 Time Logged: 40 with caller logging off NORMALLY",
      "----------",
  });
  runImport();
  EXPECT_EQ(database("calls.tlx"), crlf({"93/01/15" "10:00" " 40" "N" "00000" "        First Caller" "10        "}));
  EXPECT_EQ(database("messages.tlx"), crlf({
                                          "93/01/15" "10:00" "   1" "        First Caller" "10        ",
                                          "93/01/15" "10:00" "   2" "        First Caller" "10        ",
                                      }));
  // The inner connect line's stamp counts as seen: a second import on the
  // unchanged log must not take it for a call of its own.
  EXPECT_EQ(lastLine(), crlf({"93/01/1510:30"}));
  const std::string calls = database("calls.tlx");
  const std::string messages = database("messages.tlx");
  runImport();
  EXPECT_EQ(database("calls.tlx"), calls);
  EXPECT_EQ(database("messages.tlx"), messages);
}

TEST_F(LogImportTest, ExcludedLevelsLeaveNoMessages) {
  writeBytes(file("data/exclude.net"), crlf({"  5", "255 sysop"}));
  writeLog({
      "10:00 Low Level [5] at 2400 bps on 01/15/93",
      "10:01 [A.ZIP] UPLOADED via Zmodem in 3 seconds",
      "10:02 message left in 1 - to All",
      "10:03 Time Logged: 3 with caller logging off NORMALLY",
      "----------",
      "11:00 Fifty [50] at 2400 bps on 01/15/93",
      "11:02 message left in 2 - to All",
      "----------",
      "12:00 Sysop [255] logged on locally 01/15/93",
      "12:02 message left in 3 - to All",
      "----------",
      "13:00 Twenty Five [25] at 2400 bps on 01/15/93",
      "13:02 message left in 4 - to All",
      "----------",
  });
  runImport();
  EXPECT_EQ(database("messages.tlx"), crlf({
                                          "93/01/15" "11:00" "   2" "               Fifty" "50        ",
                                          "93/01/15" "13:00" "   4" "         Twenty Five" "25        ",
                                      }));
  // Everything else of an excluded call is recorded.
  EXPECT_EQ(database("upload.tlx"),
            crlf({"93/01/15" "10:00" " 2400" " " "       A.ZIP" "    Zmodem" "  1" "           Low Level" "5         "}));
  EXPECT_EQ(database("calls.tlx"), crlf({
                                       "93/01/15" "10:00" "  3" "N" "00000" "           Low Level" "5         ",
                                       "93/01/15" "11:00" "  0" "A" "00000" "               Fifty" "50        ",
                                       "93/01/15" "12:00" "  0" "A" "00000" "               Sysop" "255       ",
                                       "93/01/15" "13:00" "  0" "A" "00000" "         Twenty Five" "25        ",
                                   }));
}

TEST_F(LogImportTest, ValuesStayInsideTheirColumns) {
  writeLog({
      "10:00 Wide Values [10] at 2400 bps on 01/15/93",
      "10:01 DOOR #: -500 executed at 10:01",
      "10:20 returned from door at 10:20",
      "10:21 message left in ABCDEFGHIJKLMN - to All",
      "10:30 Time Logged: -400 with caller logging off NORMALLY",
      "----------",
  });
  runImport();
  EXPECT_EQ(database("calls.tlx"), crlf({"93/01/15" "10:00" "-99" "N" "00000" "         Wide Values" "10        "}));
  EXPECT_EQ(database("doors.tlx"), crlf({"93/01/15" "10:01" "19" "-99" "         Wide Values" "10        "}));
  EXPECT_EQ(database("messages.tlx"), crlf({"93/01/15" "10:00" "ABCD" "         Wide Values" "10        "}));
}

TEST_F(LogImportTest, EmptyLogCreatesEmptyFilesAndAnEmptyStamp) {
  writeLog({});
  EXPECT_EQ(runImport(), "initializing....reading datafiles....closing....\nimported 0 calls; no call imported yet\n");
  expectDatabase("", "", "", "", "");
  EXPECT_EQ(lastLine(), "\r\n");
}

// --- what an import did, and an import from the wrong folder -------------

// The records of a database file: its lines, each ended by CR LF; none when
// the file does not exist.
std::size_t recordsIn(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return 0;
  const std::string bytes = readBytes(path);
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return lines;
}

// Records the import appended to each file, in the order of its summary.
struct Added {
  std::size_t calls, downloads, uploads, messages, doors;
  friend bool operator==(const Added&, const Added&) = default;
};

// What the import of kLog355 says of Peter Pan's call, on standard error.
const char* const kPeterPansCallPassedOver =
    "bbs\\ACTIVITY.LOG: passed over 1 call no later than a call before it in the log; each call is imported "
    "only after the last one imported\n";

struct SummaryCase {
  const char* name;
  std::vector<std::string> log;
  const char* lastLine;  // the stamp before the import; nullptr: no last-line file
  Added added;
  const char* summary;
  const char* warning = "";  // on standard error
};

// One call of each kind of record, after a call imported before.
const std::vector<std::string> kOneOfEach = {
    "09:00 Old Timer [10] at 2400 bps on 01/14/93",
    "09:10 [OLD.ZIP] downloaded from (area 3) via Zmodem (CPS = 200)",
    "----------",
    "10:45 John Smith [10] at 2400 bps on 01/15/93",
    "10:46 [GAME.ZIP] UPLOADED via Zmodem in 45 seconds",
    "10:47 [DOOM.ZIP] downloaded from (area 3) via Ymodem (CPS = 232)",
    "10:48 message left in 12 - to All",
    "10:50 DOOR #: 3 executed at 10:50",
    "11:05 returned from door at 11:05",
    "11:06 Time Logged: 21 with caller logging off NORMALLY",
    "----------",
};

// The summary line after the import, checked against the records that the
// files gained.
TEST_F(LogImportTest, SummaryCountsWhatWasAppended) {
  const SummaryCase cases[] = {
      {"every kind, Peter Pan's call in Mary's minute passed over", kLog355, nullptr, {4, 4, 1, 2, 4},
       "imported 4 calls: 4 downloads, 1 upload, 2 messages, 4 door runs; passed over 0 calls imported before; "
       "last call 01/16/93 08:00",
       kPeterPansCallPassedOver},
      {"Peter Pan's call after the import of Mary's", kLog355, "93/01/1512:00", {2, 1, 0, 0, 2},
       "imported 2 calls: 1 download, 0 uploads, 0 messages, 2 door runs; passed over 3 calls imported before; "
       "last call 01/16/93 08:00"},
      {"the same log again", kLog355, "93/01/1608:00", {0, 0, 0, 0, 0},
       "imported 0 calls; passed over 5 calls imported before; last call 01/16/93 08:00"},
      {"one of each takes the singular", kOneOfEach, "93/01/1409:00", {1, 1, 1, 1, 1},
       "imported 1 call: 1 download, 1 upload, 1 message, 1 door run; passed over 1 call imported before; "
       "last call 01/15/93 10:45"},
      {"a call with no events", {"10:45 John Smith [10] at 2400 bps on 01/15/93", "----------"}, nullptr,
       {1, 0, 0, 0, 0},
       "imported 1 call: 0 downloads, 0 uploads, 0 messages, 0 door runs; passed over 0 calls imported before; "
       "last call 01/15/93 10:45"},
      {"an empty log and no last-line file", {}, nullptr, {0, 0, 0, 0, 0},
       "imported 0 calls; no call imported yet"},
      {"an empty log after an import", {}, "93/01/1608:00", {0, 0, 0, 0, 0},
       "imported 0 calls; passed over 0 calls imported before; last call 01/16/93 08:00"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      std::filesystem::remove(file("data") / name);
    std::filesystem::remove(file("lastline.LOG"));
    if (c.lastLine != nullptr) writeBytes(file("lastline.LOG"), crlf({c.lastLine}));
    writeLog(c.log);
    test::ConsoleCapture console;
    runLogImport("tallix.cfg", "");
    EXPECT_EQ(console.output(), "initializing....reading datafiles....closing....\n" + std::string(c.summary) + "\n");
    EXPECT_EQ(console.localScreen(), c.warning);
    const Added inFiles = {recordsIn(file("data/calls.tlx")), recordsIn(file("data/download.tlx")),
                           recordsIn(file("data/upload.tlx")), recordsIn(file("data/messages.tlx")),
                           recordsIn(file("data/doors.tlx"))};
    EXPECT_TRUE(inFiles == c.added);
  }
}

// John Smith's call of kLog355 as calls.tlx holds it once imported.
const std::string kJohnSmithsCall = "93/01/15" "10:45" " 21" "N" "10000" "          John Smith" "10        ";

struct RepeatCase {
  const char* name;
  std::vector<std::string> log;
  std::vector<std::string> calls;  // calls.tlx before the import; none: no calls.tlx
  const char* lastLine;            // nullptr: no last-line file
  const char* refusedCall;         // the call the refusal names; nullptr: the log is imported
  const char* version = "";
};

// Without a last-line file, a log whose first call calls.tlx already holds
// is refused before anything is written; any other log is imported as
// always, with no word.
TEST_F(LogImportTest, WithoutALastLineFileALogImportedBeforeIsRefused) {
  std::vector<std::string> afterAMention = kLog355;
  afterAMention.insert(afterAMention.begin(), "09:00 message base packed locally");
  const std::vector<std::string> longName = {"10:45 Johnathan Smithsonian-Jones [10] at 2400 bps on 01/15/93",
                                             "----------"};
  const RepeatCase cases[] = {
      {"started from another folder", kLog355, {kOldCall, kJohnSmithsCall}, nullptr, "01/15/93 10:45 by John Smith"},
      {"a key without a date is no call", afterAMention, {kJohnSmithsCall}, nullptr,
       "01/15/93 10:45 by John Smith"},
      {"a 2.55 log", {"10:45 John Smith [10] at 2400 baud on 01/15/93", "----------"}, {kJohnSmithsCall},
       nullptr, "01/15/93 10:45 by John Smith", "255"},
      {"the name compared as its column holds it",
       longName, {"93/01/1510:45  0A00000Johnathan Smithsonia10        "}, nullptr,
       "01/15/93 10:45 by Johnathan Smithsonia"},
      {"another caller at the same minute", kLog355,
       {"93/01/15" "10:45" " 21" "N" "10000" "          John Smyth" "10        "}, nullptr, nullptr},
      {"the same caller a minute later", kLog355,
       {"93/01/15" "10:46" " 21" "N" "10000" "          John Smith" "10        "}, nullptr, nullptr},
      {"the same caller a day later", kLog355,
       {"93/01/16" "10:45" " 21" "N" "10000" "          John Smith" "10        "}, nullptr, nullptr},
      {"a first import: no calls.tlx yet", kLog355, {}, nullptr, nullptr},
      {"an empty last-line file takes the whole log again", kLog355, {kOldCall, kJohnSmithsCall}, "", nullptr},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      std::filesystem::remove(file("data") / name);
    std::filesystem::remove(file("lastline.LOG"));
    if (!c.calls.empty()) writeBytes(file("data/calls.tlx"), crlf(c.calls));
    if (c.lastLine != nullptr) writeBytes(file("lastline.LOG"), crlf({c.lastLine}));
    writeLog(c.log);
    auto before = test::filesUnder(dir());
    test::ConsoleCapture console;
    try {
      runLogImport("tallix.cfg", c.version);
      EXPECT_EQ(c.refusedCall, nullptr) << "the import was not refused";
      // No word of the repeated import: kLog355 has only Peter Pan's call
      // in the minute of Mary's to tell of.
      EXPECT_EQ(console.localScreen(), c.log == kLog355 ? kPeterPansCallPassedOver : "");
      EXPECT_GT(recordsIn(file("data/calls.tlx")), c.calls.size());
      EXPECT_TRUE(std::filesystem::exists(file("lastline.LOG")));
    } catch (const RunError& error) {
      ASSERT_NE(c.refusedCall, nullptr) << error.message;
      EXPECT_EQ(error.code, kAccessDenied);
      EXPECT_EQ(error.message, "no lastline.LOG in " + std::filesystem::current_path().string() +
                                   ", and the database already holds the log's call of " + c.refusedCall +
                                   ": importing would add those calls again; run tallix from the folder of the "
                                   "last import, or put the stamp to resume after into lastline.LOG");
      EXPECT_EQ(console.output(), "initializing....");
      // Nothing appended, created or journaled; only the lock is new.
      auto after = test::filesUnder(dir());
      after.erase("data/tallix.lck");
      before.erase("data/tallix.lck");
      EXPECT_EQ(test::treeDifference(before, after), "");
    }
  }
}

TEST_F(LogImportTest, MissingLogEndsTheRunAndCreatesNothing) {
  test::ConsoleCapture console;
  try {
    runLogImport("tallix.cfg", "");
    FAIL() << "the import ran without its log";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
    EXPECT_NE(error.message.find("ACTIVITY.LOG"), std::string::npos) << error.message;
  }
  EXPECT_TRUE(std::filesystem::is_empty(file("data")));
  EXPECT_FALSE(std::filesystem::exists(file("lastline.LOG")));
}

TEST_F(LogImportTest, WithoutConfigurationEverythingIsInTheWorkingDirectory) {
  std::filesystem::remove(file("tallix.cfg"));
  // An empty log path: the last-line file is "lastline." and the log cannot
  // be opened.
  test::ConsoleCapture console;
  EXPECT_THROW(runLogImport("tallix.cfg", ""), RunError);
  EXPECT_EQ(lastLineFileName(""), "lastline.");
  EXPECT_EQ(lastLineFileName("C:\\BBS\\ACTIVITY.LOG"), "lastline.LOG");
  EXPECT_EQ(lastLineFileName("AB"), "lastline.AB");
}

// Runs the import expecting it to fail, and returns the error and what it
// wrote on the console.
RunError failingImport(const std::string& version = "", std::string* consoleOutput = nullptr) {
  test::ConsoleCapture console;
  try {
    runLogImport("tallix.cfg", version);
  } catch (const RunError& error) {
    if (consoleOutput != nullptr) *consoleOutput = console.output();
    return error;
  }
  ADD_FAILURE() << "the import did not fail";
  return {};
}

TEST_F(LogImportTest, DatabaseFilesAreOpenedInTheirOrder) {
  writeLog(kLog355);
  // The download file comes first and is created; the upload file cannot be
  // opened, so the ones after it are never touched.
  std::filesystem::create_directory(file("data/upload.tlx"));
  std::string console;
  const RunError error = failingImport("", &console);
  EXPECT_NE(error.message.find("upload.tlx"), std::string::npos) << error.message;
  EXPECT_EQ(console, "initializing....");
  EXPECT_EQ(database("download.tlx"), "");
  for (const char* name : {"doors.tlx", "calls.tlx", "messages.tlx"})
    EXPECT_FALSE(std::filesystem::exists(file(std::string("data/") + name))) << name;
  EXPECT_FALSE(std::filesystem::exists(file("lastline.LOG")));
}

class ImportRollbackTest : public LogImportTest {
 protected:
  void SetUp() override {
    LogImportTest::SetUp();
    writeBytes(file("data/calls.tlx"), crlf({kOldCall}));
    writeBytes(file("data/messages.tlx"), crlf({"92/12/3123:00   1           Old Timer10        "}));
    writeBytes(file("data/download.tlx"), kDownloads355);
    // upload.tlx does not exist before the import.
    writeBytes(file("lastline.LOG"), crlf({"93/01/0100:00"}));
  }
  void expectUntouched() {
    EXPECT_EQ(database("calls.tlx"), crlf({kOldCall}));
    EXPECT_EQ(database("messages.tlx"), crlf({"92/12/3123:00   1           Old Timer10        "}));
    EXPECT_EQ(database("download.tlx"), kDownloads355);
    EXPECT_EQ(database("upload.tlx"), "");
    EXPECT_EQ(lastLine(), crlf({"93/01/0100:00"}));
    EXPECT_FALSE(std::filesystem::exists(file("lastline.LOG.new")));
  }
};

#ifndef _WIN32
// POSIX only: the full disk is a file size limit of the process.
TEST_F(ImportRollbackTest, FullDiskCutsEveryFileBack) {
  // The doors file is past the size the disk allows, so every append to it
  // fails as on a full disk.
  const std::string doors(4000, 'd');
  writeBytes(file("data/doors.tlx"), doors);
  // A short log fails when the files are closed; a long one while the doors
  // file's buffer is written out in the middle of the log.
  std::vector<std::string> longLog = kLog355;
  for (int hour = 0; hour < 24; ++hour)
    for (int minute = 0; minute < 60; ++minute) {
      char time[16];
      std::snprintf(time, sizeof time, "%02d:%02d", hour, minute);
      longLog.push_back(std::string(time) + " Door Player [10] at 2400 bps on 02/01/93");
      longLog.push_back(std::string(time) + " [X.ZIP] UPLOADED via Zmodem in 3 seconds");
      for (int run = 0; run < 10; ++run) {
        longLog.push_back(std::string(time) + " DOOR #: 7 executed at " + time);
        longLog.push_back(std::string(time) + " returned from door at " + time);
      }
      longLog.push_back("----------");
    }
  const std::vector<std::string>* logs[] = {&kLog355, &longLog};
  for (const auto* log : logs) {
    writeLog(*log);
    const RunError error = [&] {
      test::FileSizeLimit fullDisk(2048);
      return failingImport();
    }();
    EXPECT_EQ(error.code, kDiskWriteError) << error.message;
    EXPECT_NE(error.message.find("doors.tlx"), std::string::npos) << error.message;
    expectUntouched();
    EXPECT_EQ(database("doors.tlx"), doors);
    EXPECT_FALSE(std::filesystem::exists(file("data/tallix.jnl")));
  }
}
#endif

TEST_F(ImportRollbackTest, StampThatCannotBeStoredCutsEveryFileBack) {
  writeLog(kLog355);
  // The new last-line file cannot be created: a directory holds its name.
  std::filesystem::create_directory(file("lastline.LOG.new"));
  std::string console;
  const RunError error = failingImport("", &console);
  EXPECT_NE(error.code, 0);
  EXPECT_NE(error.message.find("lastline.LOG"), std::string::npos) << error.message;
  EXPECT_EQ(console, "initializing....reading datafiles....closing....\n");
  EXPECT_EQ(database("calls.tlx"), crlf({kOldCall}));
  EXPECT_EQ(database("download.tlx"), kDownloads355);
  EXPECT_EQ(database("upload.tlx"), "");
  EXPECT_EQ(database("doors.tlx"), "");
  EXPECT_EQ(lastLine(), crlf({"93/01/0100:00"}));
  EXPECT_TRUE(std::filesystem::is_directory(file("lastline.LOG.new")));
}

TEST_F(ImportRollbackTest, LastLineFileThatCannotBeReadEndsTheImportFirst) {
  writeLog(kLog355);
  // Read as empty, it would have the whole log imported a second time.
  std::filesystem::remove(file("lastline.LOG"));
  std::filesystem::create_directory(file("lastline.LOG"));
  std::string console;
  const RunError error = failingImport("", &console);
  EXPECT_NE(error.message.find("lastline.LOG"), std::string::npos) << error.message;
  EXPECT_EQ(console, "initializing....");
  EXPECT_EQ(database("calls.tlx"), crlf({kOldCall}));
  EXPECT_EQ(database("download.tlx"), kDownloads355);
  EXPECT_FALSE(std::filesystem::exists(file("data/upload.tlx")));
  EXPECT_FALSE(std::filesystem::exists(file("data/doors.tlx")));
  EXPECT_TRUE(std::filesystem::is_directory(file("lastline.LOG")));
  EXPECT_FALSE(std::filesystem::exists(file("lastline.LOG.new")));
}

// A log of a million lines, imported whole in one run: every call once.
// Unoptimised (and sanitised) builds are many times slower in the string
// handling alone, so they import a fifth of it.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr int kLargeLogCalls = 100000;
#else
constexpr int kLargeLogCalls = 20000;
#endif

TEST_F(LogImportTest, LargeLogImportsEveryCallOnce) {
  // Ten lines a call, one call a minute from 01/02/92 on.
  std::string log;
  log.reserve(static_cast<std::size_t>(kLargeLogCalls) * 600);
  int calls = 0;
  for (int day = 1; calls < kLargeLogCalls; ++day) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/92", (day / 28) % 12 + 1, day % 28 + 1);
    for (int minute = 0; minute < 24 * 60 && calls < kLargeLogCalls; ++minute, ++calls) {
      char time[16];
      std::snprintf(time, sizeof time, "%02d:%02d", minute / 60, minute % 60);
      const std::string t(time);
      log += t + " Caller Number " + std::to_string(calls % 500) + " [10] at 9600 bps on " + date + "\r\n";
      log += t + " MNP:YES\r\n";
      log += t + " [FILE" + std::to_string(calls % 97) + ".ZIP] downloaded from (area 3) via Zmodem (CPS = 950)\r\n";
      log += t + " [UP.ZIP] UPLOADED via Zmodem in 30 seconds\r\n";
      log += t + " message left in 12 - to All\r\n";
      log += t + " DOOR #: 3 executed at " + t + "\r\n";
      log += t + " returned from door at " + t + "\r\n";
      log += t + " Scanned for new files\r\n";
      log += t + " Time Logged: 21 with caller logging off NORMALLY\r\n";
      log += "----------\r\n";
    }
  }
  writeBytes(file("bbs/ACTIVITY.LOG"), log);

  runImport();

  // Every call once, each record and its CR LF.
  const auto count = static_cast<std::uintmax_t>(kLargeLogCalls);
  EXPECT_EQ(std::filesystem::file_size(file("data/calls.tlx")), count * 54);
  EXPECT_EQ(std::filesystem::file_size(file("data/download.tlx")), count * 80);
  EXPECT_EQ(std::filesystem::file_size(file("data/upload.tlx")), count * 76);
  EXPECT_EQ(std::filesystem::file_size(file("data/messages.tlx")), count * 49);
  EXPECT_EQ(std::filesystem::file_size(file("data/doors.tlx")), count * 50);
}


// --- a call still in progress --------------------------------------------

// The host's today is 12/22/26, so that a call of that day or the day before
// may still be going on when the log ends.
class TodayIs1222 : public HostWrapper {
 public:
  TodayIs1222() : HostWrapper(realHost()) {}
  HostDate today() override { return {2026, 12, 22}; }
};

class CallInProgressTest : public LogImportTest {
 protected:
  TodayIs1222 host_;
  ScopedHost scope_{host_};
};

// The import run while a caller is online (as from cron): the call's block
// has its connect line and some events, but no end yet. Its records are
// left for the next import, which takes it whole once the BBS has ended it;
// an older unended block (a BBS that died in a call) is imported as it
// stands, and so is a block ended by a "Time Logged" line or by another
// connect line.
TEST_F(CallInProgressTest, ACallWithoutAnEndYetIsLeftForTheNextImport) {
  const std::string before = "10:00 EARLY BIRD [10] connected at 2400 bps on 12/22/26";
  const struct {
    const char* name;
    std::vector<std::string> block;  // the last call of the log, its connect line first
    bool leftInProgress;
  } cases[] = {
      {"today", {"04:05 LIVE CALLER [10] connected at 2400 bps on 12/22/26", "04:05 MNP:YES",
                 "04:07 downloaded [FIRST.ZIP] (area 3) via Zmodem (CPS = 232)"}, true},
      {"yesterday", {"23:55 LIVE CALLER [10] connected at 2400 bps on 12/21/26", "23:57 message left in 2 - to SYSOP"},
       true},
      {"the day before yesterday", {"23:55 LIVE CALLER [10] connected at 2400 bps on 12/20/26",
                                    "23:57 message left in 2 - to SYSOP"}, false},
      {"today, its time logged", {"04:05 LIVE CALLER [10] connected at 2400 bps on 12/22/26",
                                  "04:30 Time Logged: 25 with 35 minutes left, logged off NORMALLY"}, false},
      {"today, its time logged on a line with an earlier key",
       {"04:05 LIVE CALLER [10] connected at 2400 bps on 12/22/26", "04:30 MNP:YES Time Logged: 25 with 35 minutes"},
       false},
      {"today, a connect line after it", {"04:05 LIVE CALLER [10] connected at 2400 bps on 12/22/26",
                                          "04:06 LIVE CALLER [10] connected at 2400 bps on 12/22/26"}, false},
      {"today, its connect line alone", {"04:05 LIVE CALLER [10] connected at 2400 bps on 12/22/26"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"data/calls.tlx", "data/messages.tlx", "data/download.tlx", "data/upload.tlx",
                             "data/doors.tlx", "lastline.LOG"})
      std::filesystem::remove(file(name));
    // A call imported before, then the one being read as the log ends.
    writeLog({"09:00 OLD CALLER [10] connected at 2400 bps on 12/20/26", "----------"});
    runImport();
    const std::string stampBefore = lastLine();
    std::vector<std::string> log = {"09:00 OLD CALLER [10] connected at 2400 bps on 12/20/26", "----------"};
    log.insert(log.end(), c.block.begin(), c.block.end());
    writeLog(log);
    const std::string said = runImport();
    if (c.leftInProgress) {
      EXPECT_EQ(said, "initializing....reading datafiles....closing....\n"
                      "imported 0 calls; passed over 1 call imported before; left 1 call in progress for the next "
                      "import; last call 12/20/26 09:00\n");
      EXPECT_EQ(lastLine(), stampBefore);
      EXPECT_EQ(test::lineCount(database("calls.tlx")), 1);
      EXPECT_EQ(database("download.tlx") + database("messages.tlx"), "");
      EXPECT_FALSE(std::filesystem::exists(file("data/tallix.jnl")));
    } else {
      EXPECT_NE(said.find("imported 1 call: "), std::string::npos) << said;
      EXPECT_EQ(test::lineCount(database("calls.tlx")), 2);
      EXPECT_NE(lastLine(), stampBefore);
    }
  }
}

// The board: the call is left while its caller is online, and the
// import after the caller logged off takes it whole, with its later
// download, its message and its minutes.
TEST_F(CallInProgressTest, TheCallIsImportedWholeOnceItHasEnded) {
  writeLog({"04:05 LIVE CALLER [10] connected at 2400 bps on 12/22/26", "04:05 MNP:YES",
            "04:07 downloaded [FIRST.ZIP] (area 3) via Zmodem (CPS = 232)"});
  EXPECT_NE(runImport().find("imported 0 calls; left 1 call in progress for the next import; no call imported yet"),
            std::string::npos);
  EXPECT_EQ(lastLine(), crlf({""}));
  appendLog({"04:20 downloaded [SECOND.ZIP] (area 3) via Zmodem (CPS = 232)", "04:25 message left in 2 - to SYSOP",
             "04:30 Time Logged: 25 with 35 minutes left, logged off NORMALLY"});
  EXPECT_NE(runImport().find("imported 1 call: 2 downloads, 0 uploads, 1 message, 0 door runs; passed over 0 calls "
                             "imported before; last call 12/22/26 04:05"),
            std::string::npos);
  EXPECT_EQ(database("calls.tlx"), crlf({"26/12/2204:05 25N00000         LIVE CALLER10        "}));
  EXPECT_EQ(test::lineCount(database("download.tlx")), 2);
  EXPECT_EQ(test::lineCount(database("messages.tlx")), 1);
  EXPECT_EQ(lastLine(), crlf({"26/12/2204:05"}));
}

}  // namespace
}  // namespace tallix
