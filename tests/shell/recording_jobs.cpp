#include "recording_jobs.h"

#include "platform/run_error.h"
#include "shell/start_up.h"
#include "support/test_support.h"

namespace tallix::test {

JobRunner RecordingJobs::runner() {
  return [this](const JobRow& row, const JobTexts& texts) {
    JobCall call{std::string(row.entryName), {texts.configFileName}};
    // As many texts as the entry takes.
    for (std::size_t i = 0; i < row.textCount; ++i) call.texts.push_back(texts.values[i]);
    calls_.push_back(call);
    periods_.push_back(texts.period);
  };
}

namespace {

ShellRun runShellWith(const std::string* today, const std::vector<std::string>& arguments,
                      const std::string& input) {
  RecordingJobs jobs;
  ShellRun run;
  ConsoleCapture console(input);
  // As main names the program, so that the shell's own lines read as they
  // do in a real run.
  setProgramName("tallix");
  try {
    if (today == nullptr) {
      runTallix(arguments, jobs.runner());
    } else {
      RunState state{*today};
      runTallix(arguments, state, jobs.runner());
    }
  } catch (const RunError& error) {
    if (error.code == kQuietEnd)
      run.inputEnded = true;
    else
      run.errorCode = error.code;
  }
  run.calls = jobs.calls();
  run.periods = jobs.periods();
  run.output = console.output();
  run.localScreen = console.localScreen();
  return run;
}

}  // namespace

ShellRun runShell(const std::vector<std::string>& arguments, const std::string& input) {
  return runShellWith(nullptr, arguments, input);
}

ShellRun runShellOn(const std::string& today, const std::vector<std::string>& arguments, const std::string& input) {
  return runShellWith(&today, arguments, input);
}

}  // namespace tallix::test
