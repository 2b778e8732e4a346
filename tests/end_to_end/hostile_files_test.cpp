// Files planted where tallix will write or read. A symlink at the name of
// one of its temporary files (pointing to a file outside the data folder)
// must never carry tallix's output into that file: the job succeeds, the
// file pointed to keeps its bytes, and the job's real output is right. The
// jobs that replace a file outside the database's lock (the displays, the
// configuration) draw a temporary name of their own, so a link at a name
// they once used, or at one of their form, is not theirs and is left
// alone. A log or database file that is a FIFO, a device or a folder is
// refused with status 5 instead of hanging the run.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "end_to_end/example_board.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

const std::chrono::milliseconds kLimit(20000);
const std::string kImportConsole = "initializing....reading datafiles....closing....\n";
// The example's 3.55 log imported, then imported again.
const std::string kImported =
    "imported 5 calls: 5 downloads, 1 upload, 4 messages, 2 door runs; passed over 0 calls imported before; "
    "last call 12/12/26 23:45\n";
const std::string kNothingNew = "imported 0 calls; passed over 5 calls imported before; last call 12/12/26 23:45\n";
const std::vector<std::string> kDatabaseNames = {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx",
                                                 "doors.tlx"};
const std::vector<std::string> kDisplayNames = {"topcall.txt", "topfiles.txt", "topdl.txt",    "areas.txt",
                                                "timeday.txt", "doors.txt",    "security.txt", "cps.txt",
                                                "caller.txt",  "filename.txt"};
const std::vector<std::string> kEveryDisplayJob = {"-tc",   "-tf",    "-td", "-a",          "-t",
                                                   "-g--t", "-s--tc", "-d",  "-c-JOHN_DOE", "-f-DOOM.ZIP"};

fs::path golden(const std::string& name) { return test::goldenPath(name); }

// The example board in bbs/ (the working directory of every run), and a
// folder outside/ beside it for the files that planted links point to.
class HostileFilesTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories(file("outside"));
    newBoard();
  }
  void newBoard() {
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    fs::remove_all(board());
    for (const char* folder : {"bbs/data", "bbs/display"}) fs::create_directories(file(folder));
    for (const char* name : {"tallix.cfg", "activity.355"}) fs::copy_file(examples / name, board() / name);
    fs::copy_file(examples / "data/display.clr", board() / "data/display.clr");
  }
  fs::path board() const { return file("bbs"); }
  ProgramResult tallix(const std::vector<std::string>& arguments, const std::string& input = "",
                       std::chrono::milliseconds limit = kLimit) {
    return runProgramWithin(TALLIX_PROGRAM, arguments, board(), limit, input);
  }
  void copyGoldenDatabase() {
    for (const auto& name : kDatabaseNames) fs::copy_file(golden("data/" + name), board() / "data" / name);
  }

  // Whether the run that meets a planted link removes it: a job under the
  // lock clears its fixed temporary's name, a job outside it leaves alone
  // whatever is not its own.
  enum class Fate { removed, leftAlone };

  // A symlink at `name` in the board to a file outside it with known bytes,
  // or, when `dangling`, to a name outside it where nothing is.
  void plant(const std::string& name, bool dangling = false, Fate fate = Fate::removed) {
    std::string flat = name;
    for (char& c : flat)
      if (c == '/') c = '_';
    const fs::path target = file("outside") / (dangling ? "nothing-for-" + flat : flat);
    if (!dangling) writeBytes(target, "sentinel for " + name + "\r\n");
    fs::create_symlink(target, board() / name);
    planted_.push_back({name, target, dangling, fate});
  }
  // The same, at a name of the form of a run's own temporary, and changed
  // two hours ago, as a leftover of a killed run would be.
  void plantAtAnOldTemporaryName(const std::string& name, bool dangling) {
    const std::string temporary = name + ".4242-0123456789abcdef.tmp";
    plant(temporary, dangling, Fate::leftAlone);
    const timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (board() / temporary).c_str(), twoHoursAgo, AT_SYMLINK_NOFOLLOW), 0);
  }

  // Every file pointed to is as it was, no file was made where a dangling
  // link pointed, and a planted link is gone or still there as its fate
  // says: a fixed temporary is renamed over its target when done.
  void expectPlantedLinksHarmless() {
    for (const Planted& p : planted_) {
      if (p.dangling)
        EXPECT_FALSE(fs::exists(p.target)) << p.name << " was followed and created " << p.target;
      else
        EXPECT_EQ(readBytes(p.target), "sentinel for " + p.name + "\r\n") << p.name << " was followed";
      if (p.fate == Fate::removed)
        EXPECT_FALSE(fs::exists(fs::symlink_status(board() / p.name))) << p.name << " is left behind";
      else
        EXPECT_TRUE(fs::is_symlink(board() / p.name)) << p.name << " was removed";
    }
  }

 private:
  struct Planted {
    std::string name;
    fs::path target;
    bool dangling;
    Fate fate;
  };
  std::vector<Planted> planted_;
};

TEST_F(HostileFilesTest, LinksAtTheImportsTemporariesAreNotFollowed) {
  // Twice: once creating the last-line file, once replacing it. The
  // second import finds nothing new to append and may write no journal.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("import " + std::to_string(run));
    plant("lastline.355.new");
    if (run == 1) plant("data/tallix.jnl.new", true);
    const ProgramResult result = tallix({"-r"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, kImportConsole + (run == 1 ? kImported : kNothingNew));
    expectPlantedLinksHarmless();
    for (const auto& name : kDatabaseNames)
      EXPECT_EQ(readBytes(board() / "data" / name),
                withoutLinesStarting(readBytes(golden("data/" + name)), "26/12/21"))
          << name;
    EXPECT_FALSE(fs::is_symlink(board() / "lastline.355"));
    EXPECT_EQ(readBytes(board() / "lastline.355"), readBytes(golden("lastline.355")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(board() / "data/tallix.jnl")));
  }
}

TEST_F(HostileFilesTest, LinksAtTheReorganizeTemporariesAreNotFollowed) {
  // Each file gets an old record first and its last record twice.
  const std::string old = "19/12/3123:00 10N00000           Old Timer10        ";
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < kDatabaseNames.size(); ++i) {
    const std::string& name = kDatabaseNames[i];
    const std::string kept = readBytes(golden("data/" + name));
    const std::size_t lineEnd = kept.rfind("\r\n", kept.size() - 3);
    const std::string last = kept.substr(lineEnd == std::string::npos ? 0 : lineEnd + 2);
    writeBytes(board() / "data" / name, crlf({old}) + kept + last);
    expected.push_back(kept);
    plant("data/" + name.substr(0, name.size() - 4) + ".tl1", i % 2 == 1);
  }
  // The cut-off is 20/12/31, between the old record and the example's.
  const ProgramResult result = tallix({"-o-12/31/20"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "clearing old and duplicate records...\n"
            "kept 7 of 9 calls, 5 of 7 messages, 7 of 9 downloads, 2 of 4 uploads, 3 of 5 door runs\n");
  expectPlantedLinksHarmless();
  for (std::size_t i = 0; i < kDatabaseNames.size(); ++i)
    EXPECT_EQ(readBytes(board() / "data" / kDatabaseNames[i]), expected[i]) << kDatabaseNames[i];
}

// The lines of `bytes`, each ended by CR LF.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

TEST_F(HostileFilesTest, LinkAtTheEditorsTemporaryIsNotFollowed) {
  // Written back with Enter everywhere, the data path gains its "\" and
  // the minimum percentage loses its blank: the example's own lines.
  const std::vector<std::string> example = linesOf(readBytes(board() / "tallix.cfg"));
  ASSERT_EQ(example.size(), 32u);
  ASSERT_EQ(example[0], "data\\");
  ASSERT_EQ(example[21], "50");
  std::vector<std::string> byHand = example;
  byHand[0] = "data";
  byHand[21] = " 50";
  writeBytes(board() / "tallix.cfg", crlf(byHand));
  plant("tallix.cfg.tmp", false, Fate::leftAlone);
  plantAtAnOldTemporaryName("tallix.cfg", false);
  const ProgramResult result = tallix({"-cfg"}, std::string(33, '\n'));
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  expectPlantedLinksHarmless();
  EXPECT_FALSE(fs::is_symlink(board() / "tallix.cfg"));
  EXPECT_EQ(readBytes(board() / "tallix.cfg"), crlf(example));
}

TEST_F(HostileFilesTest, LinksAtTheDisplayTemporariesAreNotFollowed) {
  copyGoldenDatabase();
  for (std::size_t i = 0; i < kDisplayNames.size(); ++i) {
    plant("display/" + kDisplayNames[i] + ".new", i % 3 == 2, Fate::leftAlone);
    plantAtAnOldTemporaryName("display/" + kDisplayNames[i], i % 3 == 1);
  }
  // Half the displays exist already and are replaced, half are new.
  for (std::size_t i = 0; i < kDisplayNames.size(); i += 2)
    writeBytes(board() / "display" / kDisplayNames[i], "yesterday's display\r\n");
  std::vector<std::string> arguments = {"tallix.cfg"};
  arguments.insert(arguments.end(), kEveryDisplayJob.begin(), kEveryDisplayJob.end());
  const ProgramResult result = tallix(arguments);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  expectPlantedLinksHarmless();
  for (const auto& name : kDisplayNames) {
    EXPECT_FALSE(fs::is_symlink(board() / "display" / name)) << name;
    EXPECT_EQ(readBytes(board() / "display" / name), readBytes(golden("display/" + name))) << name;
  }
  // Nothing else is left: every temporary became its display.
  EXPECT_EQ(std::distance(fs::directory_iterator(board() / "display"), fs::directory_iterator()),
            static_cast<long>(kDisplayNames.size() * 3));
}

// What is planted where the log or a database file should be.
enum class NotAFile { fifo, device, folder };

struct NotAFileCase {
  const char* description;
  std::vector<std::string> arguments;
  std::string name;  // in the board
  NotAFile planted;
};

TEST_F(HostileFilesTest, LogOrDatabaseThatIsNotAFileIsRefused) {
  const NotAFileCase cases[] = {
      {"log is a FIFO", {"-r"}, "activity.355", NotAFile::fifo},
      {"log is a device", {"-r"}, "activity.355", NotAFile::device},
      {"log is a folder", {"-r"}, "activity.355", NotAFile::folder},
      {"calls.tlx is a FIFO", {"-r"}, "data/calls.tlx", NotAFile::fifo},
      {"doors.tlx is a device", {"-r"}, "data/doors.tlx", NotAFile::device},
      {"messages.tlx is a folder", {"-r"}, "data/messages.tlx", NotAFile::folder},
      {"calls.tlx is a FIFO", {"-o"}, "data/calls.tlx", NotAFile::fifo},
      {"download.tlx is a device", {"-o"}, "data/download.tlx", NotAFile::device},
      {"upload.tlx is a folder", {"-o"}, "data/upload.tlx", NotAFile::folder},
  };
  for (const NotAFileCase& c : cases) {
    SCOPED_TRACE(std::string(c.description) + ", tallix " + c.arguments[0]);
    newBoard();
    copyGoldenDatabase();
    // With its stamp, as an imported board has it: without one the import
    // would refuse the log the database already holds before it opened a
    // database file.
    fs::copy_file(golden("lastline.355"), board() / "lastline.355");
    const fs::path where = board() / c.name;
    fs::remove_all(where);
    switch (c.planted) {
      case NotAFile::fifo:
        ASSERT_EQ(::mkfifo(where.c_str(), 0644), 0);
        break;
      case NotAFile::device:
        // Reading /dev/zero never ends; writing to it always succeeds.
        fs::create_symlink("/dev/zero", where);
        break;
      case NotAFile::folder:
        fs::create_directory(where);
        break;
    }
    Files before = filesUnder(board());
    // Far longer than a run on the example board takes.
    const ProgramResult result = tallix(c.arguments, "", std::chrono::milliseconds(5000));
    EXPECT_EQ(result.exitStatus, 5) << result.err;
    const std::string shortName = c.name.substr(c.name.rfind('/') + 1);
    EXPECT_NE(result.err.find(shortName), std::string::npos) << "the message names the file: " << result.err;
    Files after = filesUnder(board());
    after.erase("data/tallix.lck");
    before.erase("data/tallix.lck");
    EXPECT_EQ(treeDifference(before, after), "");
    const auto kind = fs::status(where).type();
    EXPECT_EQ(kind, c.planted == NotAFile::fifo     ? fs::file_type::fifo
                    : c.planted == NotAFile::device ? fs::file_type::character
                                                    : fs::file_type::directory);
  }
}

// A database file that is a link to nothing: the import refuses it with
// error 5 rather than make a file where the link points, and the folder
// pointed into stays as it was; on the board only the files opened before
// it may have been created, empty, as after any failed import.
TEST_F(HostileFilesTest, ALinkToNothingAtADatabaseFileIsRefused) {
  for (const std::string& name : kDatabaseNames) {
    SCOPED_TRACE(name);
    newBoard();
    plant("data/" + name, true);
    Files before = filesUnder(board());
    const ProgramResult result = tallix({"-r"});
    EXPECT_EQ(result.exitStatus, 5) << result.err;
    EXPECT_NE(result.err.find("cannot append to data\\" + name +
                              ": a symbolic link to a file that does not exist stands at its name"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::is_empty(file("outside")));
    Files after = filesUnder(board());
    after.erase("data/tallix.lck");
    for (const std::string& created : kDatabaseNames)
      if (!before.count("data/" + created) && after.count("data/" + created) && after["data/" + created].empty())
        after.erase("data/" + created);
    EXPECT_EQ(treeDifference(before, after), "");
    fs::remove_all(file("outside"));
    fs::create_directories(file("outside"));
  }
}

// The journal and the lock file are never reached through a link: one at
// either name, dangling or not, is refused with status 5 by every job that
// would read or write through it, and nothing is written where it points.
// A link at the last-line file stays allowed (FileReplacementTest).
TEST_F(HostileFilesTest, LinksAtTheJournalAndTheLockAreRefused) {
  for (const char* name : {"data/tallix.jnl", "data/tallix.lck"}) {
    for (bool dangling : {false, true}) {
      for (const char* job : {"-r", "-o", "-tc"}) {
        SCOPED_TRACE(std::string(name) + (dangling ? ", dangling, " : ", ") + "tallix " + job);
        newBoard();
        copyGoldenDatabase();
        plant(name, dangling);
        const Files before = filesUnder(board());
        const ProgramResult result = tallix({job});
        EXPECT_EQ(result.exitStatus, 5) << result.err;
        std::string dosName = name;
        dosName.replace(dosName.find('/'), 1, "\\");
        EXPECT_NE(result.err.find(dosName + ": a symbolic link stands at its name, and tallix never follows one "
                                            "there: remove the link"),
                  std::string::npos)
            << result.err;
        Files after = filesUnder(board());
        // A writer's own lock file beside the link at the journal is its
        // business.
        if (std::string(name) != "data/tallix.lck") after.erase("data/tallix.lck");
        EXPECT_EQ(treeDifference(before, after), "");
        if (dangling) {
          EXPECT_TRUE(fs::is_empty(file("outside")));
        } else {
          EXPECT_EQ(readBytes(fs::read_symlink(board() / name)), "sentinel for " + std::string(name) + "\r\n");
        }
        fs::remove(board() / name);
        fs::remove_all(file("outside"));
        fs::create_directories(file("outside"));
      }
    }
  }
}

// A display path, a dlsort listing or a tallix-view page that names a file
// tallix reads as data, by any name for it (another case, "..", a link, a
// name not there yet), is refused with error 5 naming both, and nothing on
// the board changes: no call record turned into a bulletin, no journal
// planted beside the database.
TEST_F(HostileFilesTest, AnOutputPathThatNamesAFileReadAsDataIsRefused) {
  const struct {
    const char* displayPath;  // line 31, the top callers display
    const char* destroyed;    // as the error names it
  } cases[] = {
      {"data\\calls.tlx", "data\\calls.tlx"},
      {"DATA\\Calls.TLX", "data\\calls.tlx"},
      {"display\\..\\data\\messages.tlx", "data\\messages.tlx"},
      {"display\\calls.lnk", "data\\calls.tlx"},
      {"data\\tallix.jnl", "data\\tallix.jnl"},
      {"data\\TALLIX.JNL.NEW", "data\\tallix.jnl.new"},
      {"data\\calls.tl1", "data\\calls.tl1"},
      {"data\\tallix.lck", "data\\tallix.lck"},
      {"data\\tallix.id", "data\\tallix.id"},
      {"data\\display.clr", "data\\display.clr"},
      {"data\\exclude.net", "data\\exclude.net"},
      {"data\\EXCLUDE.SEC", "data\\EXCLUDE.SEC"},
      {"activity.355", "activity.355"},
      {"LASTLINE.355", "lastline.355"},
      {"tallix.cfg", "tallix.cfg"},
  };
  newBoard();
  ASSERT_EQ(tallix({"-r"}).exitStatus, 0);
  fs::create_symlink("../data/calls.tlx", board() / "display/calls.lnk");
  std::string configuration = readBytes(board() / "tallix.cfg");
  const std::string line31 = "display\\topcall.txt";
  const std::size_t at = configuration.find(line31);
  ASSERT_NE(at, std::string::npos);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.displayPath);
    std::string changed = configuration;
    writeBytes(board() / "tallix.cfg", changed.replace(at, line31.size(), c.displayPath));
    const Files before = filesUnder(board());
    const ProgramResult result = tallix({"-tc"});
    EXPECT_EQ(result.exitStatus, 5) << result.err;
    EXPECT_NE(result.err.find(std::string("cannot write ") + c.displayPath +
                              ": the top callers display (line 31 of tallix.cfg) names " + c.destroyed +
                              ", which tallix reads as data: nothing was written; give it another path"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(treeDifference(before, filesUnder(board())), "");
  }
  writeBytes(board() / "tallix.cfg", configuration);

  // dlsort in the data folder, with a listing named as a file there.
  const Files before = filesUnder(board());
  const ProgramResult dlsort = runProgramWithin(DLSORT_PROGRAM, {"DOWNLOAD.TLX"}, board() / "data", kLimit);
  EXPECT_EQ(dlsort.exitStatus, 5) << dlsort.err;
  EXPECT_NE(dlsort.err.find("cannot write DOWNLOAD.TLX: the listing by file name names download.tlx, which tallix "
                            "reads as data"),
            std::string::npos)
      << dlsort.err;
  // tallix-view's page over the journal, which is not there.
  const ProgramResult view = runProgramWithin(
      TALLIX_VIEW_PROGRAM, {"--json", "--config", "tallix.cfg", "--output", "data/tallix.jnl"}, board(), kLimit);
  EXPECT_EQ(view.exitStatus, 5) << view.err;
  EXPECT_NE(view.err.find("cannot write data/tallix.jnl: --output names data\\tallix.jnl, which tallix reads as data"),
            std::string::npos)
      << view.err;
  EXPECT_EQ(treeDifference(before, filesUnder(board())), "");
  // A display path beside them is written as ever.
  EXPECT_EQ(runProgramWithin(DLSORT_PROGRAM, {"..\\display\\files.txt", "..\\display\\callers.txt"},
                             board() / "data", kLimit)
                .exitStatus,
            0);
}

// A FIFO given as the configuration file is named as what it is, and never
// waited on: the job runs with every setting empty.
TEST_F(HostileFilesTest, AConfigurationThatIsAFifoIsNamedAsSuch) {
  ASSERT_EQ(::mkfifo((board() / "fifo.cfg").c_str(), 0600), 0);
  const ProgramResult result = tallix({"fifo.cfg", "-tc"});
  EXPECT_EQ(result.exitStatus, 2) << result.err;  // no calls.tlx in the folder it runs in
  EXPECT_EQ(result.err.rfind("tallix: configuration file fifo.cfg is a FIFO, not a regular file: every setting "
                             "is empty\n",
                             0),
            0u)
      << result.err;
}

// A display or a listing whose path names a FIFO that no program reads
// (a viewer that died, a sysop's experiment) would keep the job waiting for
// ever, and the nightly batch with it: it is error 5 at once, naming the
// file. /dev/null takes a display as it takes anything.
struct OutputPathCase {
  const char* description;
  bool dlsort;  // dlsort in the data folder, or tallix -tc in the board
  const char* name;  // in the board
  bool fifo;         // a FIFO, or a link to /dev/null
  int status;
};

TEST_F(HostileFilesTest, AFifoNobodyReadsAtAnOutputPathIsRefusedAtOnce) {
  const OutputPathCase cases[] = {
      {"a display that is a FIFO", false, "display/topcall.txt", true, 5},
      {"a listing that is a FIFO", true, "data/filename.txt", true, 5},
      {"a display that is /dev/null", false, "display/topcall.txt", false, 0},
      {"a listing that is /dev/null", true, "data/filename.txt", false, 0},
  };
  for (const OutputPathCase& c : cases) {
    SCOPED_TRACE(c.description);
    newBoard();
    copyGoldenDatabase();
    const fs::path where = board() / c.name;
    if (c.fifo)
      ASSERT_EQ(::mkfifo(where.c_str(), 0644), 0);
    else
      fs::create_symlink("/dev/null", where);
    const Files before = filesUnder(board());
    // Far longer than a run on the example board takes.
    const ProgramResult result =
        c.dlsort ? runProgramWithin(DLSORT_PROGRAM, {}, board() / "data", std::chrono::milliseconds(5000))
                 : tallix({"-tc"}, "", std::chrono::milliseconds(5000));
    EXPECT_EQ(result.exitStatus, c.status) << result.err;
    if (c.status != 0) {
      EXPECT_NE(result.err.find(where.filename().string() + ": it is a FIFO that no program is reading"),
                std::string::npos)
          << result.err;
    }
    EXPECT_EQ(fs::symlink_status(where).type(), c.fifo ? fs::file_type::fifo : fs::file_type::symlink);
    Files after = filesUnder(board());
    after.erase("data/tallix.lck");
    // dlsort's second listing is a plain file, written as usual.
    after.erase("data/caller.txt");
    EXPECT_EQ(treeDifference(before, after), "");
  }
}

// Under a file size limit (ulimit -f) a write past it would kill the
// program with SIGXFSZ, unheard, with a half-written file. It is the full
// disk it stands for: error 101 with its line, and every file as it was.
TEST_F(HostileFilesTest, AWritePastTheFileSizeLimitIsError101) {
  const struct {
    const char* description;
    bool dlsort;
    std::vector<std::string> arguments;
  } cases[] = {
      {"an import", false, {"-r"}},
      {"a display", false, {"-tc"}},
      {"a reorganize", false, {"-o"}},
      {"dlsort", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    newBoard();
    // Each run would write more than the limit: the import five calls, the
    // reorganize a copy of calls.tlx (378 bytes), the others a display or
    // a listing.
    if (c.arguments != std::vector<std::string>{"-r"}) copyGoldenDatabase();
    const Files before = filesUnder(board());
    ProgramResult result;
    {
      FileSizeLimit limit(200);
      result = c.dlsort ? runProgramWithin(DLSORT_PROGRAM, {}, board() / "data", kLimit)
                        : tallix(c.arguments);
    }
    EXPECT_EQ(result.exitStatus, 101) << "(-1: ended by a signal) " << result.err;
    EXPECT_NE(result.err.find("Runtime error 101 at "), std::string::npos) << result.err;
    Files after = filesUnder(board());
    after.erase("data/tallix.lck");
    // The board's id is written once, by the first import, before anything
    // is appended; it stays, as a lock file does.
    after.erase("data/tallix.id");
    // The import's five files are made empty before its first write, and
    // cut back to empty by the failure.
    for (const auto& name : kDatabaseNames)
      if (!before.count("data/" + name) && after.count("data/" + name) && after.at("data/" + name).empty())
        after.erase("data/" + name);
    EXPECT_EQ(treeDifference(before, after), "");
  }
}

}  // namespace
}  // namespace tallix::test
