// A double of the jobs' entries that records each call (the entry's name and
// the texts it takes), and the shell run against it with a scripted console.
#pragma once

#include <ostream>
#include <string>
#include <vector>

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

 private:
  std::vector<JobCall> calls_;
};

struct ShellRun {
  std::vector<JobCall> calls;
  std::string output;
  std::string localScreen;  // standard error
  bool inputEnded = false;  // ended because standard input ran out
  int errorCode = 0;        // a run-time error that ended the run
};

// Runs tallix with `arguments` and `input` on its console.
ShellRun runShell(const std::vector<std::string>& arguments, const std::string& input = "");

}  // namespace tallix::test
