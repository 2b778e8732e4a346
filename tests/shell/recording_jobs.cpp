/*
 * Runs the shell in-process against a scripted console and job entries that only note how they
 * were called, so a test can compare calls, screens and exit status. A shell run makes a fresh
 * recorder, hands its runner to runTallix, turns a thrown RunError into result fields, and then
 * copies out what the recorder and console gathered. The menu text is spelled out separately as
 * the expected screen.
 */
#include "recording_jobs.h"

#include <map>
#include <string_view>

#include "platform/run_error.h"
#include "shared/dates.h"
#include "shell/start_up.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

// The name of the function each row's entry calls, as the calls are told
// apart in the tests.
std::string entryName(const JobRow& row) {
  static const std::map<std::string_view, std::string> kEntryNames = {
      {"R", "runLogImport"},
      {"T", "buildTimeOfDayDisplay"},
      {"D", "buildTransferRateDisplay"},
      {"O", "reorganizeDatabase"},
      {"S", "buildSecurityLevelDisplay"},
      {"G", "buildDoorUsageDisplay"},
      {"F", "buildFileDownloadsDisplay"},
      {"TF", "buildTopFilesDisplay"},
      {"TC", "buildTopCallersDisplay"},
      {"TD", "buildTopDownloadersDisplay"},
      {"A", "buildAreaStatisticsDisplay"},
      {"CFG", "editConfiguration"},
      {"C", "buildCallerDisplay"},
  };
  // An option missing from the table throws std::out_of_range, so a new menu row needs an entry
  // here too.
  return kEntryNames.at(row.option);
}

}  // namespace

JobRunner RecordingJobs::runner() {
  // The lambda holds a bare pointer to this object, which must therefore outlive every copy of the
  // runner.
  return [this](const JobRow& row, const JobTexts& texts) {
    // The configuration file's name comes first, then the row's own texts: a textCount of 2
    // records three texts.
    JobCall call{entryName(row), {texts.configFileName}};
    // As many texts as the entry takes.
    for (std::size_t i = 0; i < row.textCount; ++i) call.texts.push_back(texts.values[i]);
    calls_.push_back(call);
    // Pushed for every call, even without a period, so that periods_[i] belongs to calls_[i].
    periods_.push_back(texts.period);
  };
}

namespace {

// A null `today` means the host's date. Only RunError is caught; other exceptions reach the test.
ShellRun runShellWith(const std::string* today, const std::vector<std::string>& arguments,
                      const std::string& input) {
  RecordingJobs jobs;
  ShellRun run;
  ConsoleCapture console(input);
  // As main names the program, so that the shell's own lines read as they
  // do in a real run.
  setProgramName("tallix");
  std::string usageLine;
  try {
    RunState state{today == nullptr ? readToday() : *today};
    run.exitStatus = runTallix(arguments, state, jobs.runner());
  } catch (const RunError& error) {
    if (error.code == kQuietEnd) {
      // errorCode and exitStatus both stay 0 here, so inputEnded alone tells this end from a
      // normal exit.
      run.inputEnded = true;
    } else {
      run.errorCode = error.code;
      run.exitStatus = error.code;
    }
    // runGuarded writes a usage error's line alone, after the program's name.
    if (error.usage) usageLine = programName() + ": " + error.message + "\n";
  }
  // Copied after the catch, so jobs recorded before an error still show in the result.
  run.calls = jobs.calls();
  run.periods = jobs.periods();
  run.output = console.output();
  run.localScreen = console.localScreen();
  run.standardError = run.localScreen + usageLine;
  return run;
}

}  // namespace

// The text ends at the prompt without a line break, so whatever is written next continues that
// line.
std::string menuScreen(const std::string& configFileName) {
  return "\n"
         "Using configuration file " + configFileName + "\n"
         "\n"
         "   A...create the file and message area statistics file\n"
         "   C...create the individual caller statistics file\n"
         "   CFG...create/modify the configuration files\n"
         "   D...create the Download transfer rate display file\n"
         "   F...create the display showing all callers downloading a certain file\n"
         "   G...create the Door Games usage display file\n"
         "   O...Reorganize the database files...must be sorted first\n"
         "   R...read activity log file into database\n"
         "   S...create the Security Level usage display file\n"
         "   T...create the Time of Day display file\n"
         "   TC...create the Top Callers display file\n"
         "   TF...create the Top Files display file\n"
         "   TD...create the Top Downloader display file\n"
         "   X...exit tallix\n"
         "Enter the letter of your choice...";
}

ShellRun runShell(const std::vector<std::string>& arguments, const std::string& input) {
  return runShellWith(nullptr, arguments, input);
}

ShellRun runShellOn(const std::string& today, const std::vector<std::string>& arguments, const std::string& input) {
  return runShellWith(&today, arguments, input);
}

}  // namespace tallix::test
