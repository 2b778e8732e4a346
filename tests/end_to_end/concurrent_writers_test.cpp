// Files that no lock guards, written by two runs at once: two display jobs
// writing one bulletin (say the nightly batch and a sysop at the console),
// two dlsorts in one folder. Both runs succeed, and every read meanwhile
// finds the whole old file or the whole file of one of them, never an empty
// or a torn one; a run killed half-way leaves the other to finish a whole
// file.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/generated_board.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const milliseconds kLimit(60000);
const std::string kOld = "yesterday's bulletin\r\n";

// A download.tlx of `count` records, one in three of DOOM.ZIP, dated over
// 1993 to 1996: the downloads of DOOM.ZIP make a display of megabytes, and
// a period from 01/01/95 one of half that.
std::string downloads(int count) {
  const char* const callers[] = {"            JOHN DOE", "       JANE SMITHERS", "           Old Timer"};
  const char* const files[] = {"    DOOM.ZIP", "  TETRIS.ZIP", " PKZ204G.EXE"};
  std::string bytes;
  for (int k = 0; k < count; ++k) {
    const std::string date = twoDigits(93 + k * 4 / count) + "/" + twoDigits(k / 28 % 12 + 1) + "/" +
                             twoDigits(k % 28 + 1);
    bytes += date + twoDigits(k / 60 % 24) + ":" + twoDigits(k % 60) + " 9600Y" +
             std::string(4 - std::to_string(100 + k % 900).size(), ' ') + std::to_string(100 + k % 900) +
             files[k % 3] + "    Zmodem" + "  1" + callers[k % 3] + "10        \r\n";
  }
  return bytes;
}

// The example's configuration in a board whose download.tlx is large.
class ConcurrentWritersTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const fs::path examples = fs::path(TALLIX_SOURCE_DIR) / "examples";
    for (const char* folder : {"data", "display"}) fs::create_directories(file(folder));
    fs::copy_file(examples / "tallix.cfg", file("tallix.cfg"));
    fs::copy_file(examples / "data/display.clr", file("data/display.clr"));
    writeBytes(file("data/download.tlx"), downloads(45000));
    for (const char* name : {"calls.tlx", "messages.tlx", "upload.tlx", "doors.tlx"}) writeBytes(file("data") / name, "");
  }

  // One writer: a program and its arguments, run in the board or in its
  // data folder.
  struct Writer {
    std::string program;
    std::vector<std::string> arguments;
    fs::path where;
  };

  // The bytes each writer leaves when it runs alone, after the old file.
  std::set<std::string> wholeFiles(const std::vector<Writer>& writers, const fs::path& written) {
    std::set<std::string> whole = {kOld};
    for (const Writer& w : writers) {
      const ProgramResult result = runProgramWithin(w.program, w.arguments, w.where, kLimit);
      EXPECT_EQ(result.exitStatus, 0) << result.err;
      whole.insert(readBytes(written));
    }
    return whole;
  }

  // The names beside `written` of the form of a run's own temporary of it.
  static std::vector<std::string> temporariesOf(const fs::path& written) {
    const std::string name = written.filename().string() + ".";
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(written.parent_path())) {
      const std::string other = entry.path().filename().string();
      if (other.starts_with(name) && other.ends_with(".tmp")) found.push_back(other);
    }
    return found;
  }
};

// Two writers of one file, started together round after round, while a
// reader reads the file again and again.
struct Bulletin {
  const char* description;
  std::vector<std::vector<std::string>> arguments;  // of each writer
  bool dlsort;
  const char* written;  // in the board
};

const Bulletin kBulletins[] = {
    {"two display jobs", {{"-f-DOOM.ZIP"}, {"-f-DOOM.ZIP-01/01/95"}}, false, "display/filename.txt"},
    {"two dlsorts", {{}, {}}, true, "data/filename.txt"},
};

TEST_F(ConcurrentWritersTest, TwoWritersOfOneFileBothSucceedAndEveryReadIsWhole) {
  for (const Bulletin& b : kBulletins) {
    SCOPED_TRACE(b.description);
    const fs::path written = file(b.written);
    std::vector<Writer> writers;
    for (const auto& arguments : b.arguments)
      writers.push_back(b.dlsort ? Writer{DLSORT_PROGRAM, arguments, file("data")}
                                 : Writer{TALLIX_PROGRAM, arguments, dir()});
    const std::set<std::string> whole = wholeFiles(writers, written);
    ASSERT_EQ(whole.size(), b.dlsort ? 2u : 3u) << "the writers' files are not told apart";

    int reads = 0;
    for (int round = 0; round < 8; ++round) {
      writeBytes(written, kOld);
      std::atomic<bool> writing{true};
      std::string torn;
      std::thread reader([&] {
        while (writing) {
          const std::string bytes = readBytes(written);
          ++reads;
          if (!whole.count(bytes) && torn.empty()) torn = bytes;
        }
      });
      std::vector<int> pids;
      for (const Writer& w : writers) pids.push_back(startProgram(w.program, w.arguments, w.where));
      for (int pid : pids) EXPECT_EQ(waitProgram(pid, kLimit).exitStatus, 0) << "round " << round;
      writing = false;
      reader.join();
      EXPECT_EQ(torn.size(), 0u) << "round " << round << ": a read found " << torn.size() << " bytes";
      EXPECT_TRUE(whole.count(readBytes(written))) << "round " << round;
      EXPECT_EQ(temporariesOf(written), std::vector<std::string>{}) << "round " << round;
    }
    EXPECT_GT(reads, 8);
  }
}

TEST_F(ConcurrentWritersTest, AKilledWriterLeavesTheOtherToFinishAWholeFile) {
  const std::vector<Writer> writers = {{TALLIX_PROGRAM, {"-f-DOOM.ZIP"}, dir()},
                                       {TALLIX_PROGRAM, {"-f-DOOM.ZIP-01/01/95"}, dir()}};
  const fs::path written = file("display/filename.txt");
  const std::set<std::string> whole = wholeFiles(writers, written);
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(runProgramWithin(TALLIX_PROGRAM, writers[0].arguments, dir(), kLimit).exitStatus, 0);
  const auto run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);

  std::mt19937 random(19930115);
  std::uniform_int_distribution<long long> moment(0, run.count());
  int killedWhileWriting = 0;
  for (std::size_t attempt = 0; attempt < 20; ++attempt) {
    writeBytes(written, kOld);
    const int killed = startProgram(TALLIX_PROGRAM, writers[attempt % 2].arguments, dir());
    const int survivor = startProgram(TALLIX_PROGRAM, writers[1 - attempt % 2].arguments, dir());
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    if (killProgram(killed).signal != 0) ++killedWhileWriting;
    EXPECT_EQ(waitProgram(survivor, kLimit).exitStatus, 0) << "attempt " << attempt;
    const std::string bytes = readBytes(written);
    EXPECT_TRUE(whole.count(bytes) && bytes != kOld) << "attempt " << attempt << ": " << bytes.size() << " bytes";
    // The killed writer's temporary may be left, for a later run to remove
    // once it is an hour old; nothing else is.
    EXPECT_LE(temporariesOf(written).size(), 1u) << "attempt " << attempt;
    for (const std::string& name : temporariesOf(written)) fs::remove(written.parent_path() / name);
  }
  EXPECT_GE(killedWhileWriting, 4) << "too few kills stopped a running writer";
}

}  // namespace
}  // namespace tallix::test
