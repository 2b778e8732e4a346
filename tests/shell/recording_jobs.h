// A double of the jobs' entries that records each call (the entry's name and
// the texts it takes), and the shell run against it with a scripted console.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "shared/dates.h"
#include "shell/job_run.h"
#include "shell/jobs.h"

namespace tallix::test {

struct JobCall {
  std::string job;
  std::vector<std::string> texts;
  bool operator==(const JobCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const JobCall& call) {
  out << call.job << "(";
  for (std::size_t i = 0; i < call.texts.size(); ++i) out << (i ? ", " : "") << '"' << call.texts[i] << '"';
  return out << ")";
}

class RecordingJobs {
 public:
  // A runner that records every job into this object instead of running it.
  JobRunner runner();
  const std::vector<JobCall>& calls() const { return calls_; }
  // The period handed with each call; empty for a job that takes none.
  const std::vector<ReportPeriod>& periods() const { return periods_; }

 private:
  std::vector<JobCall> calls_;
  std::vector<ReportPeriod> periods_;
};

struct ShellRun {
  std::vector<JobCall> calls;
  std::vector<ReportPeriod> periods;  // as RecordingJobs::periods()
  std::string output;
  std::string localScreen;  // standard error
  bool inputEnded = false;  // ended because standard input ran out
  int errorCode = 0;        // a run-time error that ended the run
  int exitStatus = 0;       // the program's: 0, 64 for a usage error, or the error's number
  std::string standardError;  // the local screen, and a usage error's line as the program writes it
};

// What the menu writes each time it is shown, heading and prompt included.
std::string menuScreen(const std::string& configFileName);

// Runs tallix with `arguments` and `input` on its console.
ShellRun runShell(const std::vector<std::string>& arguments, const std::string& input = "");
// The same in a run whose today is `today` instead of the host's.
ShellRun runShellOn(const std::string& today, const std::vector<std::string>& arguments,
                    const std::string& input = "");

}  // namespace tallix::test
