// The power cut at every step of every job that writes a file. A board in
// a scratch folder runs, in this process, an import, a display job, dlsort,
// tallix-view's JSON, the configuration editor and a reorganize, one after
// another, on a disk (support/power_cut_host.h) whose power goes before one
// step of theirs, each step in turn. What the disk then holds must keep
// these promises:
//
// - every file that a finished job wrote is as that job left it, and every
//   file the job in progress replaces is whole, as it was before the job or
//   as the job leaves it: never empty, never torn. The import journal is
//   one of them: once a job has ended, no cut brings back a journal it
//   removed or replaced, which would have every later job report an import
//   that did not finish;
// - a journal that a cut leaves is one the next run takes: a cut alone
//   never leaves a journal that is refused;
// - a reader of the database between a cut during an import or a
//   reorganize and the next run reads it as it was before that job or as
//   the job leaves it, never half of it: no file reorganized beside others
//   that are not;
// - the job run again (the next import or reorganize, which recovers from
//   an interrupted import first) leaves exactly what one uninterrupted run
//   leaves: no call lost, none twice.
//
// A power cut can also stop the recovery itself: an import cut at each step
// is recovered by an import or a reorganize that is cut at each of its own
// steps. And an import that fails at a step (a disk error, the power still
// on) rolls back; the power then goes at each step of that rollback.
//
// Each promise is held on three boards: one whose database holds a day of
// calls, a new one (whose id and database the import creates), and one
// where the import of another log has committed but not stored its stamp,
// which every job must carry along untouched.
//
// tests/power_cut/check_sync_removals.cmake removes each sync of the code
// in turn and checks that these tests then fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dlsort/download_listings.h"
#include "import/log_import.h"
#include "maintenance/reorganize.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "reports/top_callers.h"
#include "shared/configuration.h"
#include "shared/database_files.h"
#include "database/database_reading.h"
#include "database/import_journal.h"
#include "database/records.h"
#include "shell/config_editor.h"
#include "support/configuration_file.h"
#include "support/generated_board.h"
#include "support/power_cut_host.h"
#include "support/test_support.h"
#include "view/viewer.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// A log of two days of calls; the database holds the first day's already.
constexpr int kCalls = 60;
constexpr int kEarlierCalls = 30;
// The other log: the third day's calls.
constexpr int kOtherLogCalls = 30;
// The reorganize job drops the first day: every file changes.
const std::string kCutOff = "01/02/93";

const char* const kDatabase[] = {"data/calls.tlx", "data/messages.tlx", "data/download.tlx", "data/upload.tlx",
                                 "data/doors.tlx"};
constexpr const char* kJournal = "data/tallix.jnl";
// What the jobs promise to keep whole: the database, the journal and the
// files they replace.
const char* const kPromised[] = {
    "data/calls.tlx",    "data/messages.tlx", "data/download.tlx",   "data/upload.tlx", "data/doors.tlx",
    kJournal,            "lastline.LOG",      "lastline.355",        "display/topcall.txt",
    "data/filename.txt", "display/caller.txt", "web/board.json",     "tallix.cfg",      "ACTIVITY.LOG",
    "NODE.355"};

// The files of the database and its journal, which a cut during an import
// or a reorganize may leave in any state that the next run sorts out: those
// are held by the reader's view, the journal check and the run again
// instead.
bool sortedOutByTheNextRun(const std::string& name) {
  return name == kJournal || std::find(std::begin(kDatabase), std::end(kDatabase), name) != std::end(kDatabase);
}

// The journal's bytes, or "<none>".
std::string journalIn(const Files& files) { return files.count(kJournal) ? files.at(kJournal) : "<none>"; }

Files promised(const Files& files) {
  Files kept;
  for (const char* name : kPromised)
    if (files.count(name)) kept[name] = files.at(name);
  return kept;
}

// A job as this test runs it: its entry called in this process.
struct Job {
  const char* name;
  bool import;
  // A transaction over the database (the import, the reorganize job), which
  // a cut may leave half done for the next run to roll back or finish.
  bool transaction;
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

// tallix-view's figures of the board, in a folder of their own; "today" is
// fixed, so that the history counts every call. The program's error lines
// go into the error this throws.
void writeBoardFigures() {
  ViewSurroundings surroundings;
  surroundings.outputIsTerminal = false;
  surroundings.today = {1993, 1, 31};
  std::ostringstream errors;
  std::streambuf* const standardError = std::cerr.rdbuf(errors.rdbuf());
  const int status = runViewer({"--json", "--config", "tallix.cfg", "--output", "web/board.json"}, surroundings);
  std::cerr.rdbuf(standardError);
  if (status != 0) throw RunError{status, errors.str(), "", false};
}

// Enter everywhere but at the maximum percentage (the 24th question).
void editMaximumPercentage() {
  std::string answers(23, '\n');
  answers += "200\n" + std::string(9, '\n');
  ConsoleCapture console(answers);
  editConfiguration("tallix.cfg");
}

const Job kImport = {"the import", true, true, [] { runLogImport("tallix.cfg", ""); }};
const Job kReorganize = {"the reorganize job", false, true,
                         [] { reorganizeDatabase("tallix.cfg", resolvePeriod(kCutOff, readToday())); }};
const Job kJobs[] = {
    kImport,
    {"the top callers display", false, false,
     [] { buildTopCallersDisplay("tallix.cfg", resolvePeriod("", readToday())); }},
    {"dlsort", false, false, runDlsortInDataFolder},
    {"tallix-view --json", false, false, writeBoardFigures},
    {"the configuration editor", false, false, editMaximumPercentage},
    kReorganize,
};

// What every reader of the database (the displays, callview, dlsort,
// tallix-view) reads of it, through database_reading.h, as the board
// stands: each file's lines, CR LF after each, as far as a reader reads
// them. A missing file reads as an empty one.
Files readerView() {
  ConsoleCapture quiet;
  const Configuration configuration = readConfiguration("tallix.cfg");
  DatabaseReading reading = beginDatabaseReading(configuration);
  Files view;
  for (const std::string& path : reading.paths) {
    std::string& bytes = view[path];
    if (!fileExists(path)) continue;
    TextReader file = openDatabaseFile(reading, path);
    std::string_view line;
    while (file.nextLine(line, kRecordLineWidth)) {
      bytes += line;
      bytes += "\r\n";
    }
    file.close();
  }
  endDatabaseReading(reading);
  return view;
}

// The journal as the board stands, as the next run reads it: a cut must
// never leave one that is refused, which would stop every import until the
// sysop stepped in.
void expectJournalTaken(const std::string& trace) {
  try {
    const Configuration configuration = readConfiguration("tallix.cfg");
    readImportJournal(configuration.dataPath, databaseFilePaths(configuration));
  } catch (const RunError& error) {
    ADD_FAILURE() << trace << ": the journal left is refused: " << error.message;
  }
}

// How a run of jobs on the power cut disk went.
struct JobsRun {
  std::vector<std::string> steps;
  std::vector<std::size_t> stepsAfter;  // the steps taken when each job had ended
  std::vector<Files> after;             // the promised files when each job had ended
};

// Where the power goes, and which step fails before (0: none).
struct Fault {
  std::size_t cutBefore = 0;
  std::size_t failingStep = 0;
};

// The boards the jobs start from.
struct Board {
  const char* name;
  int earlierCalls;   // calls of the log the database holds (0: a new board)
  bool otherLogWaits;  // an import of another log committed but stored no stamp
};

const Board kBoards[] = {
    {"ADayOfCalls", kEarlierCalls, false},
    {"NewBoard", 0, false},
    {"AnotherLogWaitsForItsStamp", kEarlierCalls, true},
};

class PowerCutTest : public ScratchDirTest, public ::testing::WithParamInterface<Board> {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    for (const char* folder : {"data", "display", "web"}) fs::create_directory(file(folder));
    makeBoard(GetParam());
  }

  // The board before the jobs: its configuration, yesterday's display,
  // listings and figures, and a database that holds the log's first calls.
  // On the board where another log waits, ACTIVITY.LOG's import of its
  // second day was cut after its commit, and tallix.cfg now names the
  // other log, NODE.355, with the third day's calls.
  void makeBoard(const Board& board) {
    layOut({});
    writeConfiguration("ACTIVITY.LOG");
    RecordCounts counts;
    if (board.earlierCalls > 0) {
      writeBytes(file("ACTIVITY.LOG"), activityLog(board.earlierCalls, counts));
      ConsoleCapture quiet;
      runLogImport("tallix.cfg", "");
    }
    writeBytes(file("ACTIVITY.LOG"), activityLog(kCalls, counts));
    if (board.otherLogWaits) {
      commitWithoutStamp();
      writeBytes(file("NODE.355"),
                 activityLog(kCalls + kOtherLogCalls, counts).substr(activityLog(kCalls, counts).size()));
      writeConfiguration("NODE.355");
    }
    writeBytes(file("display/topcall.txt"), "yesterday's bulletin\r\n");
    writeBytes(file("data/filename.txt"), "yesterday's listing by file\r\n");
    writeBytes(file("display/caller.txt"), "yesterday's listing by caller\r\n");
    writeBytes(file("web/board.json"), "{}\n");
    start_ = filesUnder(dir());
  }

  void writeConfiguration(const std::string& logPath) {
    ConfigLines configuration;
    configuration.set(1, "data\\").set(2, logPath).set(31, "display\\topcall.txt");
    configuration.write(file("tallix.cfg"));
  }

  // Imports the log with the power cut once its commit is on the disk,
  // before its last-line file is touched.
  void commitWithoutStamp() {
    const Files board = filesUnder(dir());
    const JobsRun clean = cleanRun(board, {kImport});
    const auto stamp = std::find_if(clean.steps.begin(), clean.steps.end(), [](const std::string& step) {
      return step.find("lastline.") != std::string::npos;
    });
    ASSERT_NE(stamp, clean.steps.end());
    JobsRun run;
    layOut(faultRun(board, {kImport}, {static_cast<std::size_t>(stamp - clean.steps.begin()) + 1, 0}, run));
    ASSERT_NE(readBytes(file(kJournal)).find("committed import"), std::string::npos);
  }

  // Puts every file of `files` in the board, and nothing else.
  void layOut(const Files& files) {
    for (const auto& [name, bytes] : filesUnder(dir()))
      if (!files.count(name)) fs::remove(file(name));
    for (const auto& [name, bytes] : files) writeBytes(file(name), bytes);
  }

  // What a reader reads of the board `files`.
  Files readerViewOf(const Files& files) {
    layOut(files);
    return readerView();
  }

  // Runs `jobs` on `disk` until the power goes; a job that fails while it
  // is on fails the test, unless it met the failing step.
  JobsRun runJobs(PowerCutHost& disk, const std::vector<Job>& jobs) {
    JobsRun run;
    ConsoleCapture quiet;
    ScopedHost substitute(disk);
    for (const Job& job : jobs) {
      try {
        job.run();
      } catch (const RunError& error) {
        if (!disk.powerIsOff() && !disk.stepFailed()) ADD_FAILURE() << job.name << " failed: " << error.message;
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

  // The files left when `jobs` run from `from` meet `fault` and the power
  // then goes (at the end, when the fault cuts before no step of theirs),
  // and what the run did up to there.
  Files faultRun(const Files& from, const std::vector<Job>& jobs, Fault fault, JobsRun& run) {
    layOut(from);
    PowerCutHost disk(dir());
    disk.cutBefore(fault.cutBefore);
    disk.failStep(fault.failingStep);
    run = runJobs(disk, jobs);
    disk.restoreDisk();
    return filesUnder(dir());
  }

  // After a cut during a transaction: the journal is one the next run
  // takes, and a reader reads the database as one of `views` (as before the
  // job or as after it).
  void expectNoHalfRead(const Files& left, const std::vector<Files>& views, const std::string& trace) {
    layOut(left);
    expectJournalTaken(trace);
    const Files view = readerView();
    if (std::find(views.begin(), views.end(), view) == views.end()) {
      std::string differences;
      for (const Files& expected : views) differences += "\n" + treeDifference(expected, view);
      ADD_FAILURE() << trace << ": a reader reads half a job:" << differences;
    }
    layOut(left);
  }
  void expectNoHalfImportRead(const Files& left, const Files& before, const Files& after,
                              const std::string& trace) {
    expectNoHalfRead(left, {before, after}, trace);
  }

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

TEST_P(PowerCutTest, EveryStepOfEveryJobLeavesWholeFilesAndTheNextRunTheCleanResult) {
  const std::vector<Job> jobs(std::begin(kJobs), std::end(kJobs));
  const JobsRun clean = cleanRun(start_, jobs);
  ASSERT_EQ(clean.after.size(), jobs.size());
  // Each job changed what it promises to change.
  std::vector<Files> states = {promised(start_)};
  states.insert(states.end(), clean.after.begin(), clean.after.end());
  for (std::size_t j = 0; j < jobs.size(); ++j) EXPECT_NE(states[j], states[j + 1]) << jobs[j].name;
  // What a reader reads before each job and after it.
  std::vector<Files> views = {readerViewOf(start_)};
  for (const Files& after : clean.after) views.push_back(readerViewOf(after));
  ASSERT_NE(views[0], views[1]) << "the import changed nothing that is read";
  ASSERT_NE(views[jobs.size() - 1], views[jobs.size()]) << "the reorganize job changed nothing that is read";

  for (std::size_t step = 1; step <= clean.steps.size() + 1; ++step) {
    const Moment moment = momentOf(clean, jobs, step);
    JobsRun run;
    const Files left = faultRun(start_, jobs, {step, 0}, run);
    expectSameSteps(clean, run, step, moment.trace);
    if (HasFatalFailure()) return;

    // Each file as before the job in progress or as after it. The import's
    // database files and journal may hold what the next run sorts out.
    const Files& before = states[moment.job];
    const Files& after = states[std::min(moment.job + 1, jobs.size())];
    const bool duringTransaction = moment.job < jobs.size() && jobs[moment.job].transaction;
    const Files kept = promised(left);
    for (const char* name : kPromised) {
      if (duringTransaction && sortedOutByTheNextRun(name)) continue;
      const auto bytes = [name](const Files& files) {
        return files.count(name) ? files.at(name) : std::string("<missing>");
      };
      const std::string leftBytes = bytes(kept);
      EXPECT_TRUE(leftBytes == bytes(before) || leftBytes == bytes(after))
          << moment.trace << ": " << name << " is neither as before nor as after it (" << leftBytes.size()
          << " bytes, not " << bytes(before).size() << " or " << bytes(after).size() << ")";
    }
    if (duringTransaction) expectNoHalfRead(left, {views[moment.job], views[moment.job + 1]}, moment.trace);
    else expectJournalTaken(moment.trace);
    if (moment.job == jobs.size()) continue;

    // The job run again gives what it gives uninterrupted.
    const JobsRun again = cleanRun(left, {jobs[moment.job]});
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

TEST_P(PowerCutTest, APowerCutDuringTheRecoveryOfAPowerCutLosesNothing) {
  const Recovery recoveries[] = {
      {"the import again", {kImport}, {kImport}},
      {"the reorganize job, the import, the reorganize job", {kReorganize, kImport, kReorganize},
       {kImport, kReorganize}},
  };
  const JobsRun import = cleanRun(start_, {kImport});
  const Files readBeforeImport = readerViewOf(start_);
  const Files readAfterImport = readerViewOf(import.after[0]);
  // A reorganize recovers the import (cut back, or kept when committed)
  // and then reorganizes what is left: a reader reads one of the four.
  const Files readReorganizedBefore = readerViewOf(cleanRun(start_, {kReorganize}).after.at(0));
  const Files readReorganizedAfter = readerViewOf(cleanRun(start_, {kImport, kReorganize}).after.at(1));
  for (const Recovery& recovery : recoveries) {
    SCOPED_TRACE(recovery.description);
    const JobsRun expected = cleanRun(start_, recovery.equals);
    ASSERT_EQ(expected.after.size(), recovery.equals.size());
    for (std::size_t first = 1; first <= import.steps.size() + 1; ++first) {
      JobsRun run;
      const Files interrupted = faultRun(start_, {kImport}, {first, 0}, run);
      const JobsRun recovering = cleanRun(interrupted, {recovery.jobs[0]});
      for (std::size_t second = 1; second <= recovering.steps.size() + 1; second += kRecoveryStride) {
        const std::string trace = momentOf(import, {kImport}, first).trace + ", then " +
                                  momentOf(recovering, {recovery.jobs[0]}, second).trace;
        const Files left = faultRun(interrupted, {recovery.jobs[0]}, {second, 0}, run);
        expectSameSteps(recovering, run, second, trace);
        if (HasFatalFailure()) return;
        if (recovery.jobs[0].import)
          expectNoHalfImportRead(left, readBeforeImport, readAfterImport, trace);
        else
          expectNoHalfRead(left, {readBeforeImport, readAfterImport, readReorganizedBefore, readReorganizedAfter},
                           trace);
        // The recovery has ended: its journal stays as it left it.
        if (second == recovering.steps.size() + 1) {
          EXPECT_EQ(journalIn(left), journalIn(recovering.after[0])) << trace << ": the journal is not as it was left";
        }
        const JobsRun after = cleanRun(left, recovery.jobs);
        ASSERT_EQ(after.after.size(), recovery.jobs.size()) << trace;
        EXPECT_EQ(treeDifference(expected.after.back(), after.after.back()), "") << trace;
      }
    }
  }
}

// An import that meets a disk error at a step rolls back what it did (or,
// past its commit, keeps it all); the power then goes before each step of
// that rollback, or after it. Whatever is left reads as one database, and
// the next import gives the clean result. A folder sync that fails is
// passed over by the import (a file system that cannot sync folders gives
// no more), so it is no step to fail here.
TEST_P(PowerCutTest, AnImportThatFailsAtAStepAndThenLosesPowerLosesNothing) {
  const JobsRun clean = cleanRun(start_, {kImport});
  const Files readBeforeImport = readerViewOf(start_);
  const Files readAfterImport = readerViewOf(clean.after[0]);
  for (std::size_t failing = 1; failing <= clean.steps.size(); ++failing) {
    if (clean.steps[failing - 1].starts_with("sync folder ")) continue;
    const std::string failure = "step " + std::to_string(failing) + " (" + clean.steps[failing - 1] + ") failed";
    JobsRun failed;
    faultRun(start_, {kImport}, {0, failing}, failed);
    for (std::size_t cut = failing + 1; cut <= failed.steps.size() + 1; ++cut) {
      const std::string trace = failure + ", then " + momentOf(failed, {kImport}, cut).trace;
      JobsRun run;
      const Files left = faultRun(start_, {kImport}, {cut, failing}, run);
      expectSameSteps(failed, run, cut, trace);
      if (HasFatalFailure()) return;
      expectNoHalfImportRead(left, readBeforeImport, readAfterImport, trace);
      // The import has ended, failed: its journal stays as it left it.
      if (cut == failed.steps.size() + 1) {
        EXPECT_EQ(journalIn(left), journalIn(failed.after[0])) << trace << ": the journal is not as the import left it";
      }
      const JobsRun again = cleanRun(left, {kImport});
      ASSERT_EQ(again.after.size(), 1u) << trace;
      EXPECT_EQ(treeDifference(clean.after[0], again.after[0]), "") << trace << "; then the import again";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, PowerCutTest, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<Board>& boardInfo) { return std::string(boardInfo.param.name); });

}  // namespace
}  // namespace tallix::test
