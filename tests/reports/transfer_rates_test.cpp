/*
 * Checks the display of download transfer rates, a table of lowest, average and highest characters
 * per second for each protocol, MNP letter and speed. A test writes the configuration, the
 * downloads and, for coloured output, display.clr into a scratch directory; most then call build,
 * which runs the job in process and returns the bytes of cps.txt. A record reaches a cell only if
 * it lies in the period, its speed is configured and its rate is inside the window, while the
 * title's end date is taken from the last line regardless. The last tests run the real program to
 * check its option and menu.
 */
#include "reports/transfer_rates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_error.h"
#include "reports/box_notation.h"
#include "shared/dates.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

// A download as stored: baud in five columns, the MNP letter, the rate in
// four and the protocol in ten.
std::string downloadLine(const std::string& date, const std::string& baud, const std::string& mnp,
                         const std::string& cps, const std::string& protocol) {
  // The test:: qualifier is needed: this function hides the one of the same name in the enclosing
  // namespace, which takes a single record. Fields that no test here varies are fixed.
  return test::downloadLine({.date = date,
                             .time = "12:00",
                             .baud = baud,
                             .mnp = mnp,
                             .cps = cps,
                             .protocol = protocol,
                             .area = "3",
                             .name = "John Doe",
                             .level = "20"});
}

// Speeds 2400 and 9600, protocols Zmodem and Ymodem, and a window of 50 to
// 120 percent of the nominal character rate: 2400 baud counts rates from
// 121 to 287, 9600 baud from 481 to 1151.
ConfigLines rateConfig() {
  return ConfigLines()
      .set(3, "cps.txt")
      .set(4, "2400")
      .set(5, "9600")
      .set(12, "Zmodem")
      .set(13, "Ymodem")
      .set(22, "50")
      .set(23, "120");
}

// A display of speeds 2400 and 9600 written without colours: its title
// with the given shown dates, its heading rows, then `rows` as drawn.
std::string plainDisplay(const std::string& dates, const std::vector<std::string>& rows) {
  std::vector<std::string> lines{
      "     Download statistics from " + dates,
      "     ",
      "[==========^=^==============^==============]",
      "|          |M|     2400     |     9600     |",
      "|          |N|              |              |",
      "| PROTOCOL |P| MIN! AVG! MAX| MIN! AVG! MAX|",
      "<==========*=*====+====+====*====+====+====>",
  };
  lines.insert(lines.end(), rows.begin(), rows.end());
  return boxFile(lines);
}

// Each test starts with the settings of rateConfig and an empty download file, and overwrites what
// it needs. Output is plain unless a test adds display.clr.
class TransferRateDisplay : public ScratchDirTest {
 protected:
  // The day every period of these tests counts back from.
  static constexpr const char* kToday = "01/20/93";

  void SetUp() override {
    ScratchDirTest::SetUp();
    writeBytes(file("tallix.cfg"), rateConfig().bytes());
    // The file has to exist, since a missing one ends the job with a RunError.
    writeBytes(file("download.tlx"), "");
  }

  // Runs the job and returns the finished file. A periodText of "7" counts back from kToday,
  // 01/20, to 01/13. An empty mnpText gives each protocol an N row and a Y row; "no" puts both
  // into one row. The result is read from cps.txt, so a test that configures another path has to
  // call the job itself.
  std::string build(const std::string& periodText, const std::string& mnpText) {
    ConsoleCapture console;
    buildTransferRateDisplay("tallix.cfg", resolvePeriod(periodText, kToday), mnpText);
    progress = console.output();
    return readBytes(file("cps.txt"));
  }

  // Downloads of every kind the table tells apart.
  void writeWeek() {
    // With a 7-day period Zmodem at 2400 keeps 121 and 287, whose average is 408 / 2 = 204. A
    // blank MNP letter counts as N, so Kermit's 150 lands in that row of All Other. "ZMODEM" in
    // capitals does not match "Zmodem" and goes to All Other as well. The last line is older than
    // the period and counts nowhere, yet it gives the title its end date.
    writeBytes(file("download.tlx"),
               crlf({
                   downloadLine("93/01/12", " 2400", "N", " 200", "    Zmodem"),  // before the period
                   // The first of the period dates the title though its rate is
                   // not above the window's low end.
                   downloadLine("93/01/14", " 2400", "N", " 120", "    Zmodem"),
                   downloadLine("93/01/14", " 2400", "N", " 121", "    Zmodem"),
                   downloadLine("93/01/15", " 2400", "N", " 287", "    Zmodem"),
                   downloadLine("93/01/15", " 2400", "N", " 288", "    Zmodem"),
                   downloadLine("93/01/15", " 9600", "Y", " 900", "    Zmodem"),
                   downloadLine("93/01/16", " 9600", "N", "1000", "    Ymodem"),
                   downloadLine("93/01/16", " 2400", " ", " 150", "    Kermit"),
                   downloadLine("93/01/17", " 9600", "Y", "1100", "   ZMODEM "),
                   // No such speed is configured.
                   downloadLine("93/01/17", "14400", "Y", "1500", "    Zmodem"),
                   downloadLine("93/01/10", " 2400", "N", " 200", "    Zmodem"),  // before the period
               }));
  }

  std::string progress;
};

TEST_F(TransferRateDisplay, SeparateMnpRowsWithColours) {
  // The presence of this file brings in the marks such as (F) and (H2); the table between them is
  // the same as without it.
  writeBytes(file("display.clr"), namedColourFile());
  writeWeek();
  const std::string blankCells = "    (F)!    (F)!    (F)|";
  EXPECT_EQ(build("7", ""), boxFile({
      "(OPEN)(T)     Download statistics from 01/14/93 to 01/10/93",
      "(P)     ",
      "(F)[==========^=^==============^==============]",
      "(F)|          (F)|(H3)M(F)|    (D1) 2400     (F)|    (D1) 9600     (F)|",
      "(F)|          (F)|(H3)N(F)|              (F)|              (F)|",
      "(F)|(H2) PROTOCOL (F)|(H3)P(F)|(H4) MIN(F)!(H5) AVG(F)!(H6) MAX(F)|(H4) MIN(F)!(H5) AVG(F)!(H6) MAX(F)|",
      "(F)<==========*=*====+====+====*====+====+====>",
      "(F)|(H2)    Zmodem(F)|(H3)N(F)|(D1) 121(F)!(D1) 204(F)!(D1) 287(F)|" + blankCells,
      "(F)|          (F)|(H3)Y(F)|" + blankCells + "(D1) 900(F)!(D1) 900(F)!(D1) 900(F)|",
      "(F)<==========*=*====+====+====*====+====+====>",
      "(F)|(H2)    Ymodem(F)|(H3)N(F)|" + blankCells + "(D1)1000(F)!(D1)1000(F)!(D1)1000(F)|",
      "(F)|          (F)|(H3)Y(F)|" + blankCells + blankCells,
      "(F)<==========*=*====+====+====*====+====+====>",
      "(F)|(H2) All Other(F)|(H3)N(F)|(D1) 150(F)!(D1) 150(F)!(D1) 150(F)|" + blankCells,
      "(F)|          (F)|(H3)Y(F)|" + blankCells + "(D1)1100(F)!(D1)1100(F)!(D1)1100(F)|",
      "(F){==========_=_====~====~====_====~====~====}",
      "(CLOSE)",
  }));
  EXPECT_EQ(progress, "preparing download transfer rates file...\nreading downloads...\nwriting download output file\n");
}

TEST_F(TransferRateDisplay, OneRowPerProtocolWithoutColours) {
  writeWeek();
  // The joined row is still labelled N though it holds Y downloads too: Zmodem's 900 and the 1100
  // under All Other both come from Y records.
  EXPECT_EQ(build("7", "no"), plainDisplay("01/14/93 to 01/10/93", {
      "|    Zmodem|N| 121! 204! 287| 900! 900! 900|",
      "<==========*=*====+====+====*====+====+====>",
      "|    Ymodem|N|    !    !    |1000!1000!1000|",
      "<==========*=*====+====+====*====+====+====>",
      "| All Other|N| 150! 150! 150|1100!1100!1100|",
      "{==========_=_====~====~====_====~====~====}",
      "",
  }));
}

TEST_F(TransferRateDisplay, RateWindowIsOpenAtBothEnds) {
  struct Case {
    std::string cps;
    std::string row;
  };
  for (const Case& c : std::vector<Case>{
           {" 120", "|    Zmodem|N|    !    !    |    !    !    |"},
           {" 121", "|    Zmodem|N| 121! 121! 121|    !    !    |"},
           {" 287", "|    Zmodem|N| 287! 287! 287|    !    !    |"},
           {" 288", "|    Zmodem|N|    !    !    |    !    !    |"},
           // Not a clean number: a rate of 0, below every window.
           {"287 ", "|    Zmodem|N|    !    !    |    !    !    |"},
       }) {
    SCOPED_TRACE("cps \"" + c.cps + "\"");
    writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", " 2400", "N", c.cps, "    Zmodem")}));
    EXPECT_EQ(displayLines(build("", "no")).at(7), boxBytes(c.row));
  }
}

TEST_F(TransferRateDisplay, NoPercentagesCountNothing) {
  // Without percentages the window is empty at every speed; the first
  // download of the period still dates the title.
  writeBytes(file("tallix.cfg"), rateConfig().set(22, "").set(23, "").bytes());
  // Both rates would be inside the windows of rateConfig, so only the missing percentages can have
  // emptied the cells.
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", " 2400", "N", " 200", "    Zmodem"),
                                         downloadLine("93/01/15", " 9600", "N", " 900", "    Ymodem")}));
  EXPECT_EQ(build("", "no"), plainDisplay("01/14/93 to 01/15/93", {
      "|    Zmodem|N|    !    !    |    !    !    |",
      "<==========*=*====+====+====*====+====+====>",
      "|    Ymodem|N|    !    !    |    !    !    |",
      "<==========*=*====+====+====*====+====+====>",
      "| All Other|N|    !    !    |    !    !    |",
      "{==========_=_====~====~====_====~====~====}",
      "",
  }));
}

TEST_F(TransferRateDisplay, LowestAverageAndHighestRate) {
  // A window of 1 to 1000 percent of 240 lets all three rates through.
  writeBytes(file("tallix.cfg"), rateConfig().set(22, "1").set(23, "1000").bytes());
  // In the first order the lowest comes first and the highest last; in the second the highest
  // comes first and the lowest after it. Both must give 100 and 250, and an average of 550 / 3,
  // shown as 183.
  for (const std::vector<std::string>& rates :
       {std::vector<std::string>{" 100", " 200", " 250"}, std::vector<std::string>{" 250", " 100", " 200"}}) {
    std::vector<std::string> lines;
    for (const std::string& rate : rates) lines.push_back(downloadLine("93/01/14", " 2400", "N", rate, "    Zmodem"));
    writeBytes(file("download.tlx"), crlf(lines));
    EXPECT_EQ(displayLines(build("", "no")).at(7), boxBytes("|    Zmodem|N| 100! 183! 250|    !    !    |"));
  }
}

// 220,000 downloads at 9,999 CPS in one cell sum to 2,199,780,000, past
// what 32 bits hold; the average must still be 9,999.
TEST_F(TransferRateDisplay, TheAverageOfABusyCellDoesNotWrap) {
  // One speed, 38400 baud, counting rates from 1921 to 11519, and one
  // protocol.
  writeBytes(file("tallix.cfg"), rateConfig().set(4, "38400").set(5, "").set(13, "").set(23, "300").bytes());
  // Each record ends after its protocol, the last column the job reads, so
  // that the file stays near 10 MB.
  const std::string record = downloadLine("93/01/14", "38400", "N", "9999", "    Zmodem").substr(0, 45) + "\r\n";
  // The sum passes 2,147,483,647, the largest signed 32-bit number, at the 214,770th download, so
  // a count below that would no longer test the overflow.
  constexpr int kDownloads = 220000;
  std::string bytes;
  // Each record is 45 characters and a line end, 47 bytes, so about 10.3 million bytes are
  // reserved once instead of the string growing step by step.
  bytes.reserve(record.size() * kDownloads);
  for (int i = 0; i < kDownloads; ++i) bytes += record;
  writeBytes(file("download.tlx"), bytes);
  const std::vector<std::string> lines = displayLines(build("", "no"));
  EXPECT_EQ(lines.at(3), boxBytes("|          |M|    38400     |"));
  EXPECT_EQ(lines.at(7), boxBytes("|    Zmodem|N|9999!9999!9999|"));
  EXPECT_EQ(lines.at(9), boxBytes("| All Other|N|    !    !    |"));
}

TEST_F(TransferRateDisplay, NoBaudRatesConfigured) {
  // The table keeps its protocol and MNP columns, closed on the right.
  writeBytes(file("tallix.cfg"), rateConfig().set(4, "").set(5, "").bytes());
  // The one download is older than 01/13, so the start date stays empty while the end date still
  // comes from this line.
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/10", " 2400", "Y", " 200", "    Zmodem")}));
  EXPECT_EQ(build("7", ""), boxFile({
      "     Download statistics from  to 01/10/93",
      "     ",
      "[==========^=]",
      "|          |M|",
      "|          |N|",
      "| PROTOCOL |P|",
      "<==========*=>",
      "|    Zmodem|N|",
      "|          |Y|",
      "<==========*=>",
      "|    Ymodem|N|",
      "|          |Y|",
      "<==========*=>",
      "| All Other|N|",
      "|          |Y|",
      "{==========_=}",
      "",
  }));
}

TEST_F(TransferRateDisplay, TenProtocolsLeaveNoRowForOthers) {
  ConfigLines config = rateConfig().set(5, "");
  const std::vector<std::string> names{"Zmodem", "Ymodem", "Xmodem", "Kermit", "Sealink",
                                       "Jmodem", "Bimodem", "Puma", "Lynx", "Zmodem"};
  for (int i = 0; i < 10; ++i) config.set(12 + i, names[static_cast<std::size_t>(i)]);
  writeBytes(file("tallix.cfg"), config.bytes());
  // All three rates are inside the window, so Hyper is missing from the table because of its name
  // alone.
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", " 2400", "N", " 200", "    Zmodem"),
                                         downloadLine("93/01/14", " 2400", "N", " 150", "    Kermit"),
                                         downloadLine("93/01/14", " 2400", "N", " 250", "    Hyper ")}));
  // The last entry of a protocol listed twice takes its downloads; one
  // not listed is counted nowhere.
  EXPECT_EQ(build("", "no"), boxFile({
      "     Download statistics from 01/14/93 to 01/14/93",
      "     ",
      "[==========^=^==============]",
      "|          |M|     2400     |",
      "|          |N|              |",
      "| PROTOCOL |P| MIN! AVG! MAX|",
      "<==========*=*====+====+====>",
      "|    Zmodem|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|    Ymodem|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|    Xmodem|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|    Kermit|N| 150! 150! 150|",
      "<==========*=*====+====+====>",
      "|   Sealink|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|    Jmodem|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|   Bimodem|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|      Puma|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|      Lynx|N|    !    !    |",
      "<==========*=*====+====+====>",
      "|    Zmodem|N| 200! 200! 200|",
      "{==========_=_====~====~====}",
      "",
  }));
}

TEST_F(TransferRateDisplay, ASpeedListedTwiceCountsInItsLastColumn) {
  writeBytes(file("tallix.cfg"), rateConfig().set(5, "2400").bytes());
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", " 2400", "N", " 200", "    Zmodem")}));
  EXPECT_EQ(displayLines(build("", "no")).at(7), boxBytes("|    Zmodem|N|    !    !    | 200! 200! 200|"));
}

TEST_F(TransferRateDisplay, AnEmptyPathWritesToStandardOutput) {
  writeBytes(file("tallix.cfg"), rateConfig().set(3, "").set(5, "").set(13, "").bytes());
  writeBytes(file("display.clr"), namedColourFile());
  writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", " 2400", "Y", " 200", "    Zmodem")}));
  ConsoleCapture console;
  // build is not used here because it would read cps.txt, which this run does not write. With a
  // default ReportPeriod the record of 01/14 counts.
  buildTransferRateDisplay("tallix.cfg", ReportPeriod{}, "");
  EXPECT_EQ(console.output(), test::alikeLineEnds("preparing download transfer rates file...\nreading downloads...\n"
                              "writing download output file\n" +
                                  boxFile({
                                      "(OPEN)(T)     Download statistics from 01/14/93 to 01/14/93",
                                      "(P)     ",
                                      "(F)[==========^=^==============]",
                                      "(F)|          (F)|(H3)M(F)|    (D1) 2400     (F)|",
                                      "(F)|          (F)|(H3)N(F)|              (F)|",
                                      "(F)|(H2) PROTOCOL (F)|(H3)P(F)|(H4) MIN(F)!(H5) AVG(F)!(H6) MAX(F)|",
                                      "(F)<==========*=*====+====+====>",
                                      "(F)|(H2)    Zmodem(F)|(H3)N(F)|    (F)!    (F)!    (F)|",
                                      "(F)|          (F)|(H3)Y(F)|(D1) 200(F)!(D1) 200(F)!(D1) 200(F)|",
                                      "(F)<==========*=*====+====+====>",
                                      "(F)|(H2) All Other(F)|(H3)N(F)|    (F)!    (F)!    (F)|",
                                      "(F)|          (F)|(H3)Y(F)|    (F)!    (F)!    (F)|",
                                      "(F){==========_=_====~====~====}",
                                      "(CLOSE)",
                                  })));
}

TEST_F(TransferRateDisplay, AMissingDownloadFileLeavesTheEarlierDisplayAlone) {
  std::filesystem::remove(file("download.tlx"));
  writeBytes(file("cps.txt"), "yesterday's display\r\n");
  ConsoleCapture console;
  try {
    buildTransferRateDisplay("tallix.cfg", ReportPeriod{}, "");
    // Reached only when nothing was thrown; without it a job that ended normally would skip the
    // check of the error code unnoticed.
    ADD_FAILURE() << "no run-time error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
  }
  EXPECT_EQ(readBytes(file("cps.txt")), "yesterday's display\r\n");
}

// The shell's "-d" option and menu choice D.
class TransferRateProgram : public TransferRateDisplay {
 protected:
  void SetUp() override {
    TransferRateDisplay::SetUp();
    writeBytes(file("tallix.cfg"), rateConfig().set(13, "").bytes());
    // One record has Y and the other N, at different speeds, so separate and joined rows give
    // different tables.
    writeBytes(file("download.tlx"), crlf({downloadLine("93/01/14", " 2400", "Y", " 200", "    Zmodem"),
                                           downloadLine("93/01/14", " 9600", "N", " 800", "    Zmodem")}));
  }
  static std::string separate() {
    return plainDisplay("01/14/93 to 01/14/93", {
        "|    Zmodem|N|    !    !    | 800! 800! 800|",
        "|          |Y| 200! 200! 200|    !    !    |",
        "<==========*=*====+====+====*====+====+====>",
        "| All Other|N|    !    !    |    !    !    |",
        "|          |Y|    !    !    |    !    !    |",
        "{==========_=_====~====~====_====~====~====}",
        "",
    });
  }
  static std::string together() {
    return plainDisplay("01/14/93 to 01/14/93", {
        "|    Zmodem|N| 200! 200! 200| 800! 800! 800|",
        "<==========*=*====+====+====*====+====+====>",
        "| All Other|N|    !    !    |    !    !    |",
        "{==========_=_====~====~====_====~====~====}",
        "",
    });
  }
};

TEST_F(TransferRateProgram, CommandLineOption) {
  struct Case {
    std::string argument;
    std::string display;
  };
  // The text after the second dash takes the part of mnpText: nothing means separate rows, and "x"
  // joins them just as "no" does. The period between the dashes is left empty.
  for (const Case& c : std::vector<Case>{{"-d", separate()}, {"-d--no", together()}, {"-d--x", together()}}) {
    SCOPED_TRACE(c.argument);
    // The program is started in the scratch directory, where it finds its configuration and leaves
    // cps.txt.
    ProgramResult result = runProgram(TALLIX_PROGRAM, {c.argument}, dir());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(readBytes(file("cps.txt")), c.display);
  }
}

TEST_F(TransferRateProgram, MenuChoice) {
  struct Case {
    std::string input;
    std::string display;
  };
  // After the choice comes the answer about the rows, then an empty line, then X to leave. Here
  // "y" asks for separate rows, unlike the option, where the texts tried join them. The choice and
  // the answer are tried in both cases.
  for (const Case& c : std::vector<Case>{{"D\ny\n\nX\n", separate()}, {"d\nN\n\nX\n", together()}}) {
    SCOPED_TRACE(c.input);
    ProgramResult result = runProgram(TALLIX_PROGRAM, {}, dir(), c.input);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(readBytes(file("cps.txt")), c.display);
  }
}

}  // namespace
}  // namespace tallix::test
