#include "dlsort/download_listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "support/case_names.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::ConsoleCapture;
using test::crlf;
using test::readBytes;
using test::writeBytes;

// Only the file name, the caller and the date matter to the listings.
std::string downloadLine(const std::string& date, const std::string& file,
                         const std::string& name) {
  return test::downloadLine(date, "10:00", "2400", "Y", "230", file, "Zmodem", name);
}

const char* const kByFileNameTitle = "     Files downloaded sorted by Filename";
const char* const kByCallerTitle = "     Files downloaded sorted by Caller name";

// A listing file: the title, the column headings, an empty line, one line
// per entry and a closing empty line.
std::string listing(const std::string& title, const std::vector<std::string>& entries) {
  std::vector<std::string> lines = {title, "  Filename            Caller Name     Date", ""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  lines.push_back("");
  return crlf(lines);
}

// Five downloads whose sorts show the rules: upper case before lower case,
// names compared without their leading blanks, JOHN DOE and JANE DOE sharing
// the key DOE, ADAMS keyed by the whole name and BILLY JOE ZED by JOE ZED.
const std::string kFiveDownloads = crlf({
    downloadLine("93/01/05", "B.ZIP", "JANE DOE"),
    downloadLine("93/01/06", "C.ZIP", "ADAMS"),
    downloadLine("93/01/07", "A.ZIP", "JOHN DOE"),
    downloadLine("93/01/08", "a.zip", "SYSOP"),
    downloadLine("93/01/09", "ZIP.ZIP", "BILLY JOE ZED"),
});

const std::string kByFileName = listing(kByFileNameTitle, {
    "       A.ZIP             JOHN DOE  01/07/93",
    "       B.ZIP             JANE DOE  01/05/93",
    "       C.ZIP                ADAMS  01/06/93",
    "     ZIP.ZIP        BILLY JOE ZED  01/09/93",
    "       a.zip                SYSOP  01/08/93",
});

// The caller sort starts from the file name order. Its first exchange moves
// JOHN DOE behind JANE DOE, and an equal key never moves the choice, so the
// two stay in that order.
const std::string kByCaller = listing(kByCallerTitle, {
    "       C.ZIP                ADAMS  01/06/93",
    "       B.ZIP             JANE DOE  01/05/93",
    "       A.ZIP             JOHN DOE  01/07/93",
    "     ZIP.ZIP        BILLY JOE ZED  01/09/93",
    "       a.zip                SYSOP  01/08/93",
});

const char* const kConsoleLines =
    "preparing topfiles display...\n"
    "reading database...\n"
    "sorting...\n"
    "writing output file...\n"
    "sorting...\n"
    "writing output file...\n";

class DownloadListingsTest : public test::ScratchDirTest {};

TEST_F(DownloadListingsTest, SortsByFileNameThenByCaller) {
  writeBytes(file("download.tlx"), kFiveDownloads);
  ConsoleCapture console;
  runDownloadListings("", "");
  EXPECT_EQ(readBytes(file("filename.txt")), kByFileName);
  EXPECT_EQ(readBytes(file("caller.txt")), kByCaller);
  EXPECT_EQ(console.output(), kConsoleLines);
}

TEST_F(DownloadListingsTest, EmptyDownloadFileGivesEmptyListings) {
  writeBytes(file("download.tlx"), "");
  ConsoleCapture console;
  runDownloadListings("", "");
  EXPECT_EQ(readBytes(file("filename.txt")), crlf({
      "     Files downloaded sorted by Filename",
      "  Filename            Caller Name     Date",
      "",
      "",
  }));
  EXPECT_EQ(readBytes(file("caller.txt")), listing(kByCallerTitle, {}));
}

TEST_F(DownloadListingsTest, MissingDownloadFileCreatesNoListing) {
  ConsoleCapture console;
  try {
    runDownloadListings("", "");
    FAIL() << "a missing download.tlx must end the run";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kFileNotFound);
  }
  EXPECT_FALSE(std::filesystem::exists(file("filename.txt")));
  EXPECT_FALSE(std::filesystem::exists(file("caller.txt")));
}

TEST_F(DownloadListingsTest, ShortLinesAreStillListed) {
  writeBytes(file("download.tlx"), crlf({"", "93/01/05", downloadLine("93/01/06", "A.ZIP", "X")}));
  ConsoleCapture console;
  runDownloadListings("", "");
  EXPECT_EQ(readBytes(file("filename.txt")), listing(kByFileNameTitle, {
      std::string(35, ' ') + "/",
      std::string(35, ' ') + "01/05/93",
      "       A.ZIP                    X  01/06/93",
  }));
}

std::string numbered(const char* format, int i) {
  char text[32];
  std::snprintf(text, sizeof text, format, i);
  return text;
}

TEST(DownloadListTable, KeepsTheLastThreeThousandAsARing) {
  DownloadListTable table;
  for (int i = 1; i <= 3005; ++i)
    addDownload(table, downloadLine("93/01/05", numbered("F%04d.ZIP", i), "X"));
  EXPECT_TRUE(table.wrapped);
  EXPECT_EQ(table.n, 5u);
  EXPECT_EQ(entriesInUse(table), 3000u);
  EXPECT_EQ(table.entries[0].fileName, "F3001.ZIP");
  EXPECT_EQ(table.entries[4].fileName, "F3005.ZIP");
  EXPECT_EQ(table.entries[5].fileName, "F0006.ZIP");
  EXPECT_EQ(table.entries[2999].fileName, "F3000.ZIP");
}

TEST(DownloadListTable, KeysCompareByteByByte) {
  DownloadListTable table;
  const std::vector<std::string> names = {"b", "\x80X", "B", "a", "AB", "A"};
  for (std::size_t i = 0; i < names.size(); ++i) table.entries[i].fileName = names[i];
  table.n = names.size();
  ConsoleCapture console;
  sortByFileName(table);
  std::vector<std::string> sorted;
  for (std::size_t i = 0; i < table.n; ++i) sorted.push_back(table.entries[i].fileName);
  // A prefix sorts first; a CP437 letter such as 0x80 after every ASCII one.
  EXPECT_EQ(sorted, (std::vector<std::string>{"A", "AB", "B", "a", "b", "\x80X"}));
}

// The sort written out plainly: for each place, the first entry of the
// smallest key in the rest, the key worked out at every comparison.
void plainSelectionSort(std::vector<DownloadListEntry>& entries, bool byCaller) {
  auto key = [&](std::size_t e) -> std::string_view {
    return byCaller ? surnameKey(entries[e].callerName) : std::string_view(entries[e].fileName);
  };
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    std::size_t m = i;
    for (std::size_t j = i + 1; j < entries.size(); ++j)
      if (key(m) > key(j)) m = j;
    std::swap(entries[i], entries[m]);
  }
}

// Few distinct names, so that ties are everywhere: file names that differ
// in case or by a prefix, caller names sharing surnames, names without a
// blank, with a blank at the end or with two blanks; each entry's date
// numbers it, so that any change in the order of equal keys shows.
TEST(DownloadListTable, SortsAgreeWithThePlainSelectionSortOnRandomEntries) {
  const std::vector<std::string> files = {"A.ZIP", "a.zip", "A", "AB", "B.ZIP", "", "\x80.ZIP"};
  const std::vector<std::string> callers = {"JOHN DOE", "JANE DOE", "DOE", "SYSOP", "BILLY JOE ZED",
                                            "JOE ZED", "ED ", "AL  DOE", "", "ZED"};
  std::mt19937 random(2024);
  for (const std::size_t n : {0u, 1u, 2u, 3u, 17u, 100u, 999u, 3000u}) {
    for (int round = 0; round < (n < 500 ? 6 : 1); ++round) {
      DownloadListTable table;
      std::vector<DownloadListEntry> plain;
      std::uniform_int_distribution<std::size_t> file(0, files.size() - 1);
      std::uniform_int_distribution<std::size_t> caller(0, callers.size() - 1);
      for (std::size_t e = 0; e < n; ++e) {
        DownloadListEntry entry{files[file(random)], callers[caller(random)], numbered("%08d", static_cast<int>(e))};
        table.entries[e] = entry;
        plain.push_back(entry);
      }
      table.n = n % kDownloadListCapacity;
      table.wrapped = n == kDownloadListCapacity;
      ConsoleCapture console;
      for (const bool byCaller : {false, true}) {
        if (byCaller) {
          sortByCaller(table);
        } else {
          sortByFileName(table);
        }
        plainSelectionSort(plain, byCaller);
        ASSERT_EQ(entriesInUse(table), n);
        for (std::size_t e = 0; e < n; ++e) {
          ASSERT_EQ(table.entries[e].date, plain[e].date)
              << n << " entries, round " << round << (byCaller ? ", by caller" : ", by file name")
              << ", place " << e;
        }
      }
    }
  }
}

// Keys ordered as texts, byte by byte in code order: zero bytes against
// the end of a shorter text, long texts alike in their first 24 bytes, and
// the highest byte.
TEST(DownloadListTable, SortOrdersKeysAsTextsByteByByte) {
  const std::string a24(24, 'A');
  const std::vector<std::string> ascending = {
      "",  std::string(1, '\0'), std::string(2, '\0'), "A", std::string("A\0", 2),
      std::string("A\0\0", 3), "A\x01", a24, a24 + std::string(1, '\0'), a24 + std::string(2, '\0'),
      a24 + "\x01", a24 + "A", a24 + "AA", a24 + "B", "AB", "\x7f", "\x80", "\xff", "\xff\xff"};
  std::vector<std::string> shuffled = ascending;
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    DownloadListTable table;
    for (std::size_t i = 0; i < shuffled.size(); ++i) {
      table.entries[i].fileName = shuffled[i];
      table.entries[i].callerName = "X " + shuffled[i];
    }
    table.n = shuffled.size();
    ConsoleCapture console;
    sortByFileName(table);
    for (std::size_t i = 0; i < ascending.size(); ++i)
      ASSERT_EQ(table.entries[i].fileName, ascending[i]) << "round " << round << ", place " << i;
    std::reverse(table.entries.begin(), table.entries.begin() + static_cast<std::ptrdiff_t>(table.n));
    sortByCaller(table);
    for (std::size_t i = 0; i < ascending.size(); ++i)
      ASSERT_EQ(table.entries[i].callerName, "X " + ascending[i]) << "round " << round << ", place " << i;
  }
}

// Download lines for the reading tests: records of a few names with leading
// blanks and of every date form, and lines of any length and any byte but
// the line ends and Ctrl-Z, shorter than the columns read or longer than a
// record.
std::string randomDownloadLine(std::mt19937& random) {
  const std::vector<std::string> files = {"A.ZIP", "a.zip", " B.ZIP", "  A.ZIP", "", "GAME0001.ZIP",
                                          "\x80.ZIP"};
  const std::vector<std::string> callers = {"JOHN DOE", " JANE DOE", "DOE", "BILLY JOE ZED", "",
                                            "   ", "AL  DOE", "ZED"};
  const std::vector<std::string> dates = {"93/01/05", "99/12/31", "00/02/29", "9", "93/0", ""};
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  if (std::uniform_int_distribution<int>(0, 2)(random) != 0) {
    std::string date = pick(dates);
    date.resize(8, ' ');
    return downloadLine(date, pick(files), pick(callers));
  }
  const std::string bytes = std::string(" AZaz09/.", 9) + std::string("\0\x01\x7f\x80\xff", 5);
  const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 130)(random);
  std::string line;
  for (std::size_t i = 0; i < size; ++i)
    line += bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
  return line;
}

// The entry of one line, taken plainly from the whole line.
DownloadListEntry plainEntry(const std::string& line) {
  auto part = [&](std::size_t start, std::size_t width) {
    return start >= line.size() ? std::string() : line.substr(start, width);
  };
  auto stripped = [](std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
  };
  return {stripped(part(23, 12)), stripped(part(48, 20)), part(3, 5) + "/" + part(0, 2)};
}

// The table as the plain ring leaves it: line i in place i modulo 3000.
DownloadListTable plainTable(const std::vector<std::string>& lines) {
  DownloadListTable table;
  for (std::size_t i = 0; i < lines.size(); ++i)
    table.entries[i % kDownloadListCapacity] = plainEntry(lines[i]);
  table.n = lines.empty() ? 0 : (lines.size() - 1) % kDownloadListCapacity + 1;
  table.wrapped = lines.size() > kDownloadListCapacity;
  return table;
}

TEST(DownloadLineRing, FillsTheTableAsAddingEachLineWould) {
  std::mt19937 random(1993);
  for (const std::size_t count : {0u, 1u, 2u, 2999u, 3000u, 3001u, 5999u, 6000u, 6001u, 7777u}) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(randomDownloadLine(random));
    auto ring = std::make_unique<DownloadLineRing>();
    for (const std::string& line : lines) keepDownloadLine(*ring, line);
    DownloadListTable table;
    fillFromRing(table, *ring);
    const DownloadListTable plain = plainTable(lines);
    ASSERT_EQ(table.n, plain.n) << count << " lines";
    ASSERT_EQ(table.wrapped, plain.wrapped) << count << " lines";
    for (std::size_t e = 0; e < entriesInUse(plain); ++e) {
      ASSERT_EQ(table.entries[e].fileName, plain.entries[e].fileName) << count << " lines, entry " << e;
      ASSERT_EQ(table.entries[e].callerName, plain.entries[e].callerName) << count << " lines, entry " << e;
      ASSERT_EQ(table.entries[e].date, plain.entries[e].date) << count << " lines, entry " << e;
    }
  }
}

// A whole run on files of random lines, against the listings worked out
// plainly: the plain ring, the plain selection sort and the line layout.
TEST_F(DownloadListingsTest, ListingsAgreeWithThePlainRunOnRandomFiles) {
  std::mt19937 random(1991);
  for (const std::size_t count : {0u, 7u, 3000u, 4321u}) {
    std::vector<std::string> lines;
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
      lines.push_back(randomDownloadLine(random));
      bytes += lines.back() + (i % 3 == 0 ? "\n" : "\r\n");
    }
    writeBytes(file("download.tlx"), bytes);
    {
      ConsoleCapture console;
      runDownloadListings("", "");
    }
    // Lines longer than a record are read cut to its width.
    for (std::string& line : lines) line.resize(std::min<std::size_t>(line.size(), 100));
    const DownloadListTable plain = plainTable(lines);
    std::vector<DownloadListEntry> entries(plain.entries.begin(),
                                           plain.entries.begin() + static_cast<std::ptrdiff_t>(entriesInUse(plain)));
    for (const bool byCaller : {false, true}) {
      plainSelectionSort(entries, byCaller);
      std::vector<std::string> shown;
      for (const DownloadListEntry& entry : entries) {
        const std::string fileName = std::string(12 - std::min<std::size_t>(12, entry.fileName.size()), ' ') +
                                     entry.fileName;
        const std::string caller = std::string(20 - std::min<std::size_t>(20, entry.callerName.size()), ' ') +
                                   entry.callerName;
        shown.push_back(fileName + " " + caller + "  " + entry.date);
      }
      const std::string written = readBytes(file(byCaller ? "caller.txt" : "filename.txt"));
      ASSERT_EQ(written, listing(byCaller ? kByCallerTitle : kByFileNameTitle, shown))
          << count << " lines" << (byCaller ? ", by caller" : ", by file name");
    }
  }
}

TEST(DownloadListTable, SurnameKeyIsEverythingAfterTheFirstBlank) {
  EXPECT_EQ(surnameKey("JOHN DOE"), "DOE");
  EXPECT_EQ(surnameKey("MARY ANN SMITH"), "ANN SMITH");
  EXPECT_EQ(surnameKey("SYSOP"), "SYSOP");
  EXPECT_EQ(surnameKey("JOHN "), "");
  EXPECT_EQ(surnameKey(""), "");
}

#ifdef DLSORT_PROGRAM
class DlsortProgramTest : public test::ScratchDirTest {};

TEST_F(DlsortProgramTest, TwoNamedListings) {
  writeBytes(file("download.tlx"), kFiveDownloads);
  const auto result = test::runProgram(DLSORT_PROGRAM, {"byfile.lst", "bycaller.lst"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, kConsoleLines);
  EXPECT_EQ(readBytes(file("byfile.lst")), kByFileName);
  EXPECT_EQ(readBytes(file("bycaller.lst")), kByCaller);
}

TEST_F(DlsortProgramTest, OneParameterNamesTheFirstListingOnly) {
  writeBytes(file("download.tlx"), kFiveDownloads);
  const auto result = test::runProgram(DLSORT_PROGRAM, {"first.lst"}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("first.lst")), kByFileName);
  EXPECT_EQ(readBytes(file("caller.txt")), kByCaller);
  EXPECT_FALSE(std::filesystem::exists(file("filename.txt")));
}

TEST_F(DlsortProgramTest, DefaultNamesReplaceAnExistingListing) {
  writeBytes(file("DOWNLOAD.TLX"), kFiveDownloads);
  writeBytes(file("filename.txt"), std::string(5000, 'x'));
  const auto result = test::runProgram(DLSORT_PROGRAM, {}, dir());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readBytes(file("filename.txt")), kByFileName);
  EXPECT_EQ(readBytes(file("caller.txt")), kByCaller);
}

TEST_F(DlsortProgramTest, ListsTheLastThreeThousandOf3005) {
  std::string records;
  for (int i = 1; i <= 3005; ++i)
    records += downloadLine("93/01/05", numbered("F%04d.ZIP", i), numbered("USER %04d", i)) +
               "\r\n";
  writeBytes(file("download.tlx"), records);
  const auto result = test::runProgram(DLSORT_PROGRAM, {}, dir());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::vector<std::string> entries;
  for (int i = 6; i <= 3005; ++i)
    entries.push_back("   " + numbered("F%04d.ZIP", i) + "            " +
                      numbered("USER %04d", i) + "  01/05/93");
  EXPECT_EQ(readBytes(file("filename.txt")), listing(kByFileNameTitle, entries));
  EXPECT_EQ(readBytes(file("caller.txt")), listing(kByCallerTitle, entries));
}

// Run from another folder than the data folder, dlsort says where it
// looks before the run-time error, which names that folder too.
TEST_F(DlsortProgramTest, MissingDownloadFileIsError2) {
  const auto result = test::runProgram(DLSORT_PROGRAM, {}, dir());
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.err.rfind("dlsort: download.tlx is read from the current folder, which must be the board's data "
                             "folder: run dlsort there\n"
                             "dlsort: cannot open download.tlx in ",
                             0),
            0u)
      << result.err;
  // The folder as the host names it, which ends in the scratch folder's name.
  EXPECT_NE(result.err.find(dir().filename().string() + ": "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("\nRuntime error 2 at "), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(file("filename.txt")));
}

// Command lines through the program. An argument that begins with "-" is a
// mistyped option, not a listing's name, and a third argument has no
// listing to name: both end with status 64 before anything is read or
// written, so a missing download.tlx is not reached either.
TEST_F(DlsortProgramTest, CommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    bool downloads;  // download.tlx is there
    int exitStatus;
    std::string out;
    std::string err;
    std::set<std::string> written;  // the files of the folder but download.tlx afterwards
  };
  auto refused = [](const std::string& problem) { return "dlsort: " + problem + "\nTry 'dlsort --help'.\n"; };
  const Case cases[] = {
      {{"--bogus"}, true, 64, "", refused("unknown option --bogus"), {}},
      {{"--bogus"}, false, 64, "", refused("unknown option --bogus"), {}},
      {{"-"}, true, 64, "", refused("unknown option -"), {}},
      {{"byfile.lst", "-bycaller.lst"}, true, 64, "", refused("unknown option -bycaller.lst"), {}},
      {{"a.lst", "b.lst", "c.lst"}, true, 64, "", refused("too many arguments"), {}},
      {{"a.lst", "b.lst", "-c"}, true, 64, "", refused("unknown option -c"), {}},
      {{"a.lst", "b.lst"}, true, 0, kConsoleLines, "", {"a.lst", "b.lst"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("dlsort " + test::joinedWords(c.arguments));
    const std::filesystem::path folder = dir() / std::to_string(i);
    std::filesystem::create_directory(folder);
    if (c.downloads) writeBytes(folder / "download.tlx", kFiveDownloads);
    const auto result = test::runProgram(DLSORT_PROGRAM, c.arguments, folder);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename() != "download.tlx") written.insert(entry.path().filename().string());
    EXPECT_EQ(written, c.written);
  }
}

TEST_F(DlsortProgramTest, SecondListingThatCannotBeCreatedLeavesTheFirstComplete) {
  writeBytes(file("download.tlx"), kFiveDownloads);
  const auto result = test::runProgram(DLSORT_PROGRAM, {"first.lst", "nodir/second.lst"}, dir());
  EXPECT_EQ(result.exitStatus, 3) << result.err;
  EXPECT_EQ(readBytes(file("first.lst")), kByFileName);
}
#endif

}  // namespace
}  // namespace tallix
