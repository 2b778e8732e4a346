/*
 * Holds the line-level parsing of the activity log to fixed examples: choosing the log format,
 * finding a key in a line, classifying the line and cutting its fields. The tests pass literal
 * lines straight to the functions, with no files and no shared fixture, so they can run in any
 * order. Most of the cutting functions take the format as an argument, because the two logs word
 * the same event differently. What a line's kind needs to know of earlier lines, whether a door is
 * open, is passed in as a flag.
 */
#include "import/log_lines.h"

#include <gtest/gtest.h>

namespace tallix {
namespace {

// A field's place is 1-based, 0 for a key the line lacks; the clipping of
// the cuts at both ends of a short or mangled line is held against the
// plain import by import_reference_test.cpp.
TEST(PositionOfTest, IsOneBasedAndZeroWhenAbsent) {
  // The match at index 1 gives place 2; the second one, at place 5, must not win.
  EXPECT_EQ(positionOf("abcabc", "bc"), 2);
  EXPECT_EQ(positionOf("abcabc", "x"), 0);
}

// Keys that begin with a blank are found by their rest and the blank before
// it; the first occurrence still wins, as a plain search gives it.
TEST(PositionOfTest, KeysBeginningWithABlankGiveTheFirstOccurrence) {
  const struct {
    const char* line;
    const char* key;
  } cases[] = {
      {" at 10", " at "},        {"x at at  at 1", " at "}, {"bat  at ", " at "},
      {"[a] [b]", " ["},         {"at only", " at"},        {"  -  -", " -"},
      {"  ", "  "},              {" ", " x"},               {"a b", " b"},
      {"Time Logged: 3 with", " with"},
  };
  for (const auto& c : cases) {
    const std::string_view line = c.line;
    const std::size_t plain = line.find(c.key);
    // The expected place comes from a plain search, so a row needs no hand-counted number. In "x
    // at at  at 1" the key " at " matches at index 1, giving 2; the overlapping match at index 4,
    // which shares a blank with the first, has to lose.
    EXPECT_EQ(positionOf(line, c.key), plain == std::string_view::npos ? 0 : static_cast<long>(plain) + 1)
        << '"' << c.line << "\" in \"" << c.key << '"';
  }
}

// The whole text must match: a trailing blank or a missing digit already falls back to the newer
// format, and so does an empty text, without an error.
TEST(LogFormatTest, OnlyExactly255SelectsTheOldLog) {
  EXPECT_EQ(logFormatOf("255"), LogFormat::bbs255);
  for (const char* text : {"", "355", "2", "255 ", "25"}) EXPECT_EQ(logFormatOf(text), LogFormat::bbs355) << text;
}

TEST(ConnectLineTest, RecognisedByItsKeys) {
  EXPECT_TRUE(isConnectLine("10:45 John Smith [10] at 2400 bps on 01/15/93"));
  EXPECT_TRUE(isConnectLine("10:45 John Smith [10] at 2400 baud on 01/15/93"));
  EXPECT_TRUE(isConnectLine("08:00 Sysop [255] logged on locally 01/16/93"));
  // Keys are matched with their case, so the same line with its keys in capitals is not a connect
  // line.
  EXPECT_FALSE(isConnectLine("10:45 John Smith [10] at 2400 BPS ON 01/15/93"));
  EXPECT_FALSE(isConnectLine(""));
}

TEST(ConnectLineTest, FieldsOfEachForm) {
  struct Case {
    const char* line;
    LogFormat format;
    // Filled by position: date, time, caller name, security level, speed. Reordering the members
    // of ConnectFields would shift the values of the rows below.
    ConnectFields expected;
  };
  // A field whose key is absent is expected as empty text. The date is different: the last row
  // expects " locally", the final eight characters of its line, so a date is taken by position and
  // not checked for being one.
  const Case cases[] = {
      {"10:45 John Smith [10] at 2400 bps on 01/15/93", LogFormat::bbs355,
       {"01/15/93", "10:45", "John Smith", "10", "2400"}},
      {"10:45 John Smith [10] at 2400 baud on 01/15/93", LogFormat::bbs255,
       {"01/15/93", "10:45", "John Smith", "10", "2400"}},
      // The speed key of the other format gives no speed.
      {"10:45 John Smith [10] at 2400 baud on 01/15/93", LogFormat::bbs355,
       {"01/15/93", "10:45", "John Smith", "10", ""}},
      {"08:00 Sysop [255] logged on locally 01/16/93", LogFormat::bbs355,
       {"01/16/93", "08:00", "Sysop", "255", ""}},
      // Names and levels keep their first 20 characters, speeds their first 5.
      {"23:59 Abcdefghijklmnopqrstuvwxyz [Level One Two Three Four] at 115200 bps on 12/31/99",
       LogFormat::bbs355,
       {"12/31/99", "23:59", "Abcdefghijklmnopqrst", "Level One Two Three ", "11520"}},
      // No brackets: no name, and the level runs from column 2 to "] " (the
      // records pad a level to ten).
      {"10:45 somebody locally", LogFormat::bbs355, {" locally", "10:45", "", "", ""}},
  };
  for (const Case& c : cases) {
    const ConnectFields fields = cutConnectLine(c.line, c.format);
    EXPECT_EQ(fields.date, c.expected.date) << c.line;
    EXPECT_EQ(fields.time, c.expected.time) << c.line;
    EXPECT_EQ(fields.callerName, c.expected.callerName) << c.line;
    EXPECT_EQ(fields.securityLevel, c.expected.securityLevel) << c.line;
    EXPECT_EQ(fields.baud, c.expected.baud) << c.line;
  }
}

TEST(BlockLineKindTest, FirstMatchingKeyDecides) {
  struct Case {
    const char* line;
    // Decides only whether "returned from door" counts as a return; with no door open the same
    // line is other. A line with "DOOR #:" stays a door start even when this is set.
    bool doorOpen;
    BlockLineKind expected;
  };
  // Rows holding two keys pin the order of the checks: MNP:NO wins over MNP:YES, UPLOADED over
  // downloaded, and a message left over Fast Login. Changing that order in blockLineKind would
  // reclassify such lines.
  const Case cases[] = {
      {"10:46 MNP:NO", false, BlockLineKind::mnpNo},
      {"10:46 MNP:YES", false, BlockLineKind::mnpYes},
      {"10:46 MNP:NO MNP:YES", false, BlockLineKind::mnpNo},
      {"10:47 [A.ZIP] UPLOADED via Zmodem in 3", false, BlockLineKind::upload},
      {"10:47 [A.ZIP] UPLOADED after it was downloaded", false, BlockLineKind::upload},
      {"10:47 [A.ZIP] downloaded from (area 1) via Zmodem (CPS = 9)", false, BlockLineKind::download},
      {"11:06 Time Logged: 21 with caller logging off NORMALLY", false, BlockLineKind::timeLogged},
      {"10:48 message left in 12 - to All", false, BlockLineKind::messageLeft},
      {"10:48 message left in 12 - Fast Login", false, BlockLineKind::messageLeft},
      {"10:49 Fast Login", false, BlockLineKind::fastLogin},
      {"10:49 packet download", false, BlockLineKind::packetDownload},
      {"10:49 packet upload", false, BlockLineKind::packetUpload},
      {"10:49 Scanned for new files", false, BlockLineKind::newFilesScan},
      {"10:49 Scanned for New Files", false, BlockLineKind::newFilesScan},
      {"10:49 Scanned for NEW FILES", false, BlockLineKind::other},
      {"10:49 Paged sysop", false, BlockLineKind::sysopPaged},
      {"10:49 Sysop paged", false, BlockLineKind::sysopPaged},
      {"10:50 DOOR #: 3 executed at 10:50", false, BlockLineKind::doorStart},
      {"10:50 DOOR (C:\\BBS\\DOOR3.BAT) at 10:50", false, BlockLineKind::doorStart},
      {"10:50 DOOR #: 3 returned at 10:50", true, BlockLineKind::doorStart},
      {"11:05 returned from door at 11:05", true, BlockLineKind::doorReturn},
      {"11:05 returned from door at 11:05", false, BlockLineKind::other},
      {"10:45 John Smith [10] at 2400 bps on 01/15/93", false, BlockLineKind::other},
      {"", false, BlockLineKind::other},
  };
  for (const Case& c : cases) EXPECT_EQ(blockLineKind(c.line, c.doorOpen), c.expected) << c.line;
}

TEST(TransferLineTest, FieldsOfEachFormat) {
  UploadFields upload = cutUploadLine("10:45 [EARLY.ZIP] UPLOADED via Zmodem in 30 seconds", LogFormat::bbs355);
  EXPECT_EQ(upload.fileName, "EARLY.ZIP");
  EXPECT_EQ(upload.protocol, "Zmodem");
  // Here the protocol follows UPLOADED directly, without "via", so the format must be the one the
  // line was written in.
  upload = cutUploadLine("10:45 [GAME.ZIP] UPLOADED Zmodem in 45 seconds", LogFormat::bbs255);
  EXPECT_EQ(upload.fileName, "GAME.ZIP");
  EXPECT_EQ(upload.protocol, "Zmodem");

  // Both limits show in one line: the file name keeps 12 characters, which loses ".ZIP", and the
  // protocol keeps 10, so SuperZmodem16 becomes SuperZmode.
  DownloadFields download = cutDownloadLine(
      "12:05 [VERYLONGNAME.ZIP] downloaded from (area 12) via SuperZmodem16 (CPS = 950)", LogFormat::bbs355);
  EXPECT_EQ(download.fileName, "VERYLONGNAME");
  EXPECT_EQ(download.area, "12");
  EXPECT_EQ(download.protocol, "SuperZmode");
  download = cutDownloadLine("10:47 [DOOM.ZIP] downloaded from area [3] using Ymodem", LogFormat::bbs255);
  EXPECT_EQ(download.fileName, "DOOM.ZIP");
  EXPECT_EQ(download.area, "3");
  EXPECT_EQ(download.protocol, "Ymodem");
}

TEST(TransferLineTest, RateDropsTheLastCharacterOfA355Line) {
  EXPECT_EQ(cutTransferRate("x via Ymodem (CPS = 232)", LogFormat::bbs355), "232");
  // The last character goes without a look at what it is: "232)" loses its bracket, but "2320"
  // loses a digit. The next line also meets the limit of four characters, "12345)" giving "1234".
  EXPECT_EQ(cutTransferRate("x via Ymodem (CPS = 2320", LogFormat::bbs355), "232");
  EXPECT_EQ(cutTransferRate("x via Ymodem (CPS = 12345)", LogFormat::bbs355), "1234");
  EXPECT_EQ(cutTransferRate("10:48 CPS: 232.50 bytes 123456", LogFormat::bbs255), "232");
  // A line without the rate's key gives empty text, not an error.
  EXPECT_EQ(cutTransferRate("----------", LogFormat::bbs255), "");
}

TEST(TimeLoggedTest, MinutesAndLogoffKind) {
  struct Case {
    const char* line;
    std::int16_t minutes;
    // 0 stands for a line that names none of the three logoff words.
    char kind;
  };
  // Minutes and kind are cut independently: "12x" is no number and gives 0 minutes, yet the kind
  // is still N. Without " with" after it, even a plain 12 counts as 0. NORMALLY wins over DROPPING
  // when a line has both.
  const Case cases[] = {
      {"11:06 Time Logged: 21 with caller logging off NORMALLY", 21, 'N'},
      {"11:06 Time Logged: 35 with carrier DROPPING", 35, 'D'},
      {"11:06 Time Logged: 60 with time limit EXCEEDED", 60, 'E'},
      {"11:06 Time Logged: -1 with DROPPING NORMALLY", -1, 'N'},
      {"11:06 Time Logged: 12 with something else", 12, 0},
      {"11:06 Time Logged: 12x with caller logging off NORMALLY", 0, 'N'},
      {"11:06 Time Logged: 12", 0, 0},
  };
  for (const Case& c : cases) {
    const TimeLoggedFields fields = cutTimeLoggedLine(c.line);
    EXPECT_EQ(fields.minutes, c.minutes) << c.line;
    EXPECT_EQ(fields.logoffKind, c.kind) << c.line;
  }
}

TEST(MessageLineTest, AreaOfEachFormat) {
  EXPECT_EQ(cutMessageArea("10:48 message left in 12 - to All", LogFormat::bbs355), "12");
  // An area given by name is cut to 10 characters, in the middle of a word if need be.
  EXPECT_EQ(cutMessageArea("10:48 message left in General Chat Area - to All", LogFormat::bbs355), "General Ch");
  EXPECT_EQ(cutMessageArea("10:48 message left in \"12\" - to All", LogFormat::bbs255), "12");
}

TEST(DoorLineTest, NumberAndTimes) {
  EXPECT_EQ(cutDoorNumber("10:50 DOOR #: 3 executed at 10:50", LogFormat::bbs355), 3);
  EXPECT_EQ(cutDoorNumber("10:50 DOOR #: x3 executed at 10:50", LogFormat::bbs355), 0);
  // The number is read from the batch file's name, between DOOR and .BAT, not from the word DOOR
  // that opens the entry.
  EXPECT_EQ(cutDoorNumber("10:50 DOOR (C:\\BBS\\DOOR12.BAT) at 10:50", LogFormat::bbs255), 12);
  // The two times differ on purpose: the one after " at " is wanted, not the one that begins the
  // line.
  EXPECT_EQ(cutTimeAfterAt("10:50 DOOR #: 3 executed at 10:51"), "10:51");
  EXPECT_EQ(cutTimeAfterAt("11:05 returned from door at 11:05"), "11:05");
}

TEST(DoorLineTest, MinutesInTheDoor) {
  struct Case {
    const char* start;
    const char* end;
    std::int16_t minutes;
  };
  // An end earlier than the start is taken as the next day: 23:50 to 00:10 is 10 + 10 = 20
  // minutes, and 10:50 to 10:40 is 1430, capped to 99. The rows ending 11:38 and 11:39 sit on
  // either side of the point where the cap is reached.
  const Case cases[] = {
      {"10:50", "11:05", 15},  // across an hour
      {"10:00", "12:30", 99},  // capped
      {"10:00", "11:39", 99},
      {"10:00", "11:38", 98},
      {"10:05", "10:20", 15},  // within one hour
      {"10:20", "10:20", 0},
      {"23:50", "00:10", 20},  // across midnight
      {"23:59", "00:00", 1},
      {"10:50", "10:40", 99},  // nearly a day
  };
  for (const Case& c : cases)
    EXPECT_EQ(doorRunMinutes(c.start, c.end), c.minutes) << c.start << "-" << c.end;
}

}  // namespace
}  // namespace tallix
