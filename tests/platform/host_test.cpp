// The host interface: a substitute host sees every step of the file rules
// written on it, and each call of the real host does what the rules above
// it count on, on every host.
#include "platform/host.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "support/failing_host.h"
#include "support/scoped_variable.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;
using Calls = std::vector<std::string>;

// Forwards to the real host and writes down each step that decides what
// a crash would leave: creates, removes, writes, syncs, closes, renames and
// folder syncs, by file name alone, so that the record reads the same on
// every host.
class RecordingHost : public HostWrapper {
 public:
  // Calls that are not overridden below pass straight to the real host, so the file work is really
  // done while it is being recorded.
  RecordingHost() : HostWrapper(realHost()) {}
  // Kept in the order of the calls. An entry is added before its call is forwarded, so a step that
  // then fails is in the record too.
  Calls calls;

  FileHandle open(const std::string& path, OpenKind kind, Blocking blocking, std::error_code& error) override {
    // Only a create that demands a free name is noted; other kinds of open are forwarded without
    // an entry.
    if (kind == OpenKind::kCreateNew) calls.push_back("create " + nameOf(path));
    return HostWrapper::open(path, kind, blocking, error);
  }
  bool remove(const std::string& path, std::error_code& error) override {
    calls.push_back("remove " + nameOf(path));
    return HostWrapper::remove(path, error);
  }
  bool write(const FileHandle& file, std::string_view data, std::error_code& error) override {
    // The byte count stands for the data: "today" with its CR LF is recorded as "write 7". One
    // entry also shows that the line went out in one piece.
    calls.push_back("write " + std::to_string(data.size()));
    return HostWrapper::write(file, data, error);
  }
  bool sync(const FileHandle& file, std::error_code& error) override {
    calls.push_back("sync");
    return HostWrapper::sync(file, error);
  }
  bool close(FileHandle::Native native, std::error_code& error) override {
    calls.push_back("close");
    return HostWrapper::close(native, error);
  }
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override {
    calls.push_back("rename " + nameOf(from) + " " + nameOf(to));
    return HostWrapper::rename(from, to, error);
  }
  bool syncFolder(const std::string& folder, std::error_code& error) override {
    // Unlike the files, the folder is recorded just as it was passed, so a bare file name shows up
    // here as ".".
    calls.push_back("sync folder " + folder);
    return HostWrapper::syncFolder(folder, error);
  }

 private:
  // Splits by the real host's rules through the inherited splitPath, so neither a folder nor its
  // separator gets into the record.
  std::string nameOf(const std::string& path) { return splitPath(path).name; }
};

// Host calls take relative names while file() gives the path for setup and checks; the two meet
// because the scratch folder is the current folder during a test.
class HostTest : public test::ScratchDirTest {
 protected:
  // Bound to the real host itself, so installing a substitute with ScopedHost does not change what
  // the tests reach through this member.
  Host& host = realHost();

  // Returns an empty handle after a failed open and lets the test go on, because the ASSERT macros
  // can only be used in functions that return void. The path in the message tells which open
  // failed.
  FileHandle openOrFail(const std::string& path, OpenKind kind) {
    std::error_code error;
    FileHandle file = host.open(path, kind, Blocking::kMayWait, error);
    EXPECT_TRUE(file) << path << ": " << error.message();
    return file;
  }
};

// --- the substitute host ------------------------------------------------------

TEST_F(HostTest, ASubstituteHostSeesEveryStepOfAReplacementInOrder) {
  writeBytes(file("topcall.txt"), "yesterday\r\n");
  // Declared outside the block so that it outlives the writer whose file it opened, and so that
  // its record can be read once the real host is back.
  RecordingHost recorder;
  {
    ScopedHost substitute(recorder);
    EXPECT_EQ(&currentHost(), &recorder);
    TextWriter out = TextWriter::replace("topcall.txt", "topcall.txt.new");
    out.writeLine("today");
    // The whole replacement has to be over before the block ends, since steps made after that
    // would go to the real host and be absent from the record.
    out.close();
  }
  EXPECT_EQ(&currentHost(), &realHost());
  // Whatever stood at the temporary's name goes first; the old file is
  // replaced only once the new bytes are on the disk, and the rename is
  // made to last by the folder's sync.
  EXPECT_EQ(recorder.calls, (Calls{"remove topcall.txt.new", "create topcall.txt.new", "write 7", "sync", "close",
                                   "rename topcall.txt.new topcall.txt", "sync folder ."}));
  EXPECT_EQ(readBytes(file("topcall.txt")), "today\r\n");
}

// Breaks one step of the sequence recorded above at a time. Each failure has to surface as a
// RunError with the DOS code for that step, leave the old bytes in place and take the temporary
// away again.
TEST_F(HostTest, AReplacementThatFailsAtAnyStepLeavesTheOldFileWhole) {
  const struct {
    const char* step;
    std::errc error;
    int code;
  } cases[] = {
      {"create", std::errc::permission_denied, kAccessDenied},
      {"write", std::errc::no_space_on_device, kDiskWriteError},
      {"sync", std::errc::io_error, kDiskWriteError},
      {"rename", std::errc::permission_denied, kAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // Written afresh for each case, so that damage done in one case cannot carry over into the
    // next.
    writeBytes(file("topcall.txt"), "yesterday\r\n");
    test::FailingHost failing(c.step, c.error);
    ScopedHost substitute(failing);
    try {
      TextWriter out = TextWriter::replace("topcall.txt", "topcall.txt.new");
      out.writeLine("today");
      out.close();
      // Reached only when nothing was thrown. Without this line a swallowed failure would skip the
      // checks in the handler and could go unseen.
      ADD_FAILURE() << "the failed step went unnoticed";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, c.code);
      // The search also accepts a message that names the temporary, because "topcall.txt.new"
      // contains "topcall.txt".
      EXPECT_NE(error.message.find("topcall.txt"), std::string::npos) << error.message;
    }
    EXPECT_EQ(readBytes(file("topcall.txt")), "yesterday\r\n");
    EXPECT_FALSE(fs::exists(file("topcall.txt.new")));
  }
}

// --- files by path ------------------------------------------------------------

TEST_F(HostTest, TellsTheKindOfWhatStandsAtAPath) {
  writeBytes(file("calls.tlx"), "x");
  fs::create_directory(file("data"));
  // The two kinds differ for links alone: a dangling link is kMissing when followed, yet kLink
  // when the entry itself is asked about.
  struct Case {
    std::string path;
    FileKind followed;
    FileKind itself;
  };
  std::vector<Case> cases = {
      {"missing.tlx", FileKind::kMissing, FileKind::kMissing},
      {"calls.tlx", FileKind::kRegular, FileKind::kRegular},
      {"data", FileKind::kFolder, FileKind::kFolder},
      {"nodir/calls.tlx", FileKind::kMissing, FileKind::kMissing},
  };
#ifdef _WIN32
  // NUL names a device on Windows, so it is neither a regular file nor a folder.
  cases.push_back({"NUL", FileKind::kOther, FileKind::kOther});
#else
  // Made with the POSIX call because std::filesystem can recognise a FIFO but has no function to
  // create one.
  ASSERT_EQ(::mkfifo(file("pipe.tlx").c_str(), 0600), 0);
  // A relative target is resolved from the folder that holds the link, so this one reaches the
  // calls.tlx written above and the next one reaches nothing.
  fs::create_symlink("calls.tlx", file("link.tlx"));
  fs::create_symlink("nowhere.tlx", file("dangling.tlx"));
  cases.push_back({"pipe.tlx", FileKind::kFifo, FileKind::kFifo});
  cases.push_back({"link.tlx", FileKind::kRegular, FileKind::kLink});
  cases.push_back({"dangling.tlx", FileKind::kMissing, FileKind::kLink});
  cases.push_back({"/dev/null", FileKind::kOther, FileKind::kOther});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(host.status(c.path, Links::kFollow).kind, c.followed);
    EXPECT_EQ(host.status(c.path, Links::kNoFollow).kind, c.itself);
  }
}

TEST_F(HostTest, AFileIsKnownByItsIdentityFromAPathOrAHandle) {
  writeBytes(file("calls.tlx"), "abc");
  // Same bytes and same size as calls.tlx, so only the identity can tell the two files apart.
  writeBytes(file("doors.tlx"), "abc");
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const FileStatus byPath = host.status("calls.tlx", Links::kFollow);
  EXPECT_EQ(byPath.size, 3u);
  // The minute of slack covers rounding to whole seconds and small clock differences. A time
  // counted in another unit or from another epoch would miss by far more.
  EXPECT_LE(std::abs(byPath.modified - now), 60) << byPath.modified << " against " << now;
  {
    // This local hides the fixture's file() until the block ends. The block also lets the handle
    // go before the rename below, which Windows can refuse for a file that is still open.
    const FileHandle file = openOrFail("calls.tlx", OpenKind::kRead);
    const FileStatus byHandle = host.status(file);
    EXPECT_EQ(byHandle.kind, FileKind::kRegular);
    EXPECT_EQ(byHandle.identity, byPath.identity);
    EXPECT_EQ(byHandle.size, 3u);
  }
  EXPECT_NE(host.status("doors.tlx", Links::kFollow).identity, byPath.identity);
  // A rename moves the name, not the file.
  std::error_code error;
  ASSERT_TRUE(host.rename("calls.tlx", "calls.tl1", error)) << error.message();
  EXPECT_EQ(host.status("calls.tl1", Links::kFollow).identity, byPath.identity);
}

TEST_F(HostTest, ANewFileIsCreatedOnlyWhereNothingStands) {
  std::error_code error;
  {
    // The handle is gone before the second attempt, so that attempt is refused because the file
    // exists and not because it is open.
    FileHandle created = host.open("topcall.txt.new", OpenKind::kCreateNew, Blocking::kMayWait, error);
    ASSERT_TRUE(created) << error.message();
  }
  FileHandle again = host.open("topcall.txt.new", OpenKind::kCreateNew, Blocking::kMayWait, error);
  EXPECT_FALSE(again);
  EXPECT_EQ(host.dosError(error, true), kAccessDenied);
#ifndef _WIN32
  // Not through a link either, even one that points nowhere yet.
  fs::create_symlink(file("victim.txt"), file("planted.new"));
  // Emptied so that the code checked next comes from this open and not from the refused one before
  // it.
  error.clear();
  EXPECT_FALSE(host.open("planted.new", OpenKind::kCreateNew, Blocking::kMayWait, error));
  EXPECT_EQ(host.dosError(error, true), kAccessDenied);
  // The link's target must still be missing: an open that followed the link would have created it.
  EXPECT_FALSE(fs::exists(file("victim.txt")));
#endif
}

TEST_F(HostTest, NamesInAFolderAreListedRenamedAndRemoved) {
  fs::create_directory(file("data"));
  writeBytes(file("data/calls.tl1"), "new");
  writeBytes(file("data/calls.tlx"), "old");
  std::vector<std::string> names;
  std::error_code error;
  ASSERT_TRUE(host.listFolder("data", names, error)) << error.message();
  // The order of a folder's entries is up to the file system. The exact comparison also shows that
  // "." and ".." are not listed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"calls.tl1", "calls.tlx"}));

  // The target already exists, so this checks that a rename replaces it: calls.tlx held "old" and
  // holds "new" afterwards.
  ASSERT_TRUE(host.rename("data/calls.tl1", "data/calls.tlx", error)) << error.message();
  EXPECT_EQ(readBytes(file("data/calls.tlx")), "new");
  EXPECT_TRUE(host.syncFolder("data", error)) << error.message();
  ASSERT_TRUE(host.remove("data/calls.tlx", error)) << error.message();
  // The vector still holds the two names from the first listing, so finding it empty shows that a
  // listing replaces the contents instead of adding to them.
  ASSERT_TRUE(host.listFolder("data", names, error));
  EXPECT_TRUE(names.empty());

  EXPECT_FALSE(host.remove("data/calls.tlx", error));
  EXPECT_EQ(host.dosError(error, true), kFileNotFound);
  // A folder is not removed as a file is.
  EXPECT_FALSE(host.remove("data", error));
  EXPECT_TRUE(fs::is_directory(file("data")));
  EXPECT_FALSE(host.listFolder("nodir", names, error));
}

TEST_F(HostTest, PathsSplitAndJoinByTheHostsOwnRules) {
  const PathRules rules = host.pathRules();
  // Only the separator that pathBeside adds is the host's own. Slashes already in the path stay,
  // so on Windows the result is "bbs/data\calls.tl1".
  const std::string sep(1, rules.joiner);
  // A bare name lies in ".", not in an empty folder name, which gives callers a folder they can
  // sync or list.
  EXPECT_EQ(host.splitPath("calls.tlx").folder, ".");
  EXPECT_EQ(host.splitPath("calls.tlx").name, "calls.tlx");
  EXPECT_EQ(host.splitPath("bbs/data/calls.tlx").folder, "bbs/data");
  EXPECT_EQ(host.splitPath("bbs/data/calls.tlx").name, "calls.tlx");
  EXPECT_EQ(host.splitPath("/calls.tlx").folder, "/");
  EXPECT_EQ(host.pathBeside("bbs/data/calls.tlx", "calls.tl1"), "bbs/data" + sep + "calls.tl1");
  EXPECT_EQ(host.pathBeside("calls.tlx", "calls.tl1"), "." + sep + "calls.tl1");
  // The root already ends in a separator, so no second one is put in: the result is "/calls.tl1"
  // and not "//calls.tl1".
  EXPECT_EQ(host.pathBeside("/calls.tlx", "calls.tl1"), "/calls.tl1");
#ifdef _WIN32
  EXPECT_TRUE(rules.namesIgnoreCase);
  EXPECT_EQ(host.splitPath("C:\\BBS\\CALLS.TLX").folder, "C:\\BBS");
  EXPECT_EQ(host.splitPath("C:CALLS.TLX").name, "CALLS.TLX");
  // A temporary lies beside its file, on its drive: a rename cannot cross
  // from the current folder of another drive.
  const struct {
    const char* path;
    const char* folder;
    const char* beside;
  } drives[] = {
      {"C:CALLS.TLX", "C:", "C:CALLS.TMP"},
      {"C:\\CALLS.TLX", "C:\\", "C:\\CALLS.TMP"},
      {"C:\\BBS\\CALLS.TLX", "C:\\BBS", "C:\\BBS\\CALLS.TMP"},
      {"CALLS.TLX", ".", ".\\CALLS.TMP"},
  };
  // "C:" without a backslash means the current folder of that drive. Joining with a separator
  // would turn "C:CALLS.TMP" into "C:\CALLS.TMP", a file in the drive's root, so nothing may be
  // added after the colon.
  for (const auto& d : drives) {
    EXPECT_EQ(host.splitPath(d.path).folder, d.folder) << d.path;
    EXPECT_EQ(host.pathBeside(d.path, "CALLS.TMP"), d.beside) << d.path;
  }
#else
  EXPECT_FALSE(rules.namesIgnoreCase);
  EXPECT_EQ(host.splitPath("bbs\\calls.tlx").name, "bbs\\calls.tlx");  // a name like any other here
#endif
}

// --- open files ---------------------------------------------------------------

TEST_F(HostTest, ReadsWritesAndCutsAnOpenFile) {
  std::error_code error;
  {
    const FileHandle out = openOrFail("calls.tlx", OpenKind::kCreate);
    ASSERT_TRUE(host.write(out, "hello world", error)) << error.message();
    ASSERT_TRUE(host.sync(out, error)) << error.message();
  }
  {
    const FileHandle in = openOrFail("calls.tlx", OpenKind::kRead);
    char bytes[16];
    ASSERT_EQ(host.read(in, bytes, 5, error), 5u);
    EXPECT_EQ(std::string(bytes, 5), "hello");
    // A read at a place leaves the place of the next read as it was.
    ASSERT_EQ(host.readAt(in, bytes, sizeof bytes, 6, error), 5u);
    EXPECT_EQ(std::string(bytes, 5), "world");
    // Of the 11 bytes the first read took 5, so 6 are left although 16 were asked for. A short
    // count is a success, not an error.
    ASSERT_EQ(host.read(in, bytes, sizeof bytes, error), 6u);
    EXPECT_EQ(std::string(bytes, 6), " world");
    // Zero bytes mean the end of the file only together with an empty error, hence the check that
    // follows.
    EXPECT_EQ(host.read(in, bytes, sizeof bytes, error), 0u);
    EXPECT_FALSE(error);
  }
  {
    // After a cut an append goes on at the new end, whatever was read.
    FileHandle appended = openOrFail("calls.tlx", OpenKind::kAppend);
    char bytes[4];
    ASSERT_EQ(host.readAt(appended, bytes, sizeof bytes, 0, error), 4u);
    // The cut leaves "hello", so the "!" must land at offset 5 and make the size 6. A write at the
    // old end, offset 11, would leave a gap of zero bytes.
    ASSERT_TRUE(host.truncate(appended, 5, error)) << error.message();
    ASSERT_TRUE(host.write(appended, "!", error)) << error.message();
    EXPECT_EQ(host.status(appended).size, 6u);
    // An explicit close can report its error. The handle is empty afterwards, so its destructor
    // has nothing left to close.
    EXPECT_TRUE(appended.close(error)) << error.message();
    EXPECT_FALSE(appended);
  }
  EXPECT_EQ(readBytes(file("calls.tlx")), "hello!");
  {
    // An update never creates.
    EXPECT_FALSE(host.open("missing.tlx", OpenKind::kUpdate, Blocking::kMayWait, error));
    EXPECT_EQ(host.dosError(error, true), kFileNotFound);
    EXPECT_FALSE(fs::exists(file("missing.tlx")));
  }
}

TEST_F(HostTest, LocksExcludeEachOtherAsTheirKindsSay) {
  const struct {
    LockKind held;
    LockKind asked;
    LockResult result;
  } cases[] = {
      {LockKind::kExclusive, LockKind::kExclusive, LockResult::kBusy},
      {LockKind::kExclusive, LockKind::kShared, LockResult::kBusy},
      {LockKind::kShared, LockKind::kExclusive, LockResult::kBusy},
      {LockKind::kShared, LockKind::kShared, LockResult::kLocked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held) * 2 + static_cast<int>(c.asked));
    std::error_code error;
    FileHandle first = openOrFail("tallix.lck", OpenKind::kLock);
    // The file is opened a second time so that one process can stand for two runs. This needs
    // locks that belong to the open file: one owned by the whole process, as with classic POSIX
    // record locks, would never be busy here.
    FileHandle second = openOrFail("tallix.lck", OpenKind::kLock);
    ASSERT_EQ(host.tryLock(first, c.held, error), LockResult::kLocked) << error.message();
    EXPECT_EQ(host.tryLock(second, c.asked, error), c.result) << error.message();
    // Closing the file lets its lock go.
    first = FileHandle();
    // In the shared and shared case the second handle already holds its lock, so this also checks
    // that asking again for the same kind succeeds.
    EXPECT_EQ(host.tryLock(second, c.asked, error), LockResult::kLocked) << error.message();
  }
}

TEST_F(HostTest, ALockIsWaitedForWithinItsTime) {
  using Clock = std::chrono::steady_clock;
  std::error_code error;
  FileHandle holder = openOrFail("tallix.lck", OpenKind::kLock);
  const FileHandle waiter = openOrFail("tallix.lck", OpenKind::kLock);
  ASSERT_EQ(host.tryLock(holder, LockKind::kExclusive, error), LockResult::kLocked);

  // Not taken again for the second wait, so the limit of 10 seconds at the end covers both waits,
  // which need about 200 milliseconds together.
  const Clock::time_point start = Clock::now();
  // Running out of time is reported as kBusy, and not before the 100 milliseconds are over.
  EXPECT_EQ(host.lock(waiter, LockKind::kExclusive, std::chrono::milliseconds(100), error), LockResult::kBusy);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));

  // Let go meanwhile: the waiter has it well before its time is up.
  std::thread release([&holder] {
    // Gives the main thread time to start waiting. Should the lock be let go first, the wait
    // succeeds at once and the checks still hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder = FileHandle();
  });
  // EXPECT and not ASSERT, because returning before the join would destroy a running thread and
  // end the whole program. The limit of 20 seconds lies above the 10 checked below, so a waiter
  // that sleeps through its full time fails.
  EXPECT_EQ(host.lock(waiter, LockKind::kExclusive, std::chrono::seconds(20), error), LockResult::kLocked)
      << error.message();
  release.join();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

#ifndef _WIN32
// POSIX only: a FIFO. Opened aside, so that an open that waits fails the
// test instead of hanging it.
TEST_F(HostTest, AFifoIsOpenedWithoutWaitingForItsOtherEnd) {
  ASSERT_EQ(::mkfifo(file("topcall.ans").c_str(), 0600), 0);
  auto opening = std::async(std::launch::async, [this] {
    std::error_code readError, writeError;
    // The handle is a temporary that is gone at the end of this statement. Kept open, it would be
    // the reader that the write open below must not find.
    const bool reads = static_cast<bool>(host.open("topcall.ans", OpenKind::kRead, Blocking::kNever, readError));
    const bool writes = static_cast<bool>(host.open("topcall.ans", OpenKind::kCreate, Blocking::kNever, writeError));
    return std::pair{reads, writes};
  });
  ASSERT_EQ(opening.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "an open waited for the other end of a FIFO";
  const auto [reads, writes] = opening.get();
  EXPECT_TRUE(reads);    // a reader needs no writer to open
  EXPECT_FALSE(writes);  // a writer without a reader fails at once
}
#endif

// --- the process ----------------------------------------------------------------

TEST_F(HostTest, AnswersForTheProcess) {
  {
    // The null pointer stands for a variable that is not set, which the host has to answer with no
    // value and not with an empty string.
    test::ScopedVariable set("TALLIX_HOST_TEST", "COM1"), unset("TALLIX_HOST_UNSET", nullptr);
    EXPECT_EQ(host.environment("TALLIX_HOST_TEST"), std::optional<std::string>("COM1"));
    EXPECT_EQ(host.environment("TALLIX_HOST_UNSET"), std::nullopt);
  }
  EXPECT_GT(host.processId(), 0);
  EXPECT_EQ(host.processId(), host.processId());

  // Both start as zeros, so a call that filled nothing would leave them equal and be caught.
  // Sixteen random bytes agree by chance once in 2 to the power of 128.
  char first[16] = {}, second[16] = {};
  host.randomBytes(first, sizeof first);
  host.randomBytes(second, sizeof second);
  EXPECT_NE(std::memcmp(first, second, sizeof first), 0);

  EXPECT_EQ(host.currentFolder(), fs::current_path().string());
  // This test makes no data folder, so the ".." has to be resolved in the text of the path and not
  // by looking on the disk.
  EXPECT_EQ(host.absolutePath("data/../calls.tlx"), (fs::current_path() / "calls.tlx").lexically_normal().string());

  const auto start = std::chrono::steady_clock::now();
  host.pause(std::chrono::milliseconds(30));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

  const HostDate today = host.today();
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // std::tm counts years from 1900 and months from 0, while HostDate holds plain calendar numbers:
  // 93 and 0 there are 1993 and 1 here.
  EXPECT_EQ(today.year, local->tm_year + 1900);
  EXPECT_EQ(today.month, local->tm_mon + 1);

#ifdef _WIN32
  const bool hasSignals = false;
#else
  const bool hasSignals = true;
#endif
  // The result tells whether the host has such a signal at all. Windows has neither, so there the
  // call must answer false.
  EXPECT_EQ(host.ignoreSignal(HostSignal::kBrokenPipe), hasSignals);
  EXPECT_EQ(host.ignoreSignal(HostSignal::kFileSizeLimit), hasSignals);
}

TEST_F(HostTest, ErrorsHaveTheirDosNumbersAndWords) {
  const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
  EXPECT_EQ(host.dosError(missing, false), kFileNotFound);
  EXPECT_EQ(host.errorWords(missing), std::strerror(ENOENT));
  EXPECT_EQ(host.dosError(std::make_error_code(std::errc::no_space_on_device), true), kDiskWriteError);
  // An I/O error does not say which way the data went. With false it becomes a read error, while
  // the failed sync in the replacement test ends as kDiskWriteError.
  EXPECT_EQ(host.dosError(std::make_error_code(std::errc::io_error), false), kDiskReadError);
  // The error of a real open is the host's own, in its own words.
  std::error_code error;
  // The codes built above are in the generic category, while a real open may give one in the
  // system's category with other numbers, so the translation is checked for that source as well.
  EXPECT_FALSE(host.open("missing.tlx", OpenKind::kRead, Blocking::kMayWait, error));
  EXPECT_EQ(host.dosError(error, false), kFileNotFound);
  EXPECT_EQ(host.errorWords(error), test::missingFileReason());
}

}  // namespace
}  // namespace tallix
