#include "view/headless_chromium.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<fs::path> findChromium() { return findOnPath("chromium"); }

ChromiumRun runChromium(const fs::path& chromium, const fs::path& profile,
                        const std::vector<std::string>& arguments, std::chrono::seconds limit) {
  std::vector<std::string> all = {chromium.string(),
                                  "--headless",
                                  "--disable-gpu",
                                  "--disable-quic",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--user-data-dir=" + profile.string()};
  if (::geteuid() == 0) all.push_back("--no-sandbox");
  all.insert(all.end(), arguments.begin(), arguments.end());

  // Output goes to files, so that nothing waits on a full pipe.
  const fs::path outFile = profile.string() + ".out";
  const fs::path errFile = profile.string() + ".err";
  ChromiumRun run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    // A process group of its own, so that its helpers end with it.
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  // The browser is waited for without being reaped, so that its process
  // group, helpers left behind included, can be ended by its number before
  // that number is free for another process.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) break;
    if (info.si_pid == pid) {
      run.finished = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(-pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (run.finished && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  run.out = fileText(outFile);
  run.err = fileText(errFile);
  return run;
}

}  // namespace tallix::test
