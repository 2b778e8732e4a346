/*
 * Checks the fixed-width text lines of the five record kinds (calls, messages, downloads, uploads
 * and doors) in both directions. Sample records go through formatRecord and are compared with
 * literal lines, and the append functions must then yield the same text behind whatever the buffer
 * already held. The reading tests cut those lines apart again with takeField and the column
 * tables, so a layout change has to be made in the writer, the tables and the literals here
 * together. The last tests cover lines that end early and the decoding of the five call flags.
 */
#include "database/records.h"

#include <gtest/gtest.h>

#include <string>

namespace tallix {
namespace {

// Caller names are right-aligned in 20 columns. "John Doe" and "Jane Roe" have eight characters
// each, so 12 blanks precede them in the expected lines; a sample name of another length would
// need other padding.
const std::string kTwelveBlanks(12, ' ');

// Returns a fresh record by value, so a test can change its copy without touching the others. The
// flags 1, 0, 0, 1, 0 come out as "10010" in the line.
CallRecord johnsCall() {
  CallRecord call;
  call.date = "93/01/15";
  call.time = "14:30";
  call.minutes = 25;
  call.logoffKind = "N";
  call.fastLogin = 1;
  call.newFilesScan = 0;
  call.packetUpload = 0;
  call.packetDownload = 1;
  call.sysopPaged = 0;
  call.callerName = "John Doe";
  call.securityLevel = "10";
  return call;
}

// Baud, cps and area are held as text here, yet they are right-aligned in their columns as numbers
// would be: "230" becomes " 230" in the four cps columns.
DownloadRecord johnsDownload() {
  DownloadRecord download;
  download.date = "93/01/15";
  download.time = "14:30";
  download.baud = "2400";
  download.mnp = "Y";
  download.cps = "230";
  download.fileName = "TEST.ZIP";
  download.protocol = "Zmodem";
  download.area = "3";
  download.callerName = "John Doe";
  download.securityLevel = "10";
  return download;
}

// "14400" fills all five baud columns, so in the line it follows the time with no blank between:
// "14:3014400N". An upload line has no cps columns, so the file name comes directly after the MNP
// character.
UploadRecord johnsUpload() {
  UploadRecord upload;
  upload.date = "93/01/15";
  upload.time = "14:30";
  upload.baud = "14400";
  upload.mnp = "N";
  upload.fileName = "NEWFILE.ARJ";
  upload.protocol = "Ymodem-G";
  upload.area = "1";
  upload.callerName = "John Doe";
  upload.securityLevel = "10";
  return upload;
}

MessageRecord janesMessage() {
  MessageRecord message;
  message.date = "93/02/01";
  message.time = "09:05";
  message.messageArea = "5";
  message.callerName = "Jane Roe";
  message.securityLevel = "20";
  return message;
}

// The two-digit minutes fill their two columns exactly, so "12" touches the time before it, while
// door number 3 is padded to "  3".
DoorRecord janesDoor() {
  DoorRecord door;
  door.date = "93/02/01";
  door.time = "09:12";
  door.doorMinutes = 12;
  door.doorNumber = 3;
  door.callerName = "Jane Roe";
  door.securityLevel = "20";
  return door;
}

TEST(CallRecordLine, HoldsEveryFieldInItsColumns) {
  const std::string line = formatRecord(johnsCall());
  // The literal reads as date (8), time (5), minutes (3), logoff kind (1), five flags, caller name
  // (20) and security level (10), which adds up to 52. The security level is the one padded on the
  // right.
  EXPECT_EQ(line, "93/01/1514:30 25N10010" + kTwelveBlanks + "John Doe10        ");
  EXPECT_EQ(line.size(), 52u);
}

// The sign takes one of the three minutes columns, giving " -1". The 20-letter name fills its
// field without padding, and "Sysop" gets five blanks after it.
TEST(CallRecordLine, WritesANegativeMinutesCountWithItsSign) {
  CallRecord call = johnsCall();
  call.minutes = -1;
  call.logoffKind = "D";
  call.fastLogin = 0;
  call.packetDownload = 0;
  call.sysopPaged = 1;
  call.callerName = "ABCDEFGHIJKLMNOPQRST";
  call.securityLevel = "Sysop";
  EXPECT_EQ(formatRecord(call), "93/01/1514:30 -1D00001ABCDEFGHIJKLMNOPQRSTSysop     ");
}

// Widths are minimums when writing: nothing is cut. The four digits of 1234 push the later fields
// one column to the right, and the 12-character level runs two past its ten columns, so this line
// has 55 characters instead of 52 and no longer fits the column table.
TEST(CallRecordLine, WritesAValueWiderThanItsColumnWhole) {
  CallRecord call = johnsCall();
  call.minutes = 1234;
  call.securityLevel = "Co-Sysop Lvl";
  EXPECT_EQ(formatRecord(call), "93/01/1514:301234N10010" + kTwelveBlanks + "John DoeCo-Sysop Lvl");
}

TEST(MessageRecordLine, HoldsEveryFieldInItsColumns) {
  const std::string line = formatRecord(janesMessage());
  EXPECT_EQ(line, "93/02/0109:05   5" + kTwelveBlanks + "Jane Roe20        ");
  // 8 + 5 + 4 + 20 + 10 columns: the message area has four, one more than the area of a download
  // or upload.
  EXPECT_EQ(line.size(), 47u);
}

TEST(DownloadRecordLine, HoldsEveryFieldInItsColumns) {
  const std::string line = formatRecord(johnsDownload());
  EXPECT_EQ(line,
            "93/01/1514:30 2400Y 230    TEST.ZIP    Zmodem  3" + kTwelveBlanks + "John Doe10        ");
  EXPECT_EQ(line.size(), 78u);
}

// Empty fields still take up their columns, which keeps the later ones in place. Five blanks for
// baud, one for MNP and the leading blank of " 230" make the seven blanks after the time.
TEST(DownloadRecordLine, LeavesMnpAndBaudBlankWhenTheCallGaveNone) {
  DownloadRecord download = johnsDownload();
  download.mnp = "";
  download.baud = "";
  const std::string line = formatRecord(download);
  EXPECT_EQ(line,
            "93/01/1514:30       230    TEST.ZIP    Zmodem  3" + kTwelveBlanks + "John Doe10        ");
  // Offset 18 is the MNP character, after date (8), time (5) and baud (5).
  EXPECT_EQ(line.substr(18, 1), " ");
}

TEST(UploadRecordLine, HoldsEveryFieldInItsColumns) {
  const std::string line = formatRecord(johnsUpload());
  EXPECT_EQ(line, "93/01/1514:3014400N NEWFILE.ARJ  Ymodem-G  1" + kTwelveBlanks + "John Doe10        ");
  EXPECT_EQ(line.size(), 74u);
  // Offset 41 is where the area starts: 8 + 5 + 5 + 1 + 12 + 10 columns come before it.
  EXPECT_EQ(line.substr(41, 3), "  1");
}

TEST(DoorRecordLine, HoldsEveryFieldInItsColumns) {
  EXPECT_EQ(formatRecord(janesDoor()), "93/02/0109:1212  3" + kTwelveBlanks + "Jane Roe20        ");
  // The widths the other way round: one-digit minutes get a blank in front and a three-digit door
  // number fills its field, so the two run together as " 5117".
  DoorRecord door = janesDoor();
  door.doorMinutes = 5;
  door.doorNumber = 117;
  const std::string line = formatRecord(door);
  EXPECT_EQ(line, "93/02/0109:12 5117" + kTwelveBlanks + "Jane Roe20        ");
  EXPECT_EQ(line.size(), 48u);
}

// The view form, which the import lays straight into its file's buffer,
// lays a record out as the owning form does, after what the buffer held,
// and with CR LF after it in the form the import writes.
TEST(AppendRecord, LaysOutTheViewFormAfterWhatTheLineHeld) {
  const CallRecord call = johnsCall();
  DownloadRecord download = johnsDownload();
  download.mnp = "";  // an empty field, and one that fills its column
  download.fileName = "VERYLONGNAME";
  download.securityLevel = "";
  const UploadRecord upload = johnsUpload();
  const MessageRecord message = janesMessage();
  DoorRecord door = janesDoor();
  // Sign and digits together fill the three door number columns exactly.
  door.doorNumber = -99;
  std::string line = "held";
  // A negative count and an 18-character level show that the view form, too, writes an overlong
  // value whole.
  appendRecord(line, CallRecordView{call.date, call.time, -1, call.logoffKind, 1, 1, 0, 0, 1, call.callerName,
                                    "Co-Sysop Level Two"});
  EXPECT_EQ(line, "held93/01/1514:30 -1N11001" + kTwelveBlanks + "John DoeCo-Sysop Level Two");
  // The parameter is generic because the five views are separate types. The string is not cleared
  // between the two calls, so the second must append behind the first: "x", the record twice, then
  // CR LF once.
  const auto expectSame = [](const std::string& owned, const auto& view) {
    std::string appended = "x";
    appendRecord(appended, view);
    EXPECT_EQ(appended, "x" + owned);
    appendRecordLine(appended, view);
    EXPECT_EQ(appended, "x" + owned + owned + "\r\n");
  };
  // The views are filled by position, so the arguments must follow the order of the view's fields.
  // Neighbours often have the same type, and a swapped pair would still compile.
  expectSame(formatRecord(call), CallRecordView{call.date, call.time, call.minutes, call.logoffKind,
                                                call.fastLogin, call.newFilesScan, call.packetUpload,
                                                call.packetDownload, call.sysopPaged, call.callerName,
                                                call.securityLevel});
  expectSame(formatRecord(download),
             DownloadRecordView{download.date, download.time, download.baud, download.mnp, download.cps,
                                download.fileName, download.protocol, download.area, download.callerName,
                                download.securityLevel});
  expectSame(formatRecord(upload), UploadRecordView{upload.date, upload.time, upload.baud, upload.mnp,
                                                    upload.fileName, upload.protocol, upload.area,
                                                    upload.callerName, upload.securityLevel});
  expectSame(formatRecord(message), MessageRecordView{message.date, message.time, message.messageArea,
                                                      message.callerName, message.securityLevel});
  expectSame(formatRecord(door), DoorRecordView{door.date, door.time, door.doorMinutes, door.doorNumber,
                                                door.callerName, door.securityLevel});
}

// Each reader takes a field out of the line the import wrote by the same
// column table, so every field must come back as it was written.
struct FieldCase {
  // Printed when a comparison fails, to tell which field was wrong.
  const char* name;
  Column column;
  std::string expected;
};

void expectFields(const std::string& line, std::initializer_list<FieldCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(takeField(line, c.column), c.expected) << c.name;
}

// takeField does not trim, so the expected values keep their padding: leading blanks for
// right-aligned fields such as " 25", trailing ones for the security level.
TEST(ColumnTables, TakeBackEveryFieldOfEachRecord) {
  expectFields(formatRecord(johnsCall()),
               {{"date", callColumns::date, "93/01/15"},
                {"time", callColumns::time, "14:30"},
                {"minutes", callColumns::minutes, " 25"},
                {"logoffKind", callColumns::logoffKind, "N"},
                {"fastLogin", callColumns::fastLogin, "1"},
                {"newFilesScan", callColumns::newFilesScan, "0"},
                {"packetUpload", callColumns::packetUpload, "0"},
                {"packetDownload", callColumns::packetDownload, "1"},
                {"sysopPaged", callColumns::sysopPaged, "0"},
                {"callerName", callColumns::callerName, kTwelveBlanks + "John Doe"},
                {"securityLevel", callColumns::securityLevel, "10        "}});
  expectFields(formatRecord(janesMessage()),
               {{"date", messageColumns::date, "93/02/01"},
                {"time", messageColumns::time, "09:05"},
                {"messageArea", messageColumns::messageArea, "   5"},
                {"callerName", messageColumns::callerName, kTwelveBlanks + "Jane Roe"},
                {"securityLevel", messageColumns::securityLevel, "20        "}});
  expectFields(formatRecord(johnsDownload()),
               {{"date", downloadColumns::date, "93/01/15"},
                {"time", downloadColumns::time, "14:30"},
                {"baud", downloadColumns::baud, " 2400"},
                {"mnp", downloadColumns::mnp, "Y"},
                {"cps", downloadColumns::cps, " 230"},
                {"fileName", downloadColumns::fileName, "    TEST.ZIP"},
                {"protocol", downloadColumns::protocol, "    Zmodem"},
                {"area", downloadColumns::area, "  3"},
                {"callerName", downloadColumns::callerName, kTwelveBlanks + "John Doe"},
                {"securityLevel", downloadColumns::securityLevel, "10        "}});
  expectFields(formatRecord(johnsUpload()),
               {{"date", uploadColumns::date, "93/01/15"},
                {"time", uploadColumns::time, "14:30"},
                {"baud", uploadColumns::baud, "14400"},
                {"mnp", uploadColumns::mnp, "N"},
                {"fileName", uploadColumns::fileName, " NEWFILE.ARJ"},
                {"protocol", uploadColumns::protocol, "  Ymodem-G"},
                {"area", uploadColumns::area, "  1"},
                {"callerName", uploadColumns::callerName, kTwelveBlanks + "John Doe"},
                {"securityLevel", uploadColumns::securityLevel, "10        "}});
  expectFields(formatRecord(janesDoor()),
               {{"date", doorColumns::date, "93/02/01"},
                {"time", doorColumns::time, "09:12"},
                {"doorMinutes", doorColumns::doorMinutes, "12"},
                {"doorNumber", doorColumns::doorNumber, "  3"},
                {"callerName", doorColumns::callerName, kTwelveBlanks + "Jane Roe"},
                {"securityLevel", doorColumns::securityLevel, "20        "}});
}

// Columns count from 1, so {2, 3} of "abcdef" gives "bcd". A field that runs past the end gives
// what is there, and one that starts past the end gives an empty string. {10, 3} on "abc" matters
// because a bare std::string::substr throws for a start beyond the end.
TEST(TakeField, IsClippedAtTheLineEnd) {
  struct Case {
    std::string line;
    Column column;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", {2, 3}, "bcd"},
      {"abcdef", {1, 6}, "abcdef"},
      {"abc", {2, 5}, "bc"},
      {"abc", {3, 1}, "c"},
      {"abc", {4, 2}, ""},
      {"abc", {10, 3}, ""},
      {"", {1, 8}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(takeField(c.line, c.column), c.expected)
        << '"' << c.line << "\" from " << c.column.first << " width " << c.column.width;
}

TEST(TakeField, GivesAShortCallerNameFromATruncatedCallLine) {
  // A call line cut after the 30th character keeps eight columns of the name.
  const std::string line = formatRecord(johnsCall()).substr(0, 30);
  EXPECT_EQ(takeField(line, callColumns::callerName), std::string(8, ' '));
  EXPECT_EQ(takeField(line, callColumns::securityLevel), "");
}

// Only "1" sets a flag; any other character, or a line too short to hold
// the column, leaves it clear.
TEST(CallFlagsTest, AFlagIsSetByTheCharacterOneAlone) {
  // Exactly the 17 characters before the flags, so the first character of a case's text lands in
  // column 18, the fast login flag.
  const std::string front = "93/01/1514:30 25N";
  // The five expected values stand in the order of the characters in the flags text. The last
  // case, "1", ends the line after the first flag, so the other four lie beyond its end.
  const struct {
    std::string flags;
    CallFlags expected;
  } cases[] = {
      {"10000", {true, false, false, false, false}},
      {"01010", {false, true, false, true, false}},
      {"00001", {false, false, false, false, true}},
      {"11111", {true, true, true, true, true}},
      {"2 Y-1", {false, false, false, false, true}},
      {"1", {true, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const CallFlags flags = callFlags(front + c.flags);
    EXPECT_EQ(flags.fastLogin, c.expected.fastLogin);
    EXPECT_EQ(flags.newFilesScan, c.expected.newFilesScan);
    EXPECT_EQ(flags.packetUpload, c.expected.packetUpload);
    EXPECT_EQ(flags.packetDownload, c.expected.packetDownload);
    EXPECT_EQ(flags.sysopPaged, c.expected.sysopPaged);
  }
}

}  // namespace
}  // namespace tallix
