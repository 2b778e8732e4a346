#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/text_file.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::readBytes;
using test::writeBytes;

class DosPathTest : public test::ScratchDirTest {
 protected:
  // The names in a directory, to show that no second file appeared beside
  // the one meant.
  std::set<std::string> namesIn(const std::string& directory) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file(directory)))
      names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(DosPathTest, BackslashesSeparateDirectories) {
  std::filesystem::create_directories(file("bbs/stats"));
  EXPECT_EQ(hostPath("bbs\\stats\\calls.tlx"), "bbs/stats/calls.tlx");
  EXPECT_EQ(hostPath("bbs/stats\\calls.tlx"), "bbs/stats/calls.tlx");
  EXPECT_EQ(hostPath("bbs\\stats\\"), "bbs/stats/");
  EXPECT_EQ(hostPath("calls.tlx"), "calls.tlx");
  EXPECT_EQ(hostPath(""), "");
}

#ifndef _WIN32
// POSIX only: the search for a name in another case. Windows finds names
// ignoring case itself, and cannot hold two names that differ in case alone.
TEST_F(DosPathTest, AComponentInAnotherCaseIsFound) {
  std::filesystem::create_directories(file("BBS/Stats"));
  writeBytes(file("BBS/Stats/CALLS.TLX"), "");
  struct Case {
    std::string dosPath;
    std::string host;
  };
  const Case cases[] = {
      {"bbs\\stats\\calls.tlx", "BBS/Stats/CALLS.TLX"},
      {"BBS\\STATS\\Calls.Tlx", "BBS/Stats/CALLS.TLX"},
      {"BBS/Stats/CALLS.TLX", "BBS/Stats/CALLS.TLX"},
      // A file about to be created keeps its own name in the matched directory.
      {"bbs\\stats\\doors.tlx", "BBS/Stats/doors.tlx"},
      // Below a missing directory nothing is matched.
      {"bbs\\nodir\\calls.tlx", "BBS/nodir/calls.tlx"},
  };
  for (const auto& c : cases) EXPECT_EQ(hostPath(c.dosPath), c.host) << c.dosPath;
}

TEST_F(DosPathTest, AnAbsolutePathIsMatchedToo) {
  std::filesystem::create_directories(file("Data"));
  writeBytes(file("Data/CALLS.TLX"), "");
  EXPECT_EQ(hostPath(file("data").string() + "\\calls.tlx"), file("Data/CALLS.TLX").string());
}

TEST_F(DosPathTest, ANameWrittenExactlyWins) {
  writeBytes(file("calls.tlx"), "");
  writeBytes(file("CALLS.TLX"), "");
  EXPECT_EQ(hostPath("calls.tlx"), "calls.tlx");
  EXPECT_EQ(hostPath("CALLS.TLX"), "CALLS.TLX");
}

TEST_F(DosPathTest, TwoMatchesAreNoMatch) {
  writeBytes(file("Calls.tlx"), "");
  writeBytes(file("CALLS.TLX"), "");
  EXPECT_EQ(hostPath("calls.tlx"), "calls.tlx");
}

#endif

TEST_F(DosPathTest, ADatabaseCopiedInCapitalsIsRead) {
  std::filesystem::create_directory(file("STATS"));
  writeBytes(file("STATS/CALLS.TLX"), "93/01/1514:30\r\n");
  TextReader reader = TextReader::open("stats\\calls.tlx");
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "93/01/1514:30");
  EXPECT_TRUE(fileExists("stats\\calls.tlx"));
  EXPECT_EQ(fileSize("Stats\\Calls.Tlx"), std::optional<std::uintmax_t>(15));
}

TEST_F(DosPathTest, ADatabaseCopiedInCapitalsIsAppendedToNotShadowed) {
  writeBytes(file("CALLS.TLX"), "old\r\n");
  TextWriter writer = TextWriter::append("calls.tlx");
  writer.writeLine("new");
  writer.close();
  EXPECT_EQ(readBytes(file("CALLS.TLX")), "old\r\nnew\r\n");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"CALLS.TLX"}));
}

TEST_F(DosPathTest, CreatingReplacesTheFileInAnotherCase) {
  writeBytes(file("TOPCALL.ANS"), "old display\r\n");
  TextWriter writer = TextWriter::create("topcall.ans");
  writer.writeLine("new display");
  writer.close();
  EXPECT_EQ(readBytes(file("TOPCALL.ANS")), "new display\r\n");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"TOPCALL.ANS"}));
}

TEST_F(DosPathTest, CreatingANewFileInAMatchedDirectory) {
  std::filesystem::create_directory(file("Display"));
  TextWriter writer = TextWriter::create("DISPLAY\\TOPCALL.ANS");
  writer.writeLine("x");
  writer.close();
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"Display"}));
  EXPECT_EQ(readBytes(file("Display/TOPCALL.ANS")), "x\r\n");
}

TEST_F(DosPathTest, RewritingADatabaseKeepsOneFile) {
  // The reorganize job writes calls.tl1 beside the old file and puts it in
  // the old one's place by its lower-case name.
  writeBytes(file("CALLS.TLX"), "old\r\n");
  writeBytes(file("calls.tl1"), "new\r\n");
  putInPlace("calls.tl1", "calls.tlx");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"CALLS.TLX"}));
  EXPECT_EQ(readBytes(file("CALLS.TLX")), "new\r\n");

  writeBytes(file("DOORS.TL1"), "x\r\n");
  deleteFile("doors.tl1");
  EXPECT_FALSE(std::filesystem::exists(file("DOORS.TL1")));

  writeBytes(file("UPLOAD.TLX"), "abcdef");
  truncateFile("upload.tlx", 2);
  EXPECT_EQ(readBytes(file("UPLOAD.TLX")), "ab");
}

}  // namespace
}  // namespace tallix
