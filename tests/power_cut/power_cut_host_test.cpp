// The disk whose power can be cut: after the cut it holds exactly what was
// synced, each file's bytes by its own sync and each name by its folder's,
// and nothing changes on it once the power is off.
#include "support/power_cut_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Each test gets a scratch folder with a small disk in it: one file at the top and one in a
// subfolder, so that syncing one folder can be told from syncing the other. The tests give the
// host paths such as "disk/topcall.txt" and check the same files through file(), so the working
// folder must be the scratch folder.
class PowerCutHostTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory(file("disk"));
    fs::create_directory(file("disk/data"));
    writeBytes(file("disk/data/calls.tlx"), "old calls\r\n");
    writeBytes(file("disk/topcall.txt"), "old display\r\n");
  }

  FileHandle open(Host& host, const std::string& path, OpenKind kind) {
    // The error is local, so a caller's own error code is left as it was. A failed open is
    // reported with its path and the test goes on with the empty handle.
    std::error_code error;
    FileHandle file = host.open(path, kind, Blocking::kMayWait, error);
    EXPECT_TRUE(file) << path << ": " << error.message();
    return file;
  }
};

// What a few steps leave on the disk when the power goes after them.
struct Steps {
  const char* description;
  // The steps run with the power on throughout; it goes when the test calls restoreDisk() after
  // them.
  std::function<void(PowerCutHost&, std::error_code&)> run;
  // The whole tree by path below the disk folder, so a file left over fails the case just as a
  // missing one does.
  Files onDisk;
};

TEST_F(PowerCutHostTest, ThePowerCutLeavesWhatWasSyncedAndNothingElse) {
  // The handle goes out of scope when this returns, so a case can rename the file afterwards. With
  // synced false nothing but the write is done, and the new bytes must be lost even though the
  // handle is gone.
  const auto writeFile = [this](PowerCutHost& host, const std::string& path, OpenKind kind, bool synced) {
    std::error_code error;
    FileHandle out = open(host, path, kind);
    EXPECT_TRUE(host.write(out, "new\r\n", error));
    if (synced) {
      EXPECT_TRUE(host.sync(out, error));
    }
  };
  const Files before = {{"data/calls.tlx", "old calls\r\n"}, {"topcall.txt", "old display\r\n"}};
  const Steps cases[] = {
      {"an append not synced",
       [&](PowerCutHost& host, std::error_code&) { writeFile(host, "disk/data/calls.tlx", OpenKind::kAppend, false); },
       before},
      {"an append synced",
       [&](PowerCutHost& host, std::error_code&) { writeFile(host, "disk/data/calls.tlx", OpenKind::kAppend, true); },
       {{"data/calls.tlx", "old calls\r\nnew\r\n"}, {"topcall.txt", "old display\r\n"}}},
      {"a file emptied and written, not synced",
       [&](PowerCutHost& host, std::error_code&) { writeFile(host, "disk/topcall.txt", OpenKind::kCreate, false); },
       before},
      {"a cut synced",
       [&](PowerCutHost& host, std::error_code& error) {
         FileHandle file = open(host, "disk/data/calls.tlx", OpenKind::kUpdate);
         // Of "old calls\r\n" the first 3 bytes stay: "old".
         EXPECT_TRUE(host.truncate(file, 3, error));
         EXPECT_TRUE(host.sync(file, error));
       },
       {{"data/calls.tlx", "old"}, {"topcall.txt", "old display\r\n"}}},
      {"a new file synced, its folder not",
       [&](PowerCutHost& host, std::error_code&) { writeFile(host, "disk/new.txt", OpenKind::kCreateNew, true); },
       before},
      {"a new file in a synced folder, its bytes not synced",
       [&](PowerCutHost& host, std::error_code& error) {
         writeFile(host, "disk/new.txt", OpenKind::kCreateNew, false);
         // The folder's sync keeps the name but not the 5 bytes written, so the file is there and
         // empty.
         EXPECT_TRUE(host.syncFolder("disk", error));
       },
       {{"data/calls.tlx", "old calls\r\n"}, {"new.txt", ""}, {"topcall.txt", "old display\r\n"}}},
      {"a replacement whose folder was not synced",
       [&](PowerCutHost& host, std::error_code& error) {
         writeFile(host, "disk/topcall.txt.1-a.tmp", OpenKind::kCreateNew, true);
         // The new bytes are synced, but neither the temporary name nor the rename is: the old
         // display comes back and no .tmp file is left.
         EXPECT_TRUE(host.rename("disk/topcall.txt.1-a.tmp", "disk/topcall.txt", error));
       },
       before},
      {"a replacement whole",
       [&](PowerCutHost& host, std::error_code& error) {
         writeFile(host, "disk/topcall.txt.1-a.tmp", OpenKind::kCreateNew, true);
         EXPECT_TRUE(host.rename("disk/topcall.txt.1-a.tmp", "disk/topcall.txt", error));
         // The folder is spelled differently here than in the paths above; the host must still
         // take it for the same one.
         EXPECT_TRUE(host.syncFolder(".//disk/", error));
       },
       {{"data/calls.tlx", "old calls\r\n"}, {"topcall.txt", "new\r\n"}}},
      {"a removal whose folder was not synced",
       [&](PowerCutHost& host, std::error_code& error) { EXPECT_TRUE(host.remove("disk/data/calls.tlx", error)); },
       before},
      {"a removal synced, in another folder than the one synced",
       [&](PowerCutHost& host, std::error_code& error) {
         EXPECT_TRUE(host.remove("disk/data/calls.tlx", error));
         // The name removed belongs to disk/data, so syncing its parent does not make the removal
         // last.
         EXPECT_TRUE(host.syncFolder("disk", error));
       },
       before},
      {"a removal synced",
       [&](PowerCutHost& host, std::error_code& error) {
         EXPECT_TRUE(host.remove("disk/data/calls.tlx", error));
         EXPECT_TRUE(host.syncFolder("disk/data", error));
       },
       {{"topcall.txt", "old display\r\n"}}},
  };
  for (const Steps& c : cases) {
    SCOPED_TRACE(c.description);
    // The cases share one folder, so each starts by undoing the last: new.txt goes, if there is
    // one, and both old files are written again, even where a case removed one.
    fs::remove(file("disk/new.txt"));
    writeBytes(file("disk/data/calls.tlx"), "old calls\r\n");
    writeBytes(file("disk/topcall.txt"), "old display\r\n");
    {
      // Made after the files are laid out: what is there at this point counts as already on the
      // disk, which is why unsynced cases fall back to it.
      PowerCutHost host(file("disk"));
      std::error_code error;
      c.run(host, error);
      host.restoreDisk();
    }
    EXPECT_EQ(treeDifference(c.onDisk, filesUnder(file("disk"))), "");
  }
}

TEST_F(PowerCutHostTest, TheCutStepAndEveryLaterCallChangeNothing) {
  PowerCutHost host(file("disk"));
  // Steps count from 1, and creating a file is one: create is 1, write is 2, and the sync is 3,
  // the step that the cut stops.
  host.cutBefore(3);
  std::error_code error;
  {
    FileHandle out = open(host, "disk/topcall.txt.1-a.tmp", OpenKind::kCreateNew);
    EXPECT_TRUE(host.write(out, "new\r\n", error));
    EXPECT_FALSE(host.powerIsOff());
    EXPECT_FALSE(host.sync(out, error));
    EXPECT_EQ(error, std::errc::io_error);
    EXPECT_TRUE(host.powerIsOff());
    EXPECT_FALSE(host.write(out, "more\r\n", error));
  }
  EXPECT_FALSE(host.rename("disk/topcall.txt.1-a.tmp", "disk/topcall.txt", error));
  EXPECT_FALSE(host.remove("disk/data/calls.tlx", error));
  EXPECT_FALSE(host.open("disk/data/calls.tlx", OpenKind::kRead, Blocking::kMayWait, error));
  // The file is still there on the real disk, as the check of its bytes below shows; with the
  // power off the host reports it missing all the same.
  EXPECT_EQ(host.status("disk/data/calls.tlx", Links::kFollow).kind, FileKind::kMissing);
  // The steps up to the cut, by name in the folder; nothing after it.
  EXPECT_EQ(host.steps(), (std::vector<std::string>{"create topcall.txt.1-a.tmp", "write 5 bytes to topcall.txt.1-a.tmp",
                                                    "sync topcall.txt.1-a.tmp"}));
  // The real disk has what the run did before the cut.
  EXPECT_EQ(readBytes(file("disk/topcall.txt.1-a.tmp")), "new\r\n");
  EXPECT_EQ(readBytes(file("disk/data/calls.tlx")), "old calls\r\n");
  host.restoreDisk();
  // The temporary file is gone: its bytes were never synced, nor its name by its folder.
  EXPECT_EQ(treeDifference({{"data/calls.tlx", "old calls\r\n"}, {"topcall.txt", "old display\r\n"}},
                           filesUnder(file("disk"))),
            "");
}

// A failing step is a disk error, not a cut: it changes nothing, on the
// real disk or on the one after a cut, and the steps after it go on.
TEST_F(PowerCutHostTest, TheFailingStepChangesNothingAndTheStepsAfterItGoOn) {
  PowerCutHost host(file("disk"));
  // Opening an existing file to append is no step, so step 1 is the first write.
  host.failStep(1);
  std::error_code error;
  {
    FileHandle out = open(host, "disk/data/calls.tlx", OpenKind::kAppend);
    EXPECT_FALSE(host.write(out, "lost\r\n", error));
    EXPECT_EQ(error, std::errc::io_error);
    EXPECT_TRUE(host.stepFailed());
    // A failed step gives the same io_error as a cut; stepFailed() and powerIsOff() tell the two
    // apart.
    EXPECT_FALSE(host.powerIsOff());
    error.clear();
    // The handle that met the error is still good for the next write.
    EXPECT_TRUE(host.write(out, "new\r\n", error));
    EXPECT_TRUE(host.sync(out, error));
  }
  EXPECT_EQ(readBytes(file("disk/data/calls.tlx")), "old calls\r\nnew\r\n");
  // The failed write is listed and counted like any other step: 6 bytes for "lost\r\n", then 5 for
  // "new\r\n".
  EXPECT_EQ(host.steps(), (std::vector<std::string>{"write 6 bytes to data/calls.tlx",
                                                    "write 5 bytes to data/calls.tlx", "sync data/calls.tlx"}));
  host.restoreDisk();
  // The later sync keeps the second write alone; it does not bring back the bytes of the failed
  // one.
  EXPECT_EQ(treeDifference({{"data/calls.tlx", "old calls\r\nnew\r\n"}, {"topcall.txt", "old display\r\n"}},
                           filesUnder(file("disk"))),
            "");
}

}  // namespace
}  // namespace tallix::test
