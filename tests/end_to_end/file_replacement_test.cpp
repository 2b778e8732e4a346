// Files that tallix rewrites whole (the database files by the reorganize
// job, the last-line file by the import, the configuration by the editor,
// every display file by its job) are replaced, not recreated: the new file
// keeps the old one's mode and owner, a symlink stays a symlink and the file
// it points to gets the new bytes, and a job that fails leaves the old file
// as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end/example_board.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

const std::chrono::milliseconds kLimit(20000);
const std::vector<std::string> kDatabaseNames = {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx",
                                                 "doors.tlx"};

fs::path golden(const std::string& name) { return test::goldenPath(name); }

// The example board in bbs/, the working directory of every run, and a
// folder elsewhere/ beside it. The umask is the usual one, so a file made
// anew would come out 0644.
class FileReplacementTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    previousMask_ = ::umask(022);
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    for (const char* folder : {"bbs/data", "bbs/display", "bbs/elsewhere", "elsewhere"})
      fs::create_directories(file(folder));
    for (const char* name : {"tallix.cfg", "activity.355"}) fs::copy_file(examples / name, board() / name);
    fs::copy_file(examples / "data/display.clr", board() / "data/display.clr");
  }
  void TearDown() override {
    ::umask(previousMask_);
    ScratchDirTest::TearDown();
  }
  fs::path board() const { return file("bbs"); }
  ProgramResult tallix(const std::vector<std::string>& arguments, const std::string& input = "") {
    return runProgramWithin(TALLIX_PROGRAM, arguments, board(), kLimit, input);
  }
  void copyGoldenDatabase() {
    for (const auto& name : kDatabaseNames) fs::copy_file(golden("data/" + name), board() / "data" / name);
  }
  // The example's database with its last record of each file twice, as the
  // reorganize job finds it.
  void writeRepeatedDatabase(const fs::path& folder) {
    for (const auto& name : kDatabaseNames) {
      const std::string kept = readBytes(golden("data/" + name));
      const std::size_t lineEnd = kept.rfind("\r\n", kept.size() - 3);
      writeBytes(folder / name, kept + kept.substr(lineEnd == std::string::npos ? 0 : lineEnd + 2));
    }
  }

 private:
  mode_t previousMask_ = 0;
};

std::string octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode));
  return text;
}

struct KeptFile {
  const char* name;  // in the board
  mode_t mode;
};

TEST_F(FileReplacementTest, RewrittenFilesKeepTheirModeAndOwner) {
  writeRepeatedDatabase(board() / "data");
  writeBytes(board() / "lastline.355", crlf({"26/11/3000:00"}));
  writeBytes(board() / "display/topcall.txt", "yesterday's display\r\n");
  const KeptFile kept[] = {
      {"data/calls.tlx", 0600},  {"data/messages.tlx", 0640},   {"data/download.tlx", 0604},
      {"data/upload.tlx", 0660}, {"data/doors.tlx", 0664},      {"lastline.355", 0600},
      {"tallix.cfg", 0640},      {"display/topcall.txt", 0604},
  };
  // Owners that no file made anew by root would have.
  const bool root = ::geteuid() == 0;
  for (const KeptFile& k : kept) {
    fs::permissions(board() / k.name, static_cast<fs::perms>(k.mode));
    if (root) {
      ASSERT_EQ(::chown((board() / k.name).c_str(), 4321, 4322), 0) << k.name;
    }
  }
  // Enter everywhere in the editor, then every job that rewrites a file.
  const ProgramResult result = tallix({"-cfg", "-o", "-tc", "-r"}, std::string(33, '\n'));
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const KeptFile& k : kept) {
    struct stat info {};
    ASSERT_EQ(::lstat((board() / k.name).c_str(), &info), 0) << k.name;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << k.name;
    EXPECT_EQ(octal(info.st_mode & 07777), octal(k.mode)) << k.name;
    if (root) {
      EXPECT_EQ(info.st_uid, 4321u) << k.name;
      EXPECT_EQ(info.st_gid, 4322u) << k.name;
    }
  }
  // And the jobs did their work: the reorganize dropped the repeats, the
  // display shows the example database, and the import added the 3.55
  // log's calls again.
  const std::string calls = readBytes(golden("data/calls.tlx"));
  EXPECT_EQ(readBytes(board() / "data/calls.tlx"), calls + withoutLinesStarting(calls, "26/12/21"));
  EXPECT_EQ(readBytes(board() / "display/topcall.txt"), readBytes(golden("display/topcall.txt")));
  EXPECT_EQ(readBytes(board() / "lastline.355"), readBytes(golden("lastline.355")));
}

struct LinkedFile {
  const char* link;    // in the board
  const char* target;  // as the link holds it: relative to the link's folder
  const char* file;    // the file pointed to, in the scratch folder
};

// Relative links name their target from the link's own folder; read from
// the working directory they would name a file in elsewhere/ instead of
// bbs/elsewhere/, which must then stay untouched.
TEST_F(FileReplacementTest, RewrittenSymlinksStayLinksToTheNewFile) {
  writeRepeatedDatabase(board() / "data");
  const LinkedFile links[] = {
      {"data/calls.tlx", "../elsewhere/calls.tlx", "bbs/elsewhere/calls.tlx"},
      {"lastline.355", "elsewhere/lastline.355", "bbs/elsewhere/lastline.355"},
      {"tallix.cfg", "elsewhere/real.cfg", "bbs/elsewhere/real.cfg"},
      {"display/topcall.txt", "../elsewhere/topcall.txt", "bbs/elsewhere/topcall.txt"},
  };
  writeBytes(file("bbs/elsewhere/lastline.355"), crlf({"26/11/3000:00"}));
  writeBytes(file("bbs/elsewhere/topcall.txt"), "yesterday's display\r\n");
  for (const LinkedFile& l : links) {
    // The link's file starts as the file it replaces.
    if (!fs::exists(file(l.file))) fs::rename(board() / l.link, file(l.file));
    fs::create_symlink(l.target, board() / l.link);
  }
  // A new path for the transfer rate display, then Enter everywhere.
  std::string answers = "\n\n\ndisplay\\rates.txt\n" + std::string(29, '\n');
  const ProgramResult result = tallix({"-cfg", "-o", "-tc", "-r"}, answers);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const LinkedFile& l : links) {
    EXPECT_TRUE(fs::is_symlink(board() / l.link)) << l.link;
    if (fs::is_symlink(board() / l.link)) {
      EXPECT_EQ(fs::read_symlink(board() / l.link), l.target) << l.link;
    }
  }
  EXPECT_TRUE(fs::is_empty(file("elsewhere"))) << "a link was read from the working directory";

  std::string configuration = readBytes(fs::path(TALLIX_SOURCE_DIR) / "examples/tallix.cfg");
  configuration.replace(configuration.find("display\\cps.txt"), 15, "display\\rates.txt");
  EXPECT_EQ(readBytes(file("bbs/elsewhere/real.cfg")), configuration);
  const std::string calls = readBytes(golden("data/calls.tlx"));
  EXPECT_EQ(readBytes(file("bbs/elsewhere/calls.tlx")), calls + withoutLinesStarting(calls, "26/12/21"));
  EXPECT_EQ(readBytes(file("bbs/elsewhere/topcall.txt")), readBytes(golden("display/topcall.txt")));
  EXPECT_EQ(readBytes(file("bbs/elsewhere/lastline.355")), readBytes(golden("lastline.355")));
}

struct FailingDisplay {
  const char* job;
  const char* display;  // in display/
  const char* missing;  // the database file taken away
};

// A display job that fails after it has begun its display leaves the old
// display byte for byte, and no temporary.
TEST_F(FileReplacementTest, FailingDisplayJobKeepsTheOldDisplay) {
  const FailingDisplay cases[] = {
      {"-tc", "topcall.txt", "upload.tlx"},
      {"-tf", "topfiles.txt", "download.tlx"},
      {"-td", "topdl.txt", "download.tlx"},
      {"-a", "areas.txt", "download.tlx"},
      {"-t", "timeday.txt", "doors.tlx"},
      {"-g--t", "doors.txt", "doors.tlx"},
      {"-s--tc", "security.txt", "messages.tlx"},
      {"-d", "cps.txt", "download.tlx"},
      {"-c-JOHN_DOE", "caller.txt", "download.tlx"},
      {"-f-DOOM.ZIP", "filename.txt", "download.tlx"},
  };
  copyGoldenDatabase();
  for (const FailingDisplay& c : cases) {
    SCOPED_TRACE(std::string("tallix ") + c.job + " without " + c.missing);
    const std::string old = std::string("yesterday's ") + c.display + "\r\n\xC9\xCD\xBB\r\n";
    writeBytes(board() / "display" / c.display, old);
    fs::rename(board() / "data" / c.missing, file(c.missing));
    const ProgramResult result = tallix({c.job});
    EXPECT_EQ(result.exitStatus, 2) << result.err;
    EXPECT_EQ(readBytes(board() / "display" / c.display), old);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(board() / "display"))
      names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{c.display}) << "a temporary is left";
    fs::rename(file(c.missing), board() / "data" / c.missing);
    fs::remove(board() / "display" / c.display);
  }
}

}  // namespace
}  // namespace tallix::test
