/*
 * Checks how a configuration text file turns into a Configuration, setting by setting, and how
 * bad, short, missing or unreadable files are handled. Most tests start from the 32 lines of
 * boardLines, change a few of them, and pass them to readLines, which writes a real file into the
 * scratch directory and reads it back by its relative name. That works because the scratch
 * directory is the working directory during a test. The last tests leave the values aside and
 * check the texts that name an empty setting or a file that could not be used.
 */
#include "shared/configuration.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <array>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::crlf;
using test::writeBytes;

// What an unused baud entry holds after a file was read: entries are right-aligned in five
// characters, so an empty line becomes five blanks. Without a file the entries stay empty strings
// instead.
const std::string kFiveBlanks(5, ' ');
// The same for protocols, which are padded to ten characters.
const std::string kTenBlanks(10, ' ');

// A configuration as the editor writes it: 32 lines, numbers on 22 and 23.
std::vector<std::string> boardLines() {
  return {
      "C:\\BBS\\STATS\\",                // 1 dataPath
      "C:\\BBS\\ACTIVITY.LOG",           // 2 logPath
      "C:\\BBS\\DISPLAY\\CPS.ANS",       // 3 cpsDisplayPath
      "2400", "9600", "14400", "", "", "", "", "",  // 4-11 baud rates
      "Zmodem", "Ymodem", "", "", "", "", "", "", "", "",  // 12-21 protocols
      "10",                              // 22 minPercent
      "90",                              // 23 maxPercent
      "C:\\BBS\\DISPLAY\\SECURITY.ANS",  // 24
      "C:\\BBS\\DISPLAY\\ONEFILE.ANS",   // 25
      "C:\\BBS\\DISPLAY\\CALLER.ANS",    // 26
      "C:\\BBS\\DISPLAY\\DOORS.ANS",     // 27
      "C:\\BBS\\DISPLAY\\TOPFILES.ANS",  // 28
      "C:\\BBS\\DISPLAY\\TIMEDAY.ANS",   // 29
      "C:\\BBS\\DISPLAY\\AREAS.ANS",     // 30
      "C:\\BBS\\DISPLAY\\TOPCALL.ANS",   // 31
      "C:\\BBS\\DISPLAY\\TOPDOWN.ANS",   // 32
  };
}

// Line numbers are 1-based, as the sysop counts them.
std::vector<std::string> withLine(std::vector<std::string> lines, std::size_t number,
                                  const std::string& text) {
  // at() throws for a number outside the file, including 0, where number - 1 wraps to a huge
  // index. The vector is taken by value, so the caller's lines stay as they were and calls can be
  // nested to change two lines.
  lines.at(number - 1) = text;
  return lines;
}

// Fixture for the tests that need files; each one writes its own, so no test depends on what
// another left behind.
class ConfigurationTest : public test::ScratchDirTest {
 protected:
  // Writes the lines with DOS line ends under the default name and reads them back. A second call
  // in the same test replaces the file, which lets the table tests loop over their cases.
  Configuration readLines(const std::vector<std::string>& lines) {
    writeBytes(file("tallix.cfg"), crlf(lines));
    return readConfiguration("tallix.cfg");
  }
};

// Each path in boardLines is different, so a setting taken from a neighbouring line fails here by
// name.
TEST_F(ConfigurationTest, ReadsEverySettingFromItsLine) {
  const Configuration c = readLines(boardLines());
  EXPECT_EQ(c.dataPath, "C:\\BBS\\STATS\\");
  EXPECT_EQ(c.logPath, "C:\\BBS\\ACTIVITY.LOG");
  EXPECT_EQ(c.cpsDisplayPath, "C:\\BBS\\DISPLAY\\CPS.ANS");
  EXPECT_EQ(c.baudCount, 3);
  // "2400" is four characters and gets one blank in front to fill five; "14400" fills the field
  // already.
  EXPECT_EQ(c.baudRates[0], " 2400");
  EXPECT_EQ(c.baudRates[2], "14400");
  EXPECT_EQ(c.protocolCount, 2);
  EXPECT_EQ(c.protocols[0], "    Zmodem");
  EXPECT_EQ(c.protocols[1], "    Ymodem");
  // The entry after the last protocol collects everything else. It is not part of the count, which
  // stays 2, so entry protocolCount is the one that holds it.
  EXPECT_EQ(c.protocols[2], " All Other");
  EXPECT_EQ(c.minPercent, 10);
  EXPECT_EQ(c.maxPercent, 90);
  EXPECT_EQ(c.securityDisplayPath, "C:\\BBS\\DISPLAY\\SECURITY.ANS");
  EXPECT_EQ(c.fileNameDisplayPath, "C:\\BBS\\DISPLAY\\ONEFILE.ANS");
  EXPECT_EQ(c.callerDisplayPath, "C:\\BBS\\DISPLAY\\CALLER.ANS");
  EXPECT_EQ(c.doorsDisplayPath, "C:\\BBS\\DISPLAY\\DOORS.ANS");
  EXPECT_EQ(c.topFilesDisplayPath, "C:\\BBS\\DISPLAY\\TOPFILES.ANS");
  EXPECT_EQ(c.timeOfDayDisplayPath, "C:\\BBS\\DISPLAY\\TIMEDAY.ANS");
  EXPECT_EQ(c.areaStatsDisplayPath, "C:\\BBS\\DISPLAY\\AREAS.ANS");
  EXPECT_EQ(c.topCallersDisplayPath, "C:\\BBS\\DISPLAY\\TOPCALL.ANS");
  EXPECT_EQ(c.topDownloadersDisplayPath, "C:\\BBS\\DISPLAY\\TOPDOWN.ANS");
  EXPECT_EQ(c.callsPath, "C:\\BBS\\STATS\\calls.tlx");
  EXPECT_EQ(c.messagesPath, "C:\\BBS\\STATS\\messages.tlx");
  EXPECT_EQ(c.downloadPath, "C:\\BBS\\STATS\\download.tlx");
  EXPECT_EQ(c.uploadPath, "C:\\BBS\\STATS\\upload.tlx");
  EXPECT_EQ(c.doorsPath, "C:\\BBS\\STATS\\doors.tlx");
  EXPECT_EQ(dataFilePath(c, "display.clr"), "C:\\BBS\\STATS\\display.clr");
}

TEST_F(ConfigurationTest, MissingFileGivesTheDefaultsSilently) {
  // Has to exist before the read, since it can catch only what is written during its lifetime.
  test::ConsoleCapture console;
  const Configuration c = readConfiguration("absent.cfg");
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(console.localScreen(), "");
  // Looks at the twelve path settings through pointers into c, which stays alive for the whole
  // loop.
  for (const std::string* text :
       {&c.dataPath, &c.logPath, &c.cpsDisplayPath, &c.securityDisplayPath, &c.fileNameDisplayPath,
        &c.callerDisplayPath, &c.doorsDisplayPath, &c.topFilesDisplayPath, &c.timeOfDayDisplayPath,
        &c.areaStatsDisplayPath, &c.topCallersDisplayPath, &c.topDownloadersDisplayPath})
    EXPECT_EQ(*text, "");
  // Not padded, and no " All Other" entry.
  for (const auto& baud : c.baudRates) EXPECT_EQ(baud, "");
  for (const auto& protocol : c.protocols) EXPECT_EQ(protocol, "");
  EXPECT_EQ(c.baudCount, 0);
  EXPECT_EQ(c.protocolCount, 0);
  EXPECT_EQ(c.minPercent, 0);
  EXPECT_EQ(c.maxPercent, 0);
  // With an empty data path nothing is put in front of the names, so they are relative to the
  // working directory.
  EXPECT_EQ(c.callsPath, "calls.tlx");
  EXPECT_EQ(c.messagesPath, "messages.tlx");
  EXPECT_EQ(c.downloadPath, "download.tlx");
  EXPECT_EQ(c.uploadPath, "upload.tlx");
  EXPECT_EQ(c.doorsPath, "doors.tlx");
  EXPECT_EQ(dataFilePath(c, "display.clr"), "display.clr");
}

TEST_F(ConfigurationTest, EmptyNameReadsTallixCfg) {
  writeBytes(file("tallix.cfg"), crlf(boardLines()));
  EXPECT_EQ(readConfiguration("").logPath, "C:\\BBS\\ACTIVITY.LOG");
}

// The file is made as conf/board.cfg and asked for in capitals with a backslash. On a file system
// that tells case apart, this passes only if the reader translates the separator and matches the
// names without regard to case.
TEST_F(ConfigurationTest, NameWithBackslashesAndOtherCaseIsFound) {
  std::filesystem::create_directory(file("conf"));
  writeBytes(file("conf/board.cfg"), crlf(boardLines()));
  EXPECT_EQ(readConfiguration("CONF\\BOARD.CFG").logPath, "C:\\BBS\\ACTIVITY.LOG");
}

// Entries are padded or cut to five characters whether they count or not; the count stops at the
// first empty line. So "2400", "", "9600" gives a count of 1 with " 9600" still in the third
// entry, and code that walks the list must go by baudCount, not by looking for text.
TEST_F(ConfigurationTest, CountsBaudRatesUpToTheFirstEmptyLine) {
  struct Case {
    std::array<std::string, 8> lines;
    int count;
    std::array<std::string, 8> entries;
  };
  const std::string b = kFiveBlanks;
  const Case cases[] = {
      {{"2400", "9600", "14400", "", "", "", "", ""}, 3, {" 2400", " 9600", "14400", b, b, b, b, b}},
      {{"300", "1200", "2400", "4800", "9600", "14400", "16800", "19200"},
       8,
       {"  300", " 1200", " 2400", " 4800", " 9600", "14400", "16800", "19200"}},
      // An entry after the first empty one is read and padded, but not in use.
      {{"2400", "", "9600", "", "", "", "", ""}, 1, {" 2400", b, " 9600", b, b, b, b, b}},
      {{"", "2400", "", "", "", "", "", ""}, 0, {b, " 2400", b, b, b, b, b, b}},
      {{"", "", "", "", "", "", "", ""}, 0, {b, b, b, b, b, b, b, b}},
      // A longer speed keeps its first five characters.
      {{"115200", "38400", "", "", "", "", "", ""}, 2, {"11520", "38400", b, b, b, b, b, b}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = boardLines();
    for (std::size_t i = 0; i < 8; ++i) lines[3 + i] = c.lines[i];
    const Configuration read = readLines(lines);
    EXPECT_EQ(read.baudCount, c.count) << "first line \"" << c.lines[0] << '"';
    for (std::size_t i = 0; i < 8; ++i)
      EXPECT_EQ(read.baudRates[i], c.entries[i]) << "entry " << i + 1 << " of case with count "
                                                 << c.count;
    // The protocols that follow are not moved.
    EXPECT_EQ(read.protocols[0], "    Zmodem");
  }
}

// Same counting as for the baud rates, plus the " All Other" entry. Ten protocols leave no room
// for it and it is dropped; nine put it in the tenth entry; none put it in the first.
TEST_F(ConfigurationTest, CountsProtocolsAndAddsAllOther) {
  struct Case {
    std::array<std::string, 10> lines;
    int count;
    std::array<std::string, 10> entries;
  };
  const std::string b = kTenBlanks;
  const Case cases[] = {
      {{"Zmodem", "Ymodem", "", "", "", "", "", "", "", ""},
       2,
       {"    Zmodem", "    Ymodem", " All Other", b, b, b, b, b, b, b}},
      {{"", "", "", "", "", "", "", "", "", ""}, 0, {" All Other", b, b, b, b, b, b, b, b, b}},
      {{"Zmodem", "Ymodem", "Xmodem", "Kermit", "Jmodem", "Bimodem", "Hslink", "Puma", "Sealink",
        "Ymodem-G"},
       10,
       {"    Zmodem", "    Ymodem", "    Xmodem", "    Kermit", "    Jmodem", "   Bimodem",
        "    Hslink", "      Puma", "   Sealink", "  Ymodem-G"}},
      {{"Zmodem", "Ymodem", "Xmodem", "Kermit", "Jmodem", "Bimodem", "Hslink", "Puma", "Sealink", ""},
       9,
       {"    Zmodem", "    Ymodem", "    Xmodem", "    Kermit", "    Jmodem", "   Bimodem",
        "    Hslink", "      Puma", "   Sealink", " All Other"}},
      // " All Other" takes the first empty entry; a later one keeps its text.
      {{"Zmodem", "", "Ymodem", "", "", "", "", "", "", ""},
       1,
       {"    Zmodem", " All Other", "    Ymodem", b, b, b, b, b, b, b}},
      // Twelve characters keep their first ten.
      {{"ABCDEFGHIJKL", "", "", "", "", "", "", "", "", ""},
       1,
       {"ABCDEFGHIJ", " All Other", b, b, b, b, b, b, b, b}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = boardLines();
    for (std::size_t i = 0; i < 10; ++i) lines[11 + i] = c.lines[i];
    const Configuration read = readLines(lines);
    EXPECT_EQ(read.protocolCount, c.count) << "first line \"" << c.lines[0] << '"';
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_EQ(read.protocols[i], c.entries[i]) << "entry " << i + 1 << " of case with count "
                                                 << c.count;
    EXPECT_EQ(read.minPercent, 10);
  }
}

// Each percentage is read from its own line, so an empty or annotated line
// never shifts the display paths that follow.
TEST_F(ConfigurationTest, ReadsEachPercentageFromItsOwnLine) {
  struct Case {
    std::string line22;
    std::string line23;
    int minPercent;
    int maxPercent;
  };
  // A number may have blanks around it and any text after a blank, as in "10 percent at least". An
  // empty or blank line counts as 0 and is no error. Signs and leading zeros are accepted, and the
  // last but one case holds both ends of the 16-bit range.
  const Case cases[] = {
      {"10", "90", 10, 90},
      {"  10  ", "   90", 10, 90},
      {"10 percent at least", "90 at most", 10, 90},
      {"", "", 0, 0},
      {"", "90", 0, 90},
      {"10", "", 10, 0},
      {"    ", "90", 0, 90},
      {"-5", "+7", -5, 7},
      {"-32768", "32767", -32768, 32767},
      {"007", "0", 7, 0},
  };
  for (const auto& c : cases) {
    const Configuration read = readLines(withLine(withLine(boardLines(), 22, c.line22), 23, c.line23));
    EXPECT_EQ(read.minPercent, c.minPercent) << '"' << c.line22 << "\" / \"" << c.line23 << '"';
    EXPECT_EQ(read.maxPercent, c.maxPercent) << '"' << c.line22 << "\" / \"" << c.line23 << '"';
    EXPECT_EQ(read.securityDisplayPath, "C:\\BBS\\DISPLAY\\SECURITY.ANS");
    EXPECT_EQ(read.topDownloadersDisplayPath, "C:\\BBS\\DISPLAY\\TOPDOWN.ANS");
  }
}

TEST_F(ConfigurationTest, UnreadablePercentageIsErrorNamingFileAndLine) {
  struct Case {
    std::string line22;
    std::string line23;
    const char* lineNumber;
  };
  // What makes a number unreadable: no digit at the start, a character right behind the digits
  // ("12abc", "1.5"), a blank after the sign, or a value outside -32768 to 32767. The last case is
  // 2 to the power of 64 plus 5: a conversion that wrapped at 64 bits would take it for 5 and
  // accept it.
  const Case cases[] = {
      {"abc", "90", "22"},
      {"10", "abc", "23"},
      {"12abc", "90", "22"},
      {"1.5", "90", "22"},
      {"- 5", "90", "22"},
      {"32768", "90", "22"},
      {"10", "-32769", "23"},
      {"10", "99999999999999999999", "23"},
      {"18446744073709551621", "90", "22"},
  };
  for (const auto& c : cases) {
    // Written under another name than the default, so that the check of the message shows that the
    // name given is the one reported.
    writeBytes(file("board.cfg"),
               crlf(withLine(withLine(boardLines(), 22, c.line22), 23, c.line23)));
    try {
      readConfiguration("board.cfg");
      // Reached only when readConfiguration returns; without it a case that throws nothing would
      // pass unnoticed.
      ADD_FAILURE() << "no error for \"" << c.line22 << "\" / \"" << c.line23 << '"';
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kInvalidNumericFormat) << c.line22 << " / " << c.line23;
      EXPECT_NE(error.message.find("board.cfg"), std::string::npos) << error.message;
      EXPECT_NE(error.message.find(c.lineNumber), std::string::npos) << error.message;
    }
  }
}

TEST_F(ConfigurationTest, UnreadablePercentageEndsTheRunWithStatus106) {
  writeBytes(file("tallix.cfg"), crlf(withLine(boardLines(), 22, "ten")));
  std::ostringstream screen;
  // The error text goes to std::cerr, so its buffer is swapped for a local one during the run.
  std::streambuf* saved = std::cerr.rdbuf(screen.rdbuf());
  const int status = runGuarded([] { readConfiguration(""); });
  // Put back before the first assertion: ASSERT_NE below can leave the test, and cerr would then
  // point to the buffer of a stream that is gone.
  std::cerr.rdbuf(saved);

  EXPECT_EQ(status, 106);
  // The checks below look for '\n' alone, so the line ends have to be the same on every platform
  // first.
  const std::string text = test::alikeLineEnds(screen.str());
  const std::size_t firstEnd = text.find('\n');
  // Must stop the test on failure: npos + 1 wraps to 0, and the second line would then be the
  // whole text.
  ASSERT_NE(firstEnd, std::string::npos) << text;
  const std::string first = text.substr(0, firstEnd);
  const std::string second = text.substr(firstEnd + 1);
  EXPECT_NE(first.find("tallix.cfg"), std::string::npos) << first;
  EXPECT_NE(first.find("22"), std::string::npos) << first;
  // rfind with position 0 can match only at the start, so this tests for a prefix. The text after
  // "at" is left open.
  EXPECT_EQ(second.rfind("Runtime error 106 at ", 0), 0u) << second;
  // Guards the subtraction in the next check, which would wrap for a text of fewer than two
  // characters.
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(second.substr(second.size() - 2), ".\n") << second;
  // The only line end of the second part is its last character, so the output is exactly two
  // lines.
  EXPECT_EQ(second.find('\n'), second.size() - 1) << "more than two lines: " << text;
}

// A file of three lines is still a file: unlike the missing one, its entries are padded and " All
// Other" is present.
TEST_F(ConfigurationTest, ShortFileReadsMissingLinesAsEmpty) {
  const Configuration c = readLines({"D:\\STATS\\", "D:\\BBS\\LOG.TXT", "D:\\CPS.ANS"});
  EXPECT_EQ(c.dataPath, "D:\\STATS\\");
  EXPECT_EQ(c.cpsDisplayPath, "D:\\CPS.ANS");
  EXPECT_EQ(c.baudCount, 0);
  for (const auto& baud : c.baudRates) EXPECT_EQ(baud, kFiveBlanks);
  EXPECT_EQ(c.protocolCount, 0);
  EXPECT_EQ(c.protocols[0], " All Other");
  EXPECT_EQ(c.protocols[1], kTenBlanks);
  EXPECT_EQ(c.minPercent, 0);
  EXPECT_EQ(c.maxPercent, 0);
  EXPECT_EQ(c.securityDisplayPath, "");
  EXPECT_EQ(c.topDownloadersDisplayPath, "");
  EXPECT_EQ(c.callsPath, "D:\\STATS\\calls.tlx");
}

TEST_F(ConfigurationTest, FileEndingAfterLine22ReadsTheRestAsEmpty) {
  std::vector<std::string> lines = boardLines();
  lines.resize(22);
  const Configuration c = readLines(lines);
  EXPECT_EQ(c.minPercent, 10);
  EXPECT_EQ(c.maxPercent, 0);
  EXPECT_EQ(c.securityDisplayPath, "");
}

TEST_F(ConfigurationTest, FileEditedOnUnixReadsTheSame) {
  std::string text;
  for (const auto& line : boardLines()) text += line + "\n";
  text.pop_back();  // and no line end after the last line
  writeBytes(file("tallix.cfg"), text);
  const Configuration c = readConfiguration("tallix.cfg");
  EXPECT_EQ(c.logPath, "C:\\BBS\\ACTIVITY.LOG");
  EXPECT_EQ(c.baudCount, 3);
  EXPECT_EQ(c.maxPercent, 90);
  EXPECT_EQ(c.topDownloadersDisplayPath, "C:\\BBS\\DISPLAY\\TOPDOWN.ANS");
}

TEST_F(ConfigurationTest, CtrlZEndsTheFile) {
  writeBytes(file("tallix.cfg"), crlf({"C:\\BBS\\STATS\\", "C:\\LOG"}) + "\x1A" + crlf({"C:\\X"}));
  const Configuration c = readConfiguration("tallix.cfg");
  EXPECT_EQ(c.logPath, "C:\\LOG");
  EXPECT_EQ(c.cpsDisplayPath, "");
}

TEST_F(ConfigurationTest, TextsAreNeitherTrimmedNorConverted) {
  std::vector<std::string> lines = boardLines();
  // The blank after the backslash stays too, so it ends up in the middle of callsPath.
  lines[0] = "  D:\\STATS\\ ";
  lines[30] = "C:\\BBS\\\x8E\x99.ANS";  // CP437 letters in a file name
  const Configuration c = readLines(lines);
  EXPECT_EQ(c.dataPath, "  D:\\STATS\\ ");
  EXPECT_EQ(c.callsPath, "  D:\\STATS\\ calls.tlx");
  EXPECT_EQ(c.topCallersDisplayPath, "C:\\BBS\\\x8E\x99.ANS");
}

TEST_F(ConfigurationTest, LongTextsKeepTheirFirstCharacters) {
  const std::string long120(120, 'p');
  std::vector<std::string> lines = boardLines();
  lines[0] = long120;
  lines[1] = long120;
  lines[2] = long120;
  lines[23] = long120;
  lines[31] = long120;
  const Configuration c = readLines(lines);
  EXPECT_EQ(c.dataPath, std::string(100, 'p'));
  EXPECT_EQ(c.logPath, std::string(80, 'p'));
  EXPECT_EQ(c.cpsDisplayPath, std::string(80, 'p'));
  EXPECT_EQ(c.securityDisplayPath, std::string(100, 'p'));
  EXPECT_EQ(c.topDownloadersDisplayPath, std::string(100, 'p'));
  // The rest of a long line is dropped, not carried into the next setting.
  EXPECT_EQ(c.fileNameDisplayPath, "C:\\BBS\\DISPLAY\\ONEFILE.ANS");
  EXPECT_EQ(c.baudRates[0], " 2400");
  // The database names are joined to the whole data path, never cut.
  EXPECT_EQ(c.callsPath, std::string(100, 'p') + "calls.tlx");
}

TEST_F(ConfigurationTest, DatabaseNamesAreJoinedToTheDataPathDirectly) {
  // Short enough to be kept whole as a data path, but long enough that the name added to it passes
  // 100 characters: 95 and the 9 of "calls.tlx" make 104.
  const std::string ninetyFive(95, 'd');
  struct Case {
    std::string dataPath;
    std::string callsPath;
    std::string doorsPath;
  };
  const Case cases[] = {
      {"C:\\BBS\\STATS\\", "C:\\BBS\\STATS\\calls.tlx", "C:\\BBS\\STATS\\doors.tlx"},
      {"", "calls.tlx", "doors.tlx"},
      {"STATS", "STATScalls.tlx", "STATSdoors.tlx"},
      // Cut to 100 characters, download.tlx and doors.tlx would both be
      // ".../do" under a data path this long: the names stay whole.
      {ninetyFive, ninetyFive + "calls.tlx", ninetyFive + "doors.tlx"},
  };
  for (const auto& c : cases) {
    const Configuration read = readLines(withLine(boardLines(), 1, c.dataPath));
    EXPECT_EQ(read.callsPath, c.callsPath) << '"' << c.dataPath << '"';
    EXPECT_EQ(read.doorsPath, c.doorsPath) << '"' << c.dataPath << '"';
    EXPECT_NE(read.downloadPath, read.doorsPath) << '"' << c.dataPath << '"';
  }
}

// A message names a setting by its title and its line in the file the job
// was given; an empty name is the default file.
TEST(SettingNamesTest, EmptySettingIsNamedWithItsLineAndFile) {
  // A pointer to member picks the setting without needing a Configuration, and the title and line
  // number follow from it.
  struct Case {
    std::string Configuration::*member;
    std::string fileName;
    const char* message;
  };
  const Case cases[] = {
      {&Configuration::logPath, "tallix.cfg", "the activity log (line 2 of tallix.cfg) is empty"},
      {&Configuration::logPath, "", "the activity log (line 2 of tallix.cfg) is empty"},
      {&Configuration::logPath, "C:\\BBS\\BBS255.CFG", "the activity log (line 2 of C:\\BBS\\BBS255.CFG) is empty"},
      {&Configuration::dataPath, "a.cfg", "the data directory (line 1 of a.cfg) is empty"},
      {&Configuration::topDownloadersDisplayPath, "a.cfg", "the top downloaders display (line 32 of a.cfg) is empty"},
  };
  for (const Case& c : cases) {
    try {
      // Gets the member and the file name but no configuration, so it cannot look at the value:
      // the caller has to find the setting empty first.
      failOnEmptySetting(c.member, c.fileName);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kFileNotFound);
      EXPECT_EQ(error.message, c.message);
    }
  }
}

// The default name is asked for twice, before and after tallix.cfg is made, so the order of the
// steps matters. A file of zero bytes counts as present.
TEST_F(ConfigurationTest, MissingFileIsToldApartFromAnEmptyOne) {
  EXPECT_FALSE(configurationFileExists("absent.cfg"));
  EXPECT_FALSE(configurationFileExists(""));
  EXPECT_EQ(missingConfigurationNotice(""),
            "configuration file tallix.cfg not found: every setting is empty (tallix -cfg creates it)");
  writeBytes(file("empty.cfg"), "");
  EXPECT_TRUE(configurationFileExists("empty.cfg"));
  writeBytes(file("tallix.cfg"), "");
  EXPECT_TRUE(configurationFileExists(""));
}

// A name that holds something else than a regular file is no missing file:
// the notice says what it is.
TEST_F(ConfigurationTest, AConfigurationThatIsNotARegularFileIsNamedAsSuch) {
  std::filesystem::create_directory(file("folder.cfg"));
  EXPECT_FALSE(configurationFileExists("folder.cfg"));
  EXPECT_EQ(missingConfigurationNotice("folder.cfg"),
            "configuration file folder.cfg is a folder, not a regular file: every setting is empty");
#ifndef _WIN32
  // POSIX only: a FIFO, and a device.
  ASSERT_EQ(::mkfifo(file("fifo.cfg").c_str(), 0600), 0);
  // Opening a FIFO for reading waits until somebody writes to it, so the kind of file has to be
  // found out without opening it; otherwise this test would hang.
  EXPECT_FALSE(configurationFileExists("fifo.cfg"));
  EXPECT_EQ(missingConfigurationNotice("fifo.cfg"),
            "configuration file fifo.cfg is a FIFO, not a regular file: every setting is empty");
  EXPECT_EQ(missingConfigurationNotice("/dev/null"),
            "configuration file /dev/null is a device, not a regular file: every setting is empty");
#endif
}

// A configuration the program may not read is not run as an empty one,
// which would write bulletins of zeros.
#ifndef _WIN32
// POSIX only: Windows reads a file whose permissions say none.
TEST_F(ConfigurationTest, AConfigurationThatCannotBeReadEndsTheRun) {
  // Root may read a file whatever its permission bits say, so the case cannot be set up under that
  // user.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  writeBytes(file("tallix.cfg"), crlf(boardLines()));
  // Taken away after the file is written, since writing needs them.
  std::filesystem::permissions(file("tallix.cfg"), std::filesystem::perms::none);
  // False does not mean that the file is absent: it is there but cannot be read. The notice is
  // what tells the cases apart.
  EXPECT_FALSE(configurationFileExists(""));
  EXPECT_EQ(missingConfigurationNotice(""), "configuration file tallix.cfg cannot be read");
  try {
    readConfiguration("");
    ADD_FAILURE() << "an unreadable configuration was read as an empty one";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kAccessDenied);
  }
  // Reached whether or not the read threw its RunError, so the file does not stay locked after the
  // test.
  std::filesystem::permissions(file("tallix.cfg"), std::filesystem::perms::owner_all);
}
#endif

}  // namespace
}  // namespace tallix
