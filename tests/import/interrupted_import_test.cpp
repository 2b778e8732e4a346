// Imports that died at a chosen moment, as a kill -9 or a power cut would
// stop them, and what every later run then makes of their journal: the
// board moved meanwhile, the journal brought over to another board, cut or
// edited, and the readers that run before the next import.
//
// The import runs in a child process through a host that ends the process
// (with _exit, leaving every file as it stands, as a kill does) at the
// chosen call: before the first write of calls.tlx, when the other files
// have their records and the journal says the import is unfinished; or
// before the last-line file is replaced, when the journal says it is
// committed. Each later run is the built program.
//
// The board is the bundled example's: the 2.55 log imported first, then the
// 3.55 log's import dies.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "import/log_import.h"
#include "platform/host.h"
#include "platform/run_error.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using test::readBytes;
using test::writeBytes;

const std::chrono::milliseconds kLimit(60000);
constexpr int kDied = 137;  // the status of a killed program, as a shell gives it

enum class DeathAt { kUnfinished, kCommitted };

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Ends the process at the chosen call; every other call goes to the real
// host.
class DyingHost : public HostWrapper {
 public:
  explicit DyingHost(DeathAt at) : HostWrapper(realHost()), at_(at) {}
  FileHandle open(const std::string& path, OpenKind kind, Blocking blocking, std::error_code& error) override {
    FileHandle file = HostWrapper::open(path, kind, blocking, error);
    if (file) paths_[file.native()] = path;
    return file;
  }
  bool write(const FileHandle& file, std::string_view data, std::error_code& error) override {
    if (at_ == DeathAt::kUnfinished && endsWith(paths_[file.native()], "calls.tlx")) ::_exit(kDied);
    return HostWrapper::write(file, data, error);
  }
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override {
    if (at_ == DeathAt::kCommitted && endsWith(to, "lastline.355")) ::_exit(kDied);
    return HostWrapper::rename(from, to, error);
  }

 private:
  DeathAt at_;
  std::map<FileHandle::Native, std::string> paths_;
};

class InterruptedImportTest : public test::ScratchDirTest {
 protected:
  // The example board with the 2.55 log imported, in `at`.
  static void makeBoard(const fs::path& at) {
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    fs::create_directories(at / "data");
    fs::create_directories(at / "display");
    for (const char* name : {"tallix.cfg", "bbs255.cfg", "activity.355", "activity.255"})
      fs::copy_file(examples / name, at / name);
    fs::copy_file(examples / "data/display.clr", at / "data/display.clr");
    // callview's drop files: a caller of both logs, on the local console.
    writeBytes(at / "USERINFO.DAT", test::crlf({"JANE SMITHERS"}));
    writeBytes(at / "DOOR.SYS", test::crlf({"COM0:"}));
    const test::ProgramResult result = test::runProgramWithin(TALLIX_PROGRAM, {"bbs255.cfg", "-r-255"}, at, kLimit);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
  }

  // The 3.55 import in `board`, ended at `at`.
  static void dieImporting(const fs::path& board, DeathAt at) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (::chdir(board.c_str()) != 0) ::_exit(1);
      DyingHost host(at);
      ScopedHost scope(host);
      test::ConsoleCapture quiet;
      runGuarded([] { runLogImport("tallix.cfg", ""); });
      ::_exit(0);  // the chosen moment never came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kDied) << "the import did not die where it should";
    ASSERT_TRUE(fs::exists(board / "data/tallix.jnl"));
  }

  void SetUp() override {
    ScratchDirTest::SetUp();
    makeBoard(file("before"));
    // Made anew, not copied: a board of its own, with an id of its own.
    makeBoard(file("clean"));
    const test::ProgramResult result = test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, file("clean"), kLimit);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
  }

  // A board's files that an import makes: the database and the last-line
  // file.
  static Files database(const fs::path& board) {
    Files files;
    for (const char* name : {"data/calls.tlx", "data/messages.tlx", "data/download.tlx", "data/upload.tlx",
                             "data/doors.tlx", "lastline.355", "lastline.255"})
      files[name] = readBytes(board / name);
    return files;
  }
  // Every file of a board but its lock, which is the programs' own.
  static Files boardFiles(const fs::path& board) {
    Files files = test::filesUnder(board);
    files.erase("data/tallix.lck");
    return files;
  }

  // What the readers show of each board: the top callers display, dlsort's
  // listings and callview's page, all run side by side (they share the
  // database, and callview's pause is waited out once); and what each said
  // on standard error.
  struct Shown {
    std::string topCallers, byFileName, byCaller, door, history;  // history: tallix-view --json
    std::vector<std::string> errors;
  };
  static std::vector<Shown> readersOf(const std::vector<fs::path>& boards) {
    struct Reader {
      const char* program;
      std::vector<std::string> arguments;
      const char* folder;
    };
    const Reader readers[] = {{TALLIX_PROGRAM, {"-tc"}, "."},
                              {DLSORT_PROGRAM, {}, "data"},
                              {CALLVIEW_PROGRAM, {}, "."},
                              {TALLIX_VIEW_PROGRAM, {"--json", "--config", "tallix.cfg"}, "."}};
    std::vector<int> pids;
    const auto output = [](const fs::path& board, std::size_t reader, const char* kind) {
      return board.parent_path() / (board.filename().string() + "." + std::to_string(reader) + kind);
    };
    for (const fs::path& board : boards) {
      for (std::size_t r = 0; r < std::size(readers); ++r) {
        const int err = ::open(output(board, r, ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int out = ::open(output(board, r, ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pids.push_back(test::startProgram(readers[r].program, readers[r].arguments, board / readers[r].folder, out, err));
        ::close(err);
        ::close(out);
      }
    }
    for (int pid : pids) EXPECT_EQ(test::waitProgram(pid, kLimit).exitStatus, 0);
    std::vector<Shown> shown;
    for (const fs::path& board : boards) {
      Shown one;
      for (std::size_t r = 0; r < std::size(readers); ++r) one.errors.push_back(readBytes(output(board, r, ".err")));
      one.topCallers = readBytes(board / "display/topcall.txt");
      one.byFileName = readBytes(board / "data/filename.txt");
      one.byCaller = readBytes(board / "data/caller.txt");
      one.door = readBytes(output(board, 2, ".out"));
      one.history = readBytes(output(board, 3, ".out"));
      shown.push_back(one);
    }
    return shown;
  }
  static void expectSameShown(const Shown& actual, const Shown& expected) {
    EXPECT_EQ(actual.topCallers, expected.topCallers);
    EXPECT_EQ(actual.byFileName, expected.byFileName);
    EXPECT_EQ(actual.byCaller, expected.byCaller);
    EXPECT_EQ(actual.door, expected.door);
    EXPECT_EQ(actual.history, expected.history);
  }
};

// The board moved (mv P1 P2) after the crash: the next import there makes
// what one clean import makes, whichever way the import died, and says what
// it did about it.
TEST_F(InterruptedImportTest, AMovedBoardEndsAsOneCleanImport) {
  const struct {
    DeathAt at;
    const char* said;
  } cases[] = {
      {DeathAt::kUnfinished, "tallix: an interrupted import was rolled back: data\\download.tlx cut back from"},
      {DeathAt::kCommitted, "tallix: data\\tallix.jnl: the import of the log activity.355 was complete but had "
                            "not stored its stamp: 26/12/1223:45 put into lastline.355\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at == DeathAt::kUnfinished ? "unfinished" : "committed");
    fs::remove_all(file("P1"));
    fs::remove_all(file("P2"));
    fs::copy(file("before"), file("P1"), fs::copy_options::recursive);
    dieImporting(file("P1"), c.at);
    fs::rename(file("P1"), file("P2"));
    const test::ProgramResult result = test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, file("P2"), kLimit);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err.rfind(c.said, 0), 0u) << result.err;
    EXPECT_EQ(test::treeDifference(database(file("clean")), database(file("P2"))), "");
    EXPECT_FALSE(fs::exists(file("P2/data/tallix.jnl")));
  }
}

// An import of a log imported before dies after its commit; the sysop then
// runs the import from another folder, with the board's paths in its
// configuration. The log is named otherwise there, and there is no
// last-line file: the committed stamp is not put into a new one (which the
// import would then run on from, while the board's own still held the old
// stamp), the import is refused as one from the wrong folder, and the
// import from the board's folder ends it.
TEST_F(InterruptedImportTest, ACommittedStampWaitsForTheFolderOfItsLastLineFile) {
  const fs::path board = file("before");
  ASSERT_EQ(test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, board, kLimit).exitStatus, 0);
  const std::string oldStamp = readBytes(board / "lastline.355");
  std::string log = readBytes(board / "activity.355");
  log += test::crlf({"10:00 Late Caller [10] at 2400 bps on 12/24/26",
                     "10:05 Time Logged: 5 with caller logging off NORMALLY", "----------"});
  writeBytes(board / "activity.355", log);
  dieImporting(board, DeathAt::kCommitted);
  const Files afterTheCommit = database(board);
  const std::string journal = readBytes(board / "data/tallix.jnl");

  // The board's own configuration, its data and its log named from the
  // other folder.
  std::string configuration = readBytes(board / "tallix.cfg");
  const std::size_t secondLineEnd = configuration.find("\r\n", configuration.find("\r\n") + 2);
  configuration.replace(0, secondLineEnd, "../before/data/\r\n../before/activity.355");
  fs::create_directory(file("elsewhere"));
  writeBytes(file("elsewhere/tallix.cfg"), configuration);
  const test::ProgramResult elsewhere = test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, file("elsewhere"), kLimit);
  EXPECT_EQ(elsewhere.exitStatus, kAccessDenied) << elsewhere.err;
  EXPECT_NE(elsewhere.err.find("in its lastline.355, and this import reads ../before/activity.355 into "
                               "lastline.355; left for the next import of that log"),
            std::string::npos)
      << elsewhere.err;
  EXPECT_NE(elsewhere.err.find("no lastline.355 in"), std::string::npos) << elsewhere.err;
  EXPECT_FALSE(fs::exists(file("elsewhere/lastline.355")));
  EXPECT_EQ(test::treeDifference(afterTheCommit, database(board)), "");
  EXPECT_EQ(readBytes(board / "data/tallix.jnl"), journal);

  const test::ProgramResult home = test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, board, kLimit);
  EXPECT_EQ(home.exitStatus, 0) << home.err;
  EXPECT_NE(readBytes(board / "lastline.355"), oldStamp);
  EXPECT_EQ(readBytes(board / "lastline.355"), test::crlf({"26/12/2410:00"}));
  EXPECT_FALSE(fs::exists(board / "data/tallix.jnl"));
  const Files done = database(board);
  EXPECT_EQ(test::treeDifference(afterTheCommit, done).find("lastline.355"), 0u)
      << "only the stamp changes: " << test::treeDifference(afterTheCommit, done);
}

// Readers between the crash and the next import count no half import: with
// an unfinished journal they show the board as it was before that import;
// with a committed one, as the clean import left it. Each says so in one
// line on standard error, and writes its output byte for byte as ever.
TEST_F(InterruptedImportTest, ReadersAfterACrashCountNoHalfImport) {
  const struct {
    DeathAt at;
    const char* board;
    const char* said;
  } cases[] = {
      {DeathAt::kUnfinished, "unfinished",
       "data\\tallix.jnl: an import is unfinished; reading the database as it stood before it\n"},
      {DeathAt::kCommitted, "committed",
       "data\\tallix.jnl: an import was complete but has not stored its stamp yet; reading the database whole\n"},
  };
  std::vector<Files> untouched;
  for (const auto& c : cases) {
    fs::copy(file("before"), file(c.board), fs::copy_options::recursive);
    dieImporting(file(c.board), c.at);
    untouched.push_back(boardFiles(file(c.board)));
  }
  const std::vector<Shown> shown = readersOf({file("before"), file("clean"), file("unfinished"), file("committed")});
  ASSERT_NE(shown[0].topCallers, shown[1].topCallers);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.board);
    const Shown& crashed = shown[2 + i];
    expectSameShown(crashed, shown[i]);
    // tallix, callview and tallix-view look in data\, dlsort in its own folder.
    EXPECT_EQ(crashed.errors[0], std::string("tallix: ") + c.said);
    EXPECT_EQ(crashed.errors[1], std::string("dlsort: ") + std::string(c.said).substr(std::string("data\\").size()));
    // callview's progress lines go to the local screen as well.
    EXPECT_NE(crashed.errors[2].find(std::string("\ncallview: ") + c.said), std::string::npos) << crashed.errors[2];
    EXPECT_EQ(crashed.errors[3], std::string("tallix-view: ") + c.said);
    // Readers change nothing: the journal waits for the next import.
    Files after = boardFiles(file(c.board));
    Files before = untouched[i];
    for (const char* written : {"display/topcall.txt", "data/filename.txt", "data/caller.txt"}) {
      after.erase(written);
      before.erase(written);
    }
    EXPECT_EQ(test::treeDifference(before, after), "");
  }
}

// The journal of a crashed board brought to a finished one (copied along
// with a backup): the import there refuses it and cuts nothing, and a
// reader reads that board whole.
TEST_F(InterruptedImportTest, AJournalOfAnotherBoardIsRefused) {
  fs::copy(file("before"), file("crashed"), fs::copy_options::recursive);
  dieImporting(file("crashed"), DeathAt::kUnfinished);
  fs::copy(file("clean"), file("finished"), fs::copy_options::recursive);
  fs::copy_file(file("crashed/data/tallix.jnl"), file("finished/data/tallix.jnl"));
  const Files before = boardFiles(file("finished"));
  for (const char* job : {"-r", "-o"}) {
    const test::ProgramResult result = test::runProgramWithin(TALLIX_PROGRAM, {job}, file("finished"), kLimit);
    EXPECT_EQ(result.exitStatus, 100) << result.err;
    EXPECT_EQ(result.err.rfind("tallix: cannot use the import journal data\\tallix.jnl: it is the journal of "
                               "another board (its id ",
                               0),
              0u)
        << result.err;
    EXPECT_EQ(test::treeDifference(before, boardFiles(file("finished"))), "") << job;
  }
  const std::vector<Shown> shown = readersOf({file("clean"), file("finished")});
  expectSameShown(shown[1], shown[0]);
  EXPECT_EQ(shown[1].errors[0].rfind("tallix: reading the database whole, as the journal is refused: cannot use "
                                     "the import journal data\\tallix.jnl: it is the journal of another board",
                                     0),
            0u)
      << shown[1].errors[0];
}

// A journal cut or edited after the crash, or a database file changed since:
// refused, and nothing is cut.
TEST_F(InterruptedImportTest, ACutOrEditedJournalIsRefusedAndNothingIsCut) {
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const auto valueOf = [](const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\r\n" + key + " ") + 3 + key.size();
    return text.substr(at, text.find("\r\n", at) - at);
  };
  const struct {
    const char* name;
    DeathAt at;
    std::function<void(const fs::path& data)> change;
    const char* reason;
  } cases[] = {
      {"cut inside its last number", DeathAt::kUnfinished,
       [](const fs::path& data) {
         const std::string text = readBytes(data / "tallix.jnl");
         writeBytes(data / "tallix.jnl", text.substr(0, text.find("length messages.tlx ") + 21));
       },
       "it has no end mark or its checksum does not match"},
      {"all lengths zero", DeathAt::kUnfinished,
       [&](const fs::path& data) {
         std::string text = readBytes(data / "tallix.jnl");
         for (const char* name : {"download.tlx", "upload.tlx", "doors.tlx", "calls.tlx", "messages.tlx"}) {
           const std::string key = std::string("length ") + name;
           text = replaced(text, key + " " + valueOf(text, key), key + " 0");
         }
         writeBytes(data / "tallix.jnl", text);
       },
       "its checksum does not match"},
      {"a wrong stamp", DeathAt::kCommitted,
       [&](const fs::path& data) {
         const std::string text = readBytes(data / "tallix.jnl");
         writeBytes(data / "tallix.jnl", replaced(text, "stamp 26/12/1223:45", "stamp 99/12/3123:59"));
       },
       "its checksum does not match"},
      {"an empty stamp", DeathAt::kCommitted,
       [&](const fs::path& data) {
         const std::string text = readBytes(data / "tallix.jnl");
         writeBytes(data / "tallix.jnl", replaced(text, "stamp 26/12/1223:45", "stamp"));
       },
       "its checksum does not match"},
      {"a NUL stamp", DeathAt::kCommitted,
       [&](const fs::path& data) {
         const std::string text = readBytes(data / "tallix.jnl");
         writeBytes(data / "tallix.jnl", replaced(text, "26/12/1223:45", std::string(13, '\0')));
       },
       "its checksum does not match"},
      {"a length inside a record", DeathAt::kUnfinished,
       [](const fs::path& data) {
         // The sysop shortened the first record of download.tlx since.
         const std::string downloads = readBytes(data / "download.tlx");
         writeBytes(data / "download.tlx", downloads.substr(0, 10) + downloads.substr(13));
       },
       "end inside a line: the file was changed since"},
      {"a file shorter than recorded", DeathAt::kUnfinished,
       [](const fs::path& data) {
         const std::string calls = readBytes(data / "calls.tlx");
         writeBytes(data / "calls.tlx", calls.substr(0, calls.size() / 2));
       },
       "fewer than the"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file("crashed"));
    fs::copy(file("before"), file("crashed"), fs::copy_options::recursive);
    dieImporting(file("crashed"), c.at);
    c.change(file("crashed/data"));
    const Files before = boardFiles(file("crashed"));
    for (const char* job : {"-r", "-o"}) {
      const test::ProgramResult result = test::runProgramWithin(TALLIX_PROGRAM, {job}, file("crashed"), kLimit);
      EXPECT_EQ(result.exitStatus, 100) << job << ": " << result.err;
      EXPECT_EQ(result.err.rfind("tallix: cannot use the import journal data\\tallix.jnl: ", 0), 0u) << result.err;
      EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
      EXPECT_EQ(test::treeDifference(before, boardFiles(file("crashed"))), "") << job;
    }
  }
}

// An import of another log finds a committed import of the 3.55 log: it
// leaves it waiting, carries it through its own journal, and the next
// import of the 3.55 log then completes it.
TEST_F(InterruptedImportTest, ACommittedImportWaitsThroughTheImportOfAnotherLog) {
  fs::copy(file("before"), file("crashed"), fs::copy_options::recursive);
  dieImporting(file("crashed"), DeathAt::kCommitted);
  const std::string journal = readBytes(file("crashed/data/tallix.jnl"));
  test::ProgramResult result =
      test::runProgramWithin(TALLIX_PROGRAM, {"bbs255.cfg", "-r-255"}, file("crashed"), kLimit);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err,
            "tallix: data\\tallix.jnl: the import of the log activity.355 was complete but had not stored its stamp "
            "26/12/1223:45 in its lastline.355, and this import reads activity.255 into lastline.255; left for the "
            "next import of that log\n");
  EXPECT_EQ(readBytes(file("crashed/data/tallix.jnl")), journal);
  result = test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, file("crashed"), kLimit);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(test::treeDifference(database(file("clean")), database(file("crashed"))), "");
  EXPECT_FALSE(fs::exists(file("crashed/data/tallix.jnl")));
}

// The import of a log imported before dies after its commit, and the sysop
// (or the BBS) then trims the oldest call from the head of the log: it is
// still the same log, into the same last-line file, which holds the stamp
// the import started from. The next import stores the committed stamp and
// takes no call again.
TEST_F(InterruptedImportTest, ACommittedImportIsCompletedAfterTheHeadOfTheLogWasTrimmed) {
  const fs::path board = file("before");
  ASSERT_EQ(test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, board, kLimit).exitStatus, 0);
  std::string log = readBytes(board / "activity.355");
  log += test::crlf({"10:00 Late Caller [10] at 2400 bps on 12/24/26", "10:01 downloaded [LATE.ZIP] (area 3) via "
                     "Zmodem (CPS = 232)", "10:05 Time Logged: 5 with caller logging off NORMALLY", "----------"});
  writeBytes(board / "activity.355", log);
  dieImporting(board, DeathAt::kCommitted);
  const Files afterTheCommit = database(board);
  // The first call's block, up to and with its separator, is trimmed.
  const std::string separator = "----------\r\n";
  writeBytes(board / "activity.355", log.substr(log.find(separator, log.find(" bps on ")) + separator.size()));
  const test::ProgramResult result = test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, board, kLimit);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("imported 0 calls"), std::string::npos) << result.out;
  Files expected = afterTheCommit;
  expected["lastline.355"] = test::crlf({"26/12/2410:00"});
  EXPECT_EQ(test::treeDifference(expected, database(board)), "");
  EXPECT_FALSE(fs::exists(board / "data/tallix.jnl"));
}

// Two logs whose first calls fall in the same minute, each with its own
// last-line file. The import of activity.355 dies, before or after its
// commit; the import of the other log then takes that journal for none of
// its own: it cuts an unfinished import back as any job does, or leaves a
// committed one waiting, and imports its own calls, all of them. The next
// import of activity.355 then imports its calls once, or stores the stamp.
TEST_F(InterruptedImportTest, TwoLogsWhoseFirstCallsFallInOneMinuteKeepTheirOwnImports) {
  std::string configuration = readBytes(file("before/tallix.cfg"));
  configuration.replace(configuration.find("activity.355"), 12, "other.log");
  const std::vector<std::string> otherCalls = {"26/12/0114:02  0A00000        OTHER CALLER10        ",
                                               "26/12/0510:00  0A00000        OTHER CALLER10        "};
  for (DeathAt at : {DeathAt::kUnfinished, DeathAt::kCommitted}) {
    SCOPED_TRACE(at == DeathAt::kUnfinished ? "unfinished" : "committed");
    const fs::path board = file(at == DeathAt::kUnfinished ? "unfinished" : "committed");
    fs::copy(file("before"), board, fs::copy_options::recursive);
    writeBytes(board / "other.cfg", configuration);
    // The other log's first call, at the minute of activity.355's first.
    writeBytes(board / "other.log", test::crlf({"14:02 OTHER CALLER [10] at 2400 bps on 12/01/26", "----------"}));
    ASSERT_EQ(test::runProgramWithin(TALLIX_PROGRAM, {"other.cfg", "-r"}, board, kLimit).exitStatus, 0);
    writeBytes(board / "other.log", readBytes(board / "other.log") +
                                        test::crlf({"10:00 OTHER CALLER [10] at 2400 bps on 12/05/26", "----------"}));
    dieImporting(board, at);
    const test::ProgramResult other = test::runProgramWithin(TALLIX_PROGRAM, {"other.cfg", "-r"}, board, kLimit);
    EXPECT_EQ(other.exitStatus, 0) << other.err;
    EXPECT_NE(other.out.find("imported 1 call"), std::string::npos) << other.out;
    EXPECT_EQ(readBytes(board / "lastline.log"), test::crlf({"26/12/0510:00"}));
    const test::ProgramResult own = test::runProgramWithin(TALLIX_PROGRAM, {"-r"}, board, kLimit);
    EXPECT_EQ(own.exitStatus, 0) << own.err;
    EXPECT_FALSE(fs::exists(board / "data/tallix.jnl"));
    EXPECT_EQ(readBytes(board / "lastline.355"), readBytes(file("clean/lastline.355")));
    // Every call of both logs once: the clean board's and the other two.
    const auto sortedLines = [](const std::string& bytes) {
      std::vector<std::string> lines;
      for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
      std::sort(lines.begin(), lines.end());
      return lines;
    };
    std::string expected = readBytes(file("clean/data/calls.tlx"));
    for (const std::string& call : otherCalls) expected += call + "\r\n";
    EXPECT_EQ(sortedLines(readBytes(board / "data/calls.tlx")), sortedLines(expected));
    EXPECT_EQ(sortedLines(readBytes(board / "data/download.tlx")),
              sortedLines(readBytes(file("clean/data/download.tlx"))));
  }
}

}  // namespace
}  // namespace tallix

#endif  // _WIN32
