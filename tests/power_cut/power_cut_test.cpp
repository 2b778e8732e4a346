// The power cut at every step of every job that writes a file. A board in
// a scratch folder runs, in this process, an import, a display job, dlsort,
// the configuration editor and a reorganize, one after another, on a disk
// (support/power_cut_host.h) whose power goes before one step of theirs,
// each step in turn. What the disk then holds must keep these promises:
//
// - every file that a finished job wrote is as that job left it, and every
//   file the job in progress replaces is whole, as it was before the job or
//   as the job leaves it: never empty, never torn;
// - the job run again (the next import or reorganize, which recovers from
//   an interrupted import first) leaves exactly what one uninterrupted run
//   leaves: no call lost, none twice.
//
// A power cut can also stop the recovery itself: an import cut at each step
// is recovered by an import or a reorganize that is cut at each of its own
// steps, and the jobs run to their end afterwards still give the database
// of an uninterrupted run.
//
// Only what the jobs promise is compared: the database, the last-line file,
// the display, the listings and the configuration. How the journal, the
// lock or a temporary look is the jobs' own business.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dlsort/download_listings.h"
#include "import/log_import.h"
#include "maintenance/reorganize.h"
#include "platform/run_error.h"
#include "reports/top_callers.h"
#include "shell/config_editor.h"
#include "support/configuration_file.h"
#include "support/generated_board.h"
#include "support/power_cut_host.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// A log of two days of calls; the database holds the first day's already.
constexpr int kCalls = 60;
constexpr int kEarlierCalls = 30;
// The reorganize job drops the first day: every file changes.
const std::string kCutOff = "01/02/93";

const char* const kDatabase[] = {"data/calls.tlx", "data/messages.tlx", "data/download.tlx", "data/upload.tlx",
                                 "data/doors.tlx"};
// What the jobs promise to keep whole: the database and the files they
// replace.
const char* const kPromised[] = {"data/calls.tlx",    "data/messages.tlx",   "data/download.tlx",
                                 "data/upload.tlx",   "data/doors.tlx",      "lastline.LOG",
                                 "display/topcall.txt", "data/filename.txt", "display/caller.txt",
                                 "tallix.cfg",        "ACTIVITY.LOG"};

bool isDatabaseFile(const std::string& name) {
  return std::find(std::begin(kDatabase), std::end(kDatabase), name) != std::end(kDatabase);
}

Files promised(const Files& files) {
  Files kept;
  for (const char* name : kPromised)
    if (files.count(name)) kept[name] = files.at(name);
  return kept;
}

// A job as this test runs it: its entry called in this process.
struct Job {
  const char* name;
  bool import;  // an import, whose database files are cut back, not replaced
  std::function<void()> run;
};

// dlsort reads download.tlx in its working folder; it writes one listing
// there and the other beside the display, so that each listing is the last
// file replaced in its folder.
void runDlsortInDataFolder() {
  const fs::path board = fs::current_path();
  fs::current_path(board / "data");
  try {
    runDownloadListings("", "..\\display\\caller.txt");
  } catch (...) {
    fs::current_path(board);
    throw;
  }
  fs::current_path(board);
}

// Enter everywhere but at the maximum percentage (the 24th question).
void editMaximumPercentage() {
  std::string answers(23, '\n');
  answers += "200\n" + std::string(9, '\n');
  ConsoleCapture console(answers);
  editConfiguration("tallix.cfg");
}

const Job kImport = {"the import", true, [] { runLogImport("tallix.cfg", ""); }};
const Job kReorganize = {"the reorganize job", false, [] { reorganizeDatabase("tallix.cfg", resolvePeriod(kCutOff, readToday())); }};
const Job kJobs[] = {
    kImport,
    {"the top callers display", false, [] { buildTopCallersDisplay("tallix.cfg", resolvePeriod("", readToday())); }},
    {"dlsort", false, runDlsortInDataFolder},
    {"the configuration editor", false, editMaximumPercentage},
    kReorganize,
};

// How a run of jobs on the power cut disk went.
struct JobsRun {
  std::vector<std::string> steps;
  std::vector<std::size_t> stepsAfter;  // the steps taken when each job had ended
  std::vector<Files> after;             // the promised files when each job had ended
};

class PowerCutTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    for (const char* folder : {"data", "display"}) fs::create_directory(file(folder));
  }

  // The board before the jobs: its configuration, yesterday's display and
  // listings, and a database that holds the log's first `earlierCalls`
  // calls (none: a new board, whose database the import creates).
  void makeBoard(int earlierCalls) {
    layOut({});
    ConfigLines configuration;
    configuration.set(1, "data\\").set(2, "ACTIVITY.LOG").set(31, "display\\topcall.txt");
    configuration.write(file("tallix.cfg"));
    RecordCounts counts;
    if (earlierCalls > 0) {
      writeBytes(file("ACTIVITY.LOG"), activityLog(earlierCalls, counts));
      ConsoleCapture quiet;
      runLogImport("tallix.cfg", "");
    }
    writeBytes(file("ACTIVITY.LOG"), activityLog(kCalls, counts));
    writeBytes(file("display/topcall.txt"), "yesterday's bulletin\r\n");
    writeBytes(file("data/filename.txt"), "yesterday's listing by file\r\n");
    writeBytes(file("display/caller.txt"), "yesterday's listing by caller\r\n");
    start_ = filesUnder(dir());
  }

  // Puts every file of `files` in the board, and nothing else.
  void layOut(const Files& files) {
    for (const auto& [name, bytes] : filesUnder(dir()))
      if (!files.count(name)) fs::remove(file(name));
    for (const auto& [name, bytes] : files) writeBytes(file(name), bytes);
  }

  // Runs `jobs` on `disk` until the power goes; a job that fails while it
  // is on fails the test.
  JobsRun runJobs(PowerCutHost& disk, const std::vector<Job>& jobs) {
    JobsRun run;
    ConsoleCapture quiet;
    ScopedHost substitute(disk);
    for (const Job& job : jobs) {
      try {
        job.run();
      } catch (const RunError& error) {
        if (!disk.powerIsOff()) ADD_FAILURE() << job.name << " failed: " << error.message;
      }
      if (disk.powerIsOff()) break;
      run.stepsAfter.push_back(disk.steps().size());
      run.after.push_back(promised(filesUnder(dir())));
    }
    run.steps = disk.steps();
    return run;
  }

  // Runs `jobs` from the files of `from` with the power on throughout.
  JobsRun cleanRun(const Files& from, const std::vector<Job>& jobs) {
    layOut(from);
    PowerCutHost disk(dir());
    return runJobs(disk, jobs);
  }

  // The files left when the power goes before step `step` of `jobs` run
  // from `from`, and what the run did up to there.
  Files cutRun(const Files& from, const std::vector<Job>& jobs, std::size_t step, JobsRun& run) {
    layOut(from);
    PowerCutHost disk(dir());
    disk.cutBefore(step);
    run = runJobs(disk, jobs);
    disk.restoreDisk();
    return filesUnder(dir());
  }

  // Cuts the power before each step of `jobs` run from the board in turn,
  // checks what is left, runs the job in progress again and checks that.
  void cutAtEveryStep(const std::vector<Job>& jobs);

  Files start_;
};

// Where a step falls: the job it belongs to (its index, or the number of
// jobs for the moment after the last), and the step in words.
struct Moment {
  std::size_t job;
  std::string trace;
};

Moment momentOf(const JobsRun& clean, const std::vector<Job>& jobs, std::size_t step) {
  Moment moment;
  moment.job = static_cast<std::size_t>(
      std::upper_bound(clean.stepsAfter.begin(), clean.stepsAfter.end(), step - 1) - clean.stepsAfter.begin());
  moment.trace = "power cut before step " + std::to_string(step) + " of " + std::to_string(clean.steps.size());
  if (moment.job < jobs.size())
    moment.trace += " (" + clean.steps[step - 1] + "), during " + jobs[moment.job].name;
  else
    moment.trace += ", after the last job";
  return moment;
}

// The steps before the cut are those of the clean run: otherwise the runs
// differ, and a cut at each step would not mean a cut at each step.
void expectSameSteps(const JobsRun& clean, const JobsRun& cut, std::size_t step, const std::string& trace) {
  const std::size_t taken = std::min(step, clean.steps.size());
  ASSERT_GE(cut.steps.size(), taken) << trace;
  for (std::size_t i = 0; i < taken; ++i) ASSERT_EQ(cut.steps[i], clean.steps[i]) << trace << ": step " << i + 1;
}

// The boards the jobs start from.
struct Board {
  const char* description;
  int earlierCalls;
};

TEST_F(PowerCutTest, EveryStepOfEveryJobLeavesWholeFilesAndTheNextRunTheCleanResult) {
  const Board boards[] = {{"a board that holds a day's calls", kEarlierCalls}, {"a new board", 0}};
  const std::vector<Job> jobs(std::begin(kJobs), std::end(kJobs));
  for (const Board& board : boards) {
    SCOPED_TRACE(board.description);
    makeBoard(board.earlierCalls);
    cutAtEveryStep(jobs);
    if (HasFatalFailure()) return;
  }
}

void PowerCutTest::cutAtEveryStep(const std::vector<Job>& jobs) {
  const JobsRun clean = cleanRun(start_, jobs);
  ASSERT_EQ(clean.after.size(), jobs.size());
  // Each job changed what it promises to change.
  std::vector<Files> states = {promised(start_)};
  states.insert(states.end(), clean.after.begin(), clean.after.end());
  for (std::size_t j = 0; j < jobs.size(); ++j) EXPECT_NE(states[j], states[j + 1]) << jobs[j].name;

  for (std::size_t step = 1; step <= clean.steps.size() + 1; ++step) {
    const Moment moment = momentOf(clean, jobs, step);
    JobsRun run;
    const Files left = promised(cutRun(start_, jobs, step, run));
    expectSameSteps(clean, run, step, moment.trace);
    if (HasFatalFailure()) return;

    // Each file as before the job in progress or as after it. The import's
    // database files may hold records the next run cuts away.
    const Files& before = states[moment.job];
    const Files& after = states[std::min(moment.job + 1, jobs.size())];
    for (const char* name : kPromised) {
      if (moment.job < jobs.size() && jobs[moment.job].import && isDatabaseFile(name)) continue;
      const auto bytes = [name](const Files& files) {
        return files.count(name) ? files.at(name) : std::string("<missing>");
      };
      EXPECT_TRUE(bytes(left) == bytes(before) || bytes(left) == bytes(after))
          << moment.trace << ": " << name << " is neither as before nor as after it (" << bytes(left).size()
          << " bytes, not " << bytes(before).size() << " or " << bytes(after).size() << ")";
    }
    if (moment.job == jobs.size()) continue;

    // The job run again gives what it gives uninterrupted.
    const JobsRun again = cleanRun(filesUnder(dir()), {jobs[moment.job]});
    ASSERT_EQ(again.after.size(), 1u) << moment.trace;
    EXPECT_EQ(treeDifference(after, again.after[0]), "")
        << moment.trace << "; then " << jobs[moment.job].name << " again";
  }
}

// Under wine every call of the host is many times slower: there the
// recovery is cut before every third of its steps.
#ifdef _WIN32
constexpr std::size_t kRecoveryStride = 3;
#else
constexpr std::size_t kRecoveryStride = 1;
#endif

// A recovery and the jobs after it, and the jobs whose clean run they must
// equal.
struct Recovery {
  const char* description;
  std::vector<Job> jobs;
  std::vector<Job> equals;
};

TEST_F(PowerCutTest, APowerCutDuringTheRecoveryOfAPowerCutLosesNothing) {
  makeBoard(kEarlierCalls);
  const Recovery recoveries[] = {
      {"the import again", {kImport}, {kImport}},
      {"the reorganize job, the import, the reorganize job", {kReorganize, kImport, kReorganize},
       {kImport, kReorganize}},
  };
  const JobsRun import = cleanRun(start_, {kImport});
  for (const Recovery& recovery : recoveries) {
    SCOPED_TRACE(recovery.description);
    const JobsRun expected = cleanRun(start_, recovery.equals);
    ASSERT_EQ(expected.after.size(), recovery.equals.size());
    for (std::size_t first = 1; first <= import.steps.size() + 1; ++first) {
      JobsRun run;
      const Files interrupted = cutRun(start_, {kImport}, first, run);
      const JobsRun recovering = cleanRun(interrupted, {recovery.jobs[0]});
      for (std::size_t second = 1; second <= recovering.steps.size() + 1; second += kRecoveryStride) {
        const std::string trace = momentOf(import, {kImport}, first).trace + ", then " +
                                  momentOf(recovering, {recovery.jobs[0]}, second).trace;
        const Files left = cutRun(interrupted, {recovery.jobs[0]}, second, run);
        expectSameSteps(recovering, run, second, trace);
        if (HasFatalFailure()) return;
        const JobsRun after = cleanRun(left, recovery.jobs);
        ASSERT_EQ(after.after.size(), recovery.jobs.size()) << trace;
        EXPECT_EQ(treeDifference(expected.after.back(), after.after.back()), "") << trace;
      }
    }
  }
}

}  // namespace
}  // namespace tallix::test
