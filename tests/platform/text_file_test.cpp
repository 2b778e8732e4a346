/*
 * Tests text file reading and writing against real files on disk, by way of the errors, sizes,
 * truncation and deletion that go with them. Input is laid down by writeBytes and output checked
 * by readBytes, byte for byte, so a fault shared by the reader and the writer cannot cancel itself
 * out. Reading cases mostly pass through readAll, which checks that block size changes nothing.
 * Failing cases mostly pass through errorCodeOf, which turns a RunError into a number to compare.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::readBytes;
using test::writeBytes;

using Lines = std::vector<std::string>;

// The tests open bare names such as "in.txt" and prepare or check the same files through file(),
// so they depend on the scratch folder being the current one.
class TextFileTest : public test::ScratchDirTest {
 protected:
  // The lines of a file, read in the reader's own blocks; a small file is
  // also read in blocks so small that its line ends fall on block
  // boundaries, which must change nothing.
  Lines readAll(const std::string& bytes, std::size_t width = 255) {
    writeBytes(file("in.txt"), bytes);
    const Lines lines = readIn(TextReader::kBlockSize, width);
    // Keeps the tiny blocks to small inputs. The 300000-byte line and the 200000-line file are
    // read once only, in full blocks.
    if (bytes.size() <= 4096) {
      // In blocks of 2, "one\r\ntwo" arrives as "on", "e\r", "\nt", "wo", which splits the CR LF
      // pair; in blocks of 3 the text of the line ends just where its block does.
      for (std::size_t blockSize : {1u, 2u, 3u})
        EXPECT_EQ(readIn(blockSize, width), lines) << "in blocks of " << blockSize;
    }
    return lines;
  }

  Lines readIn(std::size_t blockSize, std::size_t width) {
    // A new reader for each pass, so that each one starts at the first byte.
    TextReader reader = TextReader::open("in.txt", blockSize);
    Lines lines;
    std::string line;
    while (reader.readLine(line, width)) lines.push_back(line);
    return lines;
  }

  // The run-time error a piece of work ends with; -1 when it ends normally.
  static int errorCodeOf(const std::function<void()>& work) {
    // Only RunError is turned into a code. Any other exception passes through and fails the test.
    try {
      work();
    } catch (const RunError& error) {
      return error.code;
    }
    return -1;
  }
};

TEST_F(TextFileTest, ReadsLinesByTheDosRules) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  };
  // CR and LF are one end only in that order and side by side: in "one\r\r\ntwo" the first CR ends
  // "one" and the second joins the LF to end an empty line. A Ctrl-Z after a line end adds no
  // line, but one inside a line still yields the part before it. The NUL case gives its length of
  // 7, because a string built from the bare literal would stop at the NUL.
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"lone LF", "one\ntwo\n", {"one", "two"}},
      {"mixed ends", "one\r\ntwo\nthree\rfour\r\n", {"one", "two", "three", "four"}},
      {"last line without end", "one\r\ntwo", {"one", "two"}},
      {"single line without end", "one", {"one"}},
      {"empty file", "", {}},
      {"one empty line", "\r\n", {""}},
      {"empty lines kept", "one\r\n\r\n\ntwo\r\n", {"one", "", "", "two"}},
      {"CR CR LF", "one\r\r\ntwo", {"one", "", "two"}},
      {"LF then CR is two ends", "one\n\rtwo", {"one", "", "two"}},
      {"Ctrl-Z ends the file", "one\r\n\x1Atwo\r\n", {"one"}},
      {"Ctrl-Z inside a line", "one\r\ntw\x1Ao\r\n", {"one", "tw"}},
      {"Ctrl-Z between CR and LF", "one\r\x1A\ntwo", {"one"}},
      {"Ctrl-Z alone", "\x1A", {}},
      {"code page 437 unchanged", "\xC9\xCD\xBB\r\n\xBA \x81\x84\xFF\r\n", {"\xC9\xCD\xBB", "\xBA \x81\x84\xFF"}},
      {"NUL and tab kept", std::string("a\0b\tc\r\n", 7), {std::string("a\0b\tc", 5)}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes), c.lines) << c.name;
}

TEST_F(TextFileTest, DropsTheRestOfALongerLine) {
  // Width 3 keeps "abc" and skips "defgh" together with its line end, so the next read starts at
  // "xy". The last line fits exactly and must leave no empty remainder behind it.
  EXPECT_EQ(readAll("abcdefgh\r\nxy\r\nabc\r\n", 3), (Lines{"abc", "xy", "abc"}));
  EXPECT_EQ(readAll("abcdefgh\nxy", 3), (Lines{"abc", "xy"}));
  EXPECT_EQ(readAll("abcdefgh\rxy", 3), (Lines{"abc", "xy"}));
  // Width 0 still consumes a line and counts it, though nothing of it is kept.
  EXPECT_EQ(readAll("abc\r\n", 0), (Lines{""}));
  // A line far longer than any buffer.
  const std::string huge(300000, 'x');
  EXPECT_EQ(readAll(huge + "\r\nnext\r\n", 100), (Lines{std::string(100, 'x'), "next"}));
}

TEST_F(TextFileTest, ReadLineAtTheEndGivesFalseAndAnEmptyLine) {
  writeBytes(file("in.txt"), "only\r\n");
  TextReader reader = TextReader::open("in.txt");
  std::string line;
  EXPECT_FALSE(reader.atEnd());
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "only");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.readLine(line));
  // The failed read must clear the string, or a caller would see "only" a second time.
  EXPECT_EQ(line, "");
  EXPECT_FALSE(reader.readLine(line));
}

TEST_F(TextFileTest, AtEndAgreesWithReadLine) {
  writeBytes(file("in.txt"), "one\r\ntwo\x1Athree");
  TextReader reader = TextReader::open("in.txt");
  std::string line;
  EXPECT_FALSE(reader.atEnd());
  EXPECT_TRUE(reader.readLine(line));
  EXPECT_FALSE(reader.atEnd());
  EXPECT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "two");
  // True although "three" is still in the file, since the Ctrl-Z after "two" ends it.
  EXPECT_TRUE(reader.atEnd());

  writeBytes(file("empty.txt"), "");
  TextReader empty = TextReader::open("empty.txt");
  EXPECT_TRUE(empty.atEnd());
}

TEST_F(TextFileTest, ReadsAManyLineFile) {
  std::string bytes;
  // Each line holds its own index, so a line lost or doubled at a block boundary shifts those
  // after it. The file comes to 1488890 bytes.
  for (int i = 0; i < 200000; ++i) bytes += std::to_string(i) + "\r\n";
  const Lines lines = readAll(bytes, 100);
  ASSERT_EQ(lines.size(), 200000u);
  EXPECT_EQ(lines.front(), "0");
  EXPECT_EQ(lines[123456], "123456");
  EXPECT_EQ(lines.back(), "199999");
}

TEST_F(TextFileTest, OpeningAMissingFile) {
  EXPECT_FALSE(TextReader::tryOpen("missing.txt").has_value());
  EXPECT_EQ(errorCodeOf([] { TextReader::open("missing.txt"); }), kFileNotFound);
  std::filesystem::create_directory(file("sub"));
  EXPECT_EQ(errorCodeOf([] { TextReader::open("sub/missing.txt"); }), kFileNotFound);
  EXPECT_EQ(errorCodeOf([] { TextReader::open("nodir/missing.txt"); }), kPathNotFound);
  // A backslash separates folders on every host. Taken as part of a plain name, it would give
  // kFileNotFound here instead.
  EXPECT_EQ(errorCodeOf([] { TextReader::open("nodir\\deeper\\missing.txt"); }), kPathNotFound);
  EXPECT_FALSE(TextReader::tryOpen("nodir/missing.txt").has_value());
}

TEST_F(TextFileTest, OpenFailureNamesTheFileAndTheReason) {
  try {
    TextReader::open("missing.txt");
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_NE(error.message.find("missing.txt"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(test::missingFileReason()), std::string::npos) << error.message;
    EXPECT_NE(error.location.find("missing.txt"), std::string::npos) << error.location;
  }
}

TEST_F(TextFileTest, ADirectoryIsNoTextFile) {
  std::filesystem::create_directory(file("sub"));
  EXPECT_FALSE(TextReader::tryOpen("sub").has_value());
  // The work includes a first read, so an error from either the opening or the reading will do; a
  // code above 0 rules out the -1 of a normal end.
  const int code = errorCodeOf([] {
    TextReader reader = TextReader::open("sub");
    std::string line;
    reader.readLine(line);
  });
  EXPECT_GT(code, 0);
}

#ifndef _WIN32
// POSIX only: Windows has no file that its owner may not read.
TEST_F(TextFileTest, AFileWithoutPermissionIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  writeBytes(file("locked.txt"), "x\r\n");
  std::filesystem::permissions(file("locked.txt"), std::filesystem::perms::none);
  EXPECT_FALSE(TextReader::tryOpen("locked.txt").has_value());
  EXPECT_EQ(errorCodeOf([] { TextReader::open("locked.txt"); }), kAccessDenied);
  EXPECT_EQ(errorCodeOf([] { TextWriter::create("locked.txt"); }), kAccessDenied);
  EXPECT_EQ(errorCodeOf([] { TextWriter::append("locked.txt"); }), kAccessDenied);
}
#endif

TEST_F(TextFileTest, WritesEveryLineWithCrLf) {
  TextWriter writer = TextWriter::create("out.txt");
  writer.writeLine("one");
  // write adds no line end, so "tw", "o" and the empty writeLine make the one line "two"; the next
  // empty writeLine makes an empty line.
  writer.write("tw");
  writer.write("o");
  writer.writeLine("");
  writer.writeLine("");
  writer.writeLine("\xC9\xCD\xBB \x81");
  writer.close();
  EXPECT_EQ(readBytes(file("out.txt")), "one\r\ntwo\r\n\r\n\xC9\xCD\xBB \x81\r\n");
}

TEST_F(TextFileTest, PassesEveryByteThroughUnchanged) {
  std::string all;
  // The 256 values include NUL, LF, CR and Ctrl-Z: write must neither stop at one nor turn LF into
  // CR LF.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  TextWriter writer = TextWriter::create("bytes.bin");
  writer.write(all);
  writer.close();
  EXPECT_EQ(readBytes(file("bytes.bin")), all);
}

TEST_F(TextFileTest, CreateReplacesAnOldFile) {
  // The old text is 17 bytes and the new one 5, so any tail left in place would show.
  writeBytes(file("out.txt"), "old old old old\r\n");
  TextWriter writer = TextWriter::create("out.txt");
  writer.writeLine("new");
  writer.close();
  EXPECT_EQ(readBytes(file("out.txt")), "new\r\n");
}

TEST_F(TextFileTest, AppendAddsAtTheEnd) {
  writeBytes(file("log.txt"), "first\r\n");
  TextWriter writer = TextWriter::append("log.txt");
  writer.writeLine("second");
  writer.close();
  EXPECT_EQ(readBytes(file("log.txt")), "first\r\nsecond\r\n");
}

TEST_F(TextFileTest, AppendCreatesAMissingFile) {
  TextWriter writer = TextWriter::append("new.txt");
  writer.writeLine("first");
  writer.close();
  EXPECT_EQ(readBytes(file("new.txt")), "first\r\n");

  // Opening for append is enough to create the file, even when nothing is written.
  TextWriter nothing = TextWriter::append("empty.txt");
  nothing.close();
  EXPECT_EQ(fileSize("empty.txt"), std::optional<std::uintmax_t>(0));
}

TEST_F(TextFileTest, WritesALargeFileWhole) {
  std::string expected;
  TextWriter writer = TextWriter::create("big.txt");
  for (int i = 0; i < 100000; ++i) {
    const std::string line = "line " + std::to_string(i);
    writer.writeLine(line);
    expected += line + "\r\n";
  }
  writer.close();
  EXPECT_EQ(readBytes(file("big.txt")), expected);
}

TEST_F(TextFileTest, WriterLeftWithoutCloseStillWritesItsLines) {
  {
    // The inner block ends the writer's life before the file is read, so its destructor has to
    // deliver the line.
    TextWriter writer = TextWriter::create("out.txt");
    writer.writeLine("kept");
  }
  EXPECT_EQ(readBytes(file("out.txt")), "kept\r\n");
}

TEST_F(TextFileTest, MovedWriterKeepsWriting) {
  TextWriter first = TextWriter::create("out.txt");
  first.writeLine("one");
  // The line written before the move must reach the file once, ahead of the line written after it.
  TextWriter second = std::move(first);
  second.writeLine("two");
  second.close();
  EXPECT_EQ(readBytes(file("out.txt")), "one\r\ntwo\r\n");
}

TEST_F(TextFileTest, CreatingInAMissingDirectoryIsPathNotFound) {
  EXPECT_EQ(errorCodeOf([] { TextWriter::create("nodir/out.txt"); }), kPathNotFound);
  EXPECT_EQ(errorCodeOf([] { TextWriter::append("nodir\\out.txt"); }), kPathNotFound);
  // A failed create or append must not make the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(file("nodir")));
}

TEST_F(TextFileTest, AFullDiskIsAWriteErrorOnClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const int code = errorCodeOf([] {
    // /dev/full can be opened, but writes to it fail for lack of space. A short line may wait in
    // the writer until close, so close belongs inside the measured work.
    TextWriter writer = TextWriter::create("/dev/full");
    writer.writeLine("no room for this");
    writer.close();
  });
  EXPECT_EQ(code, kDiskWriteError);
}

TEST_F(TextFileTest, StandardOutputKeepsItsCrLf) {
  // The capture starts before the writer is made, so that it receives all the writer sends.
  test::ConsoleCapture console;
  TextWriter writer = TextWriter::standardOutput();
  writer.writeLine("\xC9\xCD\xBB");
  writer.write("x");
  writer.close();
  EXPECT_EQ(console.output(), test::alikeLineEnds("\xC9\xCD\xBB\r\nx"));
}

TEST_F(TextFileTest, SizeExistenceAndTruncation) {
  // No value means no file, which differs from the size 0 of an empty one.
  EXPECT_FALSE(fileSize("none.txt").has_value());
  EXPECT_FALSE(fileExists("none.txt"));
  writeBytes(file("data.txt"), "abcdef");
  EXPECT_TRUE(fileExists("data.txt"));
  EXPECT_EQ(fileSize("data.txt"), std::optional<std::uintmax_t>(6));
  truncateFile("data.txt", 3);
  EXPECT_EQ(readBytes(file("data.txt")), "abc");
  truncateFile("data.txt", 0);
  // Truncating to 0 empties the file but leaves it in place.
  EXPECT_EQ(fileSize("data.txt"), std::optional<std::uintmax_t>(0));
}

TEST_F(TextFileTest, DeleteRemovesTheFile) {
  writeBytes(file("old.tl1"), "x\r\n");
  deleteFile("old.tl1");
  EXPECT_FALSE(std::filesystem::exists(file("old.tl1")));
  // Deleting a name that is already gone is an error, not a silent success.
  EXPECT_EQ(errorCodeOf([] { deleteFile("old.tl1"); }), kFileNotFound);
  EXPECT_EQ(errorCodeOf([] { deleteFile("nodir/old.tl1"); }), kPathNotFound);
}

}  // namespace
}  // namespace tallix
