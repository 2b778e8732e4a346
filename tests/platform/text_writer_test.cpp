// Writing files: appends to database files, and the safe replacement that
// every file rewritten whole goes through.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>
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
  EXPECT_EQ(console.output(), test::alikeLineEnds("one[laid out]two\r\n"));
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

// --- replacing beside other runs --------------------------------------------

// The real host, with a process id and random bytes of the test's choice,
// that writes down the path of every new file it creates and can make a
// rename find the file in use: `busyRenames` times, or every time when -1.
class DrawingHost : public HostWrapper {
 public:
  DrawingHost() : HostWrapper(realHost()) {}
  std::vector<std::string> created;
  int busyRenames = 0;
  int renames = 0;
  int pauses = 0;

  FileHandle open(const std::string& path, OpenKind kind, Blocking blocking, std::error_code& error) override {
    if (kind == OpenKind::kCreateNew) created.push_back(path);
    return HostWrapper::open(path, kind, blocking, error);
  }
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override {
    ++renames;
    if (busyRenames != 0) {
      if (busyRenames > 0) --busyRenames;
      error = std::make_error_code(std::errc::device_or_resource_busy);
      return false;
    }
    return HostWrapper::rename(from, to, error);
  }
  void pause(std::chrono::milliseconds) override { ++pauses; }
  long processId() override { return 4711; }
  // 0x01 0x23 ... 0xef, then the same bytes plus one each, and so on.
  void randomBytes(char* into, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) into[i] = static_cast<char>(0x01 + 0x22 * i + draws_);
    ++draws_;
  }

 private:
  std::size_t draws_ = 0;
};

void replaceOwnWith(const std::string& path, const std::string& line) {
  TextWriter out = TextWriter::replaceWithOwnTemporary(path);
  out.writeLine(line);
  out.close();
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(TextWriterTest, AnOwnTemporaryIsDrawnAgainWhenItsNameIsTaken) {
  writeBytes(file("topcall.txt"), "yesterday\r\n");
  // The first name this run draws is taken, as by another run's
  // temporary; it must be neither written through nor removed.
  writeBytes(file("topcall.txt.4711-0123456789abcdef.tmp"), "another run's\r\n");
#ifndef _WIN32
  writeBytes(file("victim.txt"), "not ours\r\n");
  fs::create_symlink(file("victim.txt"), file("topcall.txt.4711-022446688aaccef0.tmp"));
#endif
  DrawingHost drawing;
  {
    ScopedHost substitute(drawing);
    replaceOwnWith("topcall.txt", "today");
  }
  // Every name drawn, in order: the process id and the random bytes.
  const std::string here = {'.', realHost().pathRules().joiner};
  std::vector<std::string> drawn = {here + "topcall.txt.4711-0123456789abcdef.tmp",
                                    here + "topcall.txt.4711-022446688aaccef0.tmp"};
#ifndef _WIN32
  drawn.push_back(here + "topcall.txt.4711-032547698badcff1.tmp");
  EXPECT_EQ(readBytes(file("victim.txt")), "not ours\r\n");
  EXPECT_TRUE(fs::is_symlink(file("topcall.txt.4711-022446688aaccef0.tmp")));
#endif
  EXPECT_EQ(drawing.created, drawn);
  EXPECT_EQ(readBytes(file("topcall.txt")), "today\r\n");
  EXPECT_EQ(readBytes(file("topcall.txt.4711-0123456789abcdef.tmp")), "another run's\r\n");
}

// What stands beside a file when it is replaced, and whether the
// replacement removes it.
struct Leftover {
  const char* name;
  int minutesOld;
  bool removed;
};

TEST_F(TextWriterTest, LeftoversOfKilledRunsGoOnceAnHourOld) {
  const Leftover leftovers[] = {
      {"topcall.txt.9-0123456789abcdef.tmp", 120, true},
      {"topcall.txt.123456-fedcba9876543210.tmp", 61, true},
      // Young enough to be another run's that is writing it now.
      {"topcall.txt.9-00000000000000ff.tmp", 59, false},
      {"topcall.txt.9-1111111111111111.tmp", 0, false},
      // Not of the form, or another file's.
      {"topcall.txt.new", 120, false},
      {"topcall.txt.tmp", 120, false},
      {"topcall.txt.x9-0123456789abcdef.tmp", 120, false},
      {"topcall.txt.9-0123456789abcde.tmp", 120, false},
      {"topcall.txt.9-0123456789abcdefa.tmp", 120, false},
      {"topcall.txt.9-0123456789abcdeg.tmp", 120, false},
      {"topcall.txt.-0123456789abcdef.tmp", 120, false},
      {"topcall.txt.9-0123456789abcdef.new", 120, false},
      {"topfiles.txt.9-0123456789abcdef.tmp", 120, false},
      {"xtopcall.txt.9-0123456789abcdef.tmp", 120, false},
  };
  writeBytes(file("topcall.txt"), "yesterday\r\n");
  const auto now = fs::file_time_type::clock::now();
  std::vector<std::string> kept = {"topcall.txt"};
  for (const Leftover& l : leftovers) {
    writeBytes(file(l.name), "left\r\n");
    fs::last_write_time(file(l.name), now - std::chrono::minutes(l.minutesOld));
    if (!l.removed) kept.push_back(l.name);
  }
  // A folder of the form is nobody's temporary, however old (where its
  // time can be set: Windows cannot, under wine).
  fs::create_directory(file("topcall.txt.7-0123456789abcdef.tmp"));
  std::error_code ignored;
  fs::last_write_time(file("topcall.txt.7-0123456789abcdef.tmp"), now - std::chrono::hours(5), ignored);
  kept.push_back("topcall.txt.7-0123456789abcdef.tmp");
  std::sort(kept.begin(), kept.end());

  replaceOwnWith("topcall.txt", "today");
  EXPECT_EQ(namesIn(dir()), kept);
  EXPECT_EQ(readBytes(file("topcall.txt")), "today\r\n");
}

TEST_F(TextWriterTest, AFileInUseIsReplacedOnceItIsFreeOrNamedAsInUse) {
  writeBytes(file("topcall.txt"), "yesterday\r\n");
  {
    // Let go after the third try.
    DrawingHost busy;
    busy.busyRenames = 3;
    ScopedHost substitute(busy);
    replaceOwnWith("topcall.txt", "today");
    EXPECT_EQ(busy.renames, 4);
    EXPECT_EQ(busy.pauses, 3);
  }
  EXPECT_EQ(readBytes(file("topcall.txt")), "today\r\n");
  {
    // Never let go: tried for two seconds (forty tries, fifty milliseconds
    // apart), then error 5 naming the file as in use.
    DrawingHost busy;
    busy.busyRenames = -1;
    ScopedHost substitute(busy);
    try {
      replaceOwnWith("topcall.txt", "tomorrow");
      ADD_FAILURE() << "the replacement went through a file in use";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kAccessDenied);
      EXPECT_EQ(error.message,
                "cannot replace topcall.txt: the file is in use by another program (tried for 2 seconds)");
    }
    EXPECT_EQ(busy.renames, 40);
    EXPECT_EQ(busy.pauses, 39);
  }
  EXPECT_EQ(readBytes(file("topcall.txt")), "today\r\n");
  EXPECT_EQ(namesIn(dir()), std::vector<std::string>{"topcall.txt"});
}

#ifdef _WIN32
// Windows refuses to rename over a file that another program opened
// without letting it be deleted, as a BBS may hold a bulletin it shows.
TEST_F(TextWriterTest, AFileHeldOpenOnWindowsIsWaitedForThenNamedAsInUse) {
  writeBytes(file("topcall.txt"), "yesterday\r\n");
  const auto holdOpen = [this] {
    return ::CreateFileW(file("topcall.txt").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE held = holdOpen();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(errorCodeOf([] { replaceOwnWith("topcall.txt", "today"); }), kAccessDenied);
  EXPECT_EQ(readBytes(file("topcall.txt")), "yesterday\r\n");
  // Let go half a second into the wait: the replacement then goes through.
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::CloseHandle(held);
  });
  replaceOwnWith("topcall.txt", "today");
  release.join();
  EXPECT_EQ(readBytes(file("topcall.txt")), "today\r\n");
  EXPECT_EQ(namesIn(dir()), std::vector<std::string>{"topcall.txt"});
}
#else
// A display path may name a FIFO or a device, which is written directly,
// and never waited on: each is opened on a thread of its own, so that an
// open that waits fails the test instead of hanging it.
TEST_F(TextWriterTest, AFifoOrADeviceAtAReplacedPathIsWrittenDirectlyOrRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(file("unread.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(file("read.txt").c_str(), 0600), 0);
  const int reader = ::open(file("read.txt").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const struct {
    std::string path;
    int code;
    int readBack;  // where the line can be read back, or -1
  } cases[] = {
      {"unread.txt", kAccessDenied, -1},
      {"read.txt", -1, reader},
      {"/dev/null", -1, -1},
      {::ptsname(terminal), -1, terminal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto writing = std::async(std::launch::async, [&c] {
      return errorCodeOf([&c] { replaceOwnWith(c.path, "today"); });
    });
    if (writing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the open waited";
      // A reader lets the waiting open go, so that the test can end.
      const int release = ::open(c.path.c_str(), O_RDONLY | O_NONBLOCK);
      writing.wait();
      ::close(release);
      continue;
    }
    EXPECT_EQ(writing.get(), c.code);
    if (c.readBack >= 0) {
      char bytes[16] = {};
      const ssize_t got = ::read(c.readBack, bytes, sizeof bytes);
      // A terminal turns the line end into its own.
      EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0).substr(0, 5), "today");
    }
  }
  try {
    replaceOwnWith("unread.txt", "today");
  } catch (const RunError& error) {
    EXPECT_EQ(error.message, "cannot write unread.txt: it is a FIFO that no program is reading");
  }
  EXPECT_EQ(namesIn(dir()), (std::vector<std::string>{"read.txt", "unread.txt"}));
  ::close(reader);
  ::close(terminal);
}
#endif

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
