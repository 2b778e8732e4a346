// Writing files: appends to database files, and the safe replacement that
// every file rewritten whole goes through.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// The run-time error a piece of work ends with; -1 when it ends normally.
int errorCodeOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunError& error) {
    return error.code;
  }
  return -1;
}

#ifndef _WIN32
mode_t modeOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}
#endif

void replaceWith(const std::string& path, const std::string& line) {
  TextWriter out = TextWriter::replace(path, path + ".new");
  out.writeLine(line);
  out.close();
}

class TextWriterTest : public test::ScratchDirTest {};

// --- appending ---------------------------------------------------------

TEST_F(TextWriterTest, AppendCutsTheEndOfFileMarksFirst) {
  // DOS "copy /a" leaves a Ctrl-Z at the end; every reader stops there, so
  // lines written after it would never be read.
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\r\n\x1A", "old\r\nnew\r\n"},
      {"old\r\n\x1A\x1A\x1A", "old\r\nnew\r\n"},
      {"\x1A", "new\r\n"},
      {"o\x1A" "d\r\n", "o\x1A" "d\r\nnew\r\n"},  // only the end of the file is cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    writeBytes(file("calls.tlx"), c.before);
    TextWriter out = TextWriter::append("calls.tlx");
    out.writeLine("new");
    out.close();
    EXPECT_EQ(readBytes(file("calls.tlx")), c.after);
  }
}

TEST_F(TextWriterTest, AppendRefusesWhatIsNotARegularFile) {
  // A pipe would block and a device never fills or ends; neither can be cut
  // back after a failed import.
  fs::create_directory(file("folder.tlx"));
#ifdef _WIN32
  for (const char* name : {"NUL", "folder.tlx"}) {
#else
  ASSERT_EQ(::mkfifo(file("pipe.tlx").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", file("device.tlx"));
  for (const char* name : {"pipe.tlx", "device.tlx", "folder.tlx"}) {
#endif
    SCOPED_TRACE(name);
    EXPECT_EQ(errorCodeOf([&] { TextWriter::append(name); }), kAccessDenied);
  }
}

TEST_F(TextWriterTest, AppendCreatesAMissingFileAndKeepsWhatWasThere) {
  TextWriter first = TextWriter::append("doors.tlx");
  first.writeLine("one");
  first.closeDurably();
  TextWriter second = TextWriter::append("doors.tlx");
  second.writeLine("two");
  second.close();
  EXPECT_EQ(readBytes(file("doors.tlx")), "one\r\ntwo\r\n");
}

TEST_F(TextWriterTest, TextLaidOutInPlaceKeepsItsOrderAmongWritesPastTheBuffer) {
  // A record laid out straight in the writer's buffer goes between what was
  // written before and after it, also when the buffer fills and is written
  // out meanwhile (100,000 bytes in all, past its 64 KiB). The views passed
  // are parts of one text: no terminator is taken with them.
  const std::string_view text = "one|two";
  std::string expected;
  {
    TextWriter out = TextWriter::append("upload.tlx");
    for (int i = 0; i < 10000; ++i) {
      out.write(text.substr(0, 3));
      out.writeInPlace([i](std::string& buffer) { buffer += std::to_string(i % 10); });
      out.writeLine(text.substr(4));
      expected += "one" + std::to_string(i % 10) + "two\r\n";
    }
    out.close();
  }
  EXPECT_EQ(readBytes(file("upload.tlx")), expected);

  test::ConsoleCapture console;
  TextWriter screen = TextWriter::standardOutput();
  screen.write(text.substr(0, 3));
  screen.writeInPlace([](std::string& buffer) { buffer += "[laid out]"; });
  screen.writeLine(text.substr(4));
  screen.close();
  EXPECT_EQ(console.output(), "one[laid out]two\r\n");
}

// --- replacing ---------------------------------------------------------

TEST_F(TextWriterTest, ReplacementTakesThePlaceOfTheFileOnlyWhenClosed) {
  writeBytes(file("topcall.txt"), "yesterday\r\n");
  {
    TextWriter out = TextWriter::replace("topcall.txt", "topcall.txt.new");
    out.writeLine("today");
    EXPECT_EQ(readBytes(file("topcall.txt")), "yesterday\r\n");
    out.close();
  }
  EXPECT_EQ(readBytes(file("topcall.txt")), "today\r\n");
  EXPECT_FALSE(fs::exists(file("topcall.txt.new")));
}

TEST_F(TextWriterTest, ReplacementDroppedWithoutCloseLeavesTheOldFile) {
  writeBytes(file("topcall.txt"), "yesterday\r\n");
  {
    TextWriter out = TextWriter::replace("topcall.txt", "topcall.txt.new");
    out.writeLine(std::string(100000, 'x'));  // past the buffer: bytes reach the temporary
  }
  EXPECT_EQ(readBytes(file("topcall.txt")), "yesterday\r\n");
  EXPECT_FALSE(fs::exists(file("topcall.txt.new")));
}

#ifdef _WIN32
// The attributes stand for the mode on Windows.
TEST_F(TextWriterTest, ReplacementKeepsTheAttributesOfTheFile) {
  const std::wstring name = file("calls.tlx").wstring();
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE}}) {
    SCOPED_TRACE(attributes);
    writeBytes(file("calls.tlx"), "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(name.c_str(), attributes));
    replaceWith("calls.tlx", "new");
    EXPECT_EQ(readBytes(file("calls.tlx")), "new\r\n");
    EXPECT_EQ(::GetFileAttributesW(name.c_str()) & attributes, attributes);
    ASSERT_TRUE(::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL));
  }
}

TEST_F(TextWriterTest, ADeviceIsWrittenDirectlyNotReplaced) {
  replaceWith("NUL", "into nothing");
  EXPECT_TRUE(fs::is_empty(dir()));
}

TEST_F(TextWriterTest, AReadOnlyFileIsNotReplaced) {
  writeBytes(file("locked.txt"), "old\r\n");
  ASSERT_TRUE(::SetFileAttributesW(file("locked.txt").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(errorCodeOf([] { TextWriter::replace("locked.txt", "locked.txt.new"); }), kAccessDenied);
  EXPECT_EQ(readBytes(file("locked.txt")), "old\r\n");
  EXPECT_FALSE(fs::exists(file("locked.txt.new")));
  ::SetFileAttributesW(file("locked.txt").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}
#else
// POSIX only: file modes and symbolic links.
TEST_F(TextWriterTest, ReplacementKeepsTheModeOfTheFile) {
  for (mode_t mode : {0600u, 0640u, 0644u, 0604u}) {
    SCOPED_TRACE(mode);
    writeBytes(file("calls.tlx"), "old\r\n");
    ASSERT_EQ(::chmod(file("calls.tlx").c_str(), mode), 0);
    replaceWith("calls.tlx", "new");
    EXPECT_EQ(readBytes(file("calls.tlx")), "new\r\n");
    EXPECT_EQ(modeOf(file("calls.tlx")), mode);
  }
}

TEST_F(TextWriterTest, LinkPlantedAtTheTemporaryNameIsRemovedNotFollowed) {
  writeBytes(file("victim.txt"), "not ours\r\n");
  writeBytes(file("tallix.cfg"), "old\r\n");
  fs::create_symlink(file("victim.txt"), file("tallix.cfg.new"));
  fs::create_symlink(file("nowhere/at/all"), file("lastline.355.new"));
  replaceWith("tallix.cfg", "new");
  replaceWith("lastline.355", "93/01/1514:02");
  EXPECT_EQ(readBytes(file("victim.txt")), "not ours\r\n");
  EXPECT_EQ(readBytes(file("tallix.cfg")), "new\r\n");
  EXPECT_EQ(readBytes(file("lastline.355")), "93/01/1514:02\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(file("tallix.cfg.new"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(file("nowhere"))));
}

TEST_F(TextWriterTest, ALinkedFileIsReplacedWhereItIsAndTheLinkStays) {
  fs::create_directories(file("real/inner"));
  writeBytes(file("real/inner/tallix.cfg"), "old\r\n");
  ASSERT_EQ(::chmod(file("real/inner/tallix.cfg").c_str(), 0600), 0);
  fs::create_symlink("real/inner/tallix.cfg", file("relative.cfg"));
  fs::create_symlink(file("relative.cfg"), file("chained.cfg"));  // a link to a link
  replaceWith("chained.cfg", "new");
  EXPECT_TRUE(fs::is_symlink(file("chained.cfg")));
  EXPECT_TRUE(fs::is_symlink(file("relative.cfg")));
  EXPECT_EQ(readBytes(file("real/inner/tallix.cfg")), "new\r\n");
  EXPECT_EQ(modeOf(file("real/inner/tallix.cfg")), 0600u);
  // The temporary stood beside the file it replaced.
  EXPECT_FALSE(fs::exists(file("real/inner/chained.cfg.new")));
  EXPECT_FALSE(fs::exists(file("chained.cfg.new")));
}

#endif

TEST_F(TextWriterTest, ReplacementFailsAsACreateWouldAndLeavesNothing) {
  fs::create_directory(file("folder.txt"));
  EXPECT_EQ(errorCodeOf([] { TextWriter::replace("folder.txt", "folder.txt.new"); }), kAccessDenied);
  EXPECT_EQ(errorCodeOf([] { TextWriter::replace("nodir/x.txt", "nodir/x.txt.new"); }), kPathNotFound);
  // Something that cannot be unlinked stands at the temporary name.
  fs::create_directory(file("busy.txt.new"));
  EXPECT_EQ(errorCodeOf([] { TextWriter::replace("busy.txt", "busy.txt.new"); }), kAccessDenied);
  EXPECT_TRUE(fs::is_directory(file("busy.txt.new")));
  EXPECT_FALSE(fs::exists(file("folder.txt.new")));
}

#ifndef _WIN32
TEST_F(TextWriterTest, AFileWeMayNotWriteIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  writeBytes(file("locked.txt"), "old\r\n");
  ASSERT_EQ(::chmod(file("locked.txt").c_str(), 0444), 0);
  EXPECT_EQ(errorCodeOf([] { TextWriter::replace("locked.txt", "locked.txt.new"); }), kAccessDenied);
  EXPECT_EQ(readBytes(file("locked.txt")), "old\r\n");
}
#endif

}  // namespace
}  // namespace tallix
