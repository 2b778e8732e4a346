/*
 * Gives the fuzz targets an empty directory and in-memory console streams per input, plus the
 * checks that decide whether an outcome is a finding. prepareFuzzer has to run first, while the
 * working directory is still the start directory. A ScratchInput then moves the process into the
 * scratch directory until it is destroyed, and the file helpers resolve relative paths there. The
 * directory and streams are process-wide state, so only one input can run at a time. Findings end
 * in fail, which aborts so that libFuzzer keeps the input.
 */
#include "fuzz_support.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/console.h"

namespace tallix::fuzz {
namespace {

namespace fs = std::filesystem;

// The streams the jobs print their progress on; kept for the whole process.
std::istringstream consoleIn;
std::ostringstream consoleOut;
std::ostringstream localScreen;

// An empty path means that no scratch directory exists yet; makeScratchRoot and removeScratchRoot
// both test for that.
fs::path& scratchRoot() {
  static fs::path root;
  return root;
}

// Where the fuzzer was started; the working directory between inputs.
fs::path& startDirectory() {
  static fs::path start;
  return start;
}

// Steps out of the directory before deleting it. Errors are ignored because this runs at exit or
// just before an abort, where nothing could handle them.
void removeScratchRoot() {
  std::error_code ignored;
  if (!scratchRoot().empty()) {
    fs::current_path(startDirectory(), ignored);
    fs::remove_all(scratchRoot(), ignored);
  }
}

// A new directory under `base`; empty when it cannot be made there.
fs::path madeDirectory(const fs::path& base) {
  std::string pattern = (base / "tallix-fuzz-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the pattern must be a writable buffer and holds the
  // real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void makeScratchRoot() {
  if (!scratchRoot().empty()) return;
  // Every input writes and reads a dozen small files: a memory file system
  // makes that several times quicker, unless TMPDIR names another place.
  if (std::getenv("TMPDIR") == nullptr) scratchRoot() = madeDirectory("/dev/shm");
  // Reached when TMPDIR is set, which temp_directory_path honours, or when the memory file system
  // refused the directory.
  if (scratchRoot().empty()) scratchRoot() = madeDirectory(fs::temp_directory_path());
  if (scratchRoot().empty()) {
    std::perror("tallix fuzz: cannot make a scratch directory");
    std::abort();
  }
  if (startDirectory().empty()) startDirectory() = fs::current_path();
  // Registered after both static paths are constructed, so the handler runs before they are
  // destroyed.
  std::atexit(removeScratchRoot);
  consoleStreams() = ConsoleStreams{&consoleIn, &consoleOut, &localScreen};
}

std::string absolute(const std::string& path) {
  return path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

}  // namespace

// Gives one part more than there are separators, so even empty input yields one empty part and
// parts[0] can be read without a check.
std::vector<std::string> splitParts(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = input.find(kPartSeparator, start);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(start, at - start));
    start = at + kPartSeparator.size();
  }
  parts.emplace_back(input.substr(start));
  return parts;
}

std::string partOr(const std::vector<std::string>& parts, std::size_t index, const std::string& otherwise) {
  return index < parts.size() ? parts[index] : otherwise;
}

// Rewrites relative paths in the arguments as absolute ones, because libFuzzer would otherwise
// resolve them inside the scratch directory while an input runs.
void prepareFuzzer(int* argc, char*** argv) {
  startDirectory() = fs::current_path();
  // libFuzzer's flags that name a file or a folder.
  static const char* const kPathFlags[] = {
      "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=", "-merge_control_file="};
  // Static, like the pointer list below, because argv keeps pointing into them after the return.
  static std::vector<std::string> arguments;
  arguments.assign(*argv, *argv + *argc);
  bool prefixGiven = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (argument.empty()) continue;
    if (argument[0] != '-') {
      argument = absolute(argument);
      continue;
    }
    for (const char* flag : kPathFlags) {
      const std::string_view name(flag);
      if (argument.compare(0, name.size(), name) != 0) continue;
      std::string value = argument.substr(name.size());
      // libFuzzer puts the prefix directly before the artifact's name, so a final slash matters:
      // started in /w, "out/" must become "/w/out/", while "out/crash-" becomes "/w/out/crash-".
      const bool folder = name == "-artifact_prefix=" && !value.empty() && value.back() == '/';
      value = absolute(value);
      if (folder && (value.empty() || value.back() != '/')) value += '/';
      argument = std::string(name) + value;
      prefixGiven = prefixGiven || name == "-artifact_prefix=";
      break;
    }
  }
  // Without a prefix, artifacts would go to the working directory, which during an input is the
  // scratch directory that fail deletes.
  if (!prefixGiven) arguments.push_back("-artifact_prefix=" + startDirectory().string() + "/");
  static std::vector<char*> pointers;
  pointers.clear();
  // Pointers are taken only once the list is complete, since a growing vector moves its strings.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
}

ScratchInput::ScratchInput() {
  makeScratchRoot();
  fs::current_path(scratchRoot());
  // Emptying happens here rather than in the destructor, so an input starts clean whatever the one
  // before left.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratchRoot())) fs::remove_all(entry.path());
  consoleIn.str("");
  // str replaces only the text; clear is needed too, or an end-of-file state left by an earlier
  // job would block further reading.
  consoleIn.clear();
  consoleOut.str("");
  consoleOut.clear();
  localScreen.str("");
  localScreen.clear();
}

ScratchInput::~ScratchInput() {
  std::error_code ignored;
  fs::current_path(startDirectory(), ignored);
}

void makeFolder(const std::string& folder) { fs::create_directories(folder); }

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "tallix fuzz: cannot write %s in the scratch directory\n", path.c_str());
    std::abort();
  }
}

void appendFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "tallix fuzz: cannot append to %s in the scratch directory\n", path.c_str());
    std::abort();
  }
}

// A missing file reads as empty, so callers that must tell the two apart use fileIsThere.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileIsThere(const std::string& path) { return fs::exists(path); }

std::string consoleOutput() { return consoleOut.str(); }

void clearConsoleOutput() {
  consoleOut.str("");
  consoleOut.clear();
}

void setConsoleInput(const std::string& text) {
  consoleIn.str(text);
  consoleIn.clear();
}

// Reads leniently: CR, LF or CR LF ends a line, Ctrl-Z ends the file, and characters beyond the
// width are dropped. "A\r\nB\n\rC" gives "A", "B", "" and "C"; a final line end adds no empty
// line.
std::vector<std::string> dosLines(std::string_view bytes, std::size_t width) {
  const std::size_t ctrlZ = bytes.find('\x1A');
  if (ctrlZ != std::string_view::npos) bytes = bytes.substr(0, ctrlZ);
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.emplace_back(bytes.substr(i, std::min(end - i, width)));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    i = end + 1;
  }
  return lines;
}

// Stricter than dosLines, since it judges files the program wrote: a lone CR or LF stays inside
// its line for the caller to find, and an unfinished last line is a finding.
std::vector<std::string> writtenLines(const std::string& target, const std::string& path,
                                      std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos)
      fail(target, path + " ends in a line without CR LF: \"" + visible(bytes.substr(start)) + "\"");
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string scratchConfiguration(const std::string& logPath) {
  const char* const lines[] = {
      "data\\", logPath.c_str(), "display\\cps.txt",
      // Baud rates and protocols; the first empty entry ends each list.
      "2400", "9600", "14400", "", "", "", "", "",
      "Zmodem", "Ymodem", "Xmodem", "", "", "", "", "", "", "",
      // The percentage window of the transfer rates.
      "50", "120",
      "display\\security.txt", "display\\filename.txt", "display\\caller.txt", "display\\doors.txt",
      "display\\topfiles.txt", "display\\timeday.txt", "display\\areas.txt", "display\\topcall.txt",
      "display\\topdl.txt"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Must run while the scratch directory is the working directory, as both the disk query and the
// probe file use relative paths.
bool scratchSetupFailed() {
  struct statvfs disk;
  if (::statvfs(".", &disk) != 0) return true;
  constexpr unsigned long long kLeastFree = 16ull << 20;
  if (static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kLeastFree) return true;
  const char* const probe = "scratch-probe.tmp";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    out << "probe\r\n";
    // The stream buffers its output, so a write error may show only after the flush.
    out.flush();
    if (!out) return true;
  }
  std::error_code error;
  fs::remove(probe, error);
  return static_cast<bool>(error);
}

// Never returns, which writtenLines relies on. The directory is removed by hand because abort
// skips the atexit handlers.
void fail(const std::string& target, const std::string& what) {
  // libFuzzer keeps the input; the scratch files are of no more use.
  removeScratchRoot();
  std::fprintf(stderr, "\n==== %s: property broken: %s\n", target.c_str(), what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Returns only when the scratch directory is at fault; callers must then give up the input, as its
// job did not finish.
void judgeRunError(const std::string& target, const std::string& during, const RunError& error) {
  const std::string text =
      "run-time error " + std::to_string(error.code) + " (" + error.message + ") during " + during;
  if (scratchSetupFailed()) {
    std::fprintf(stderr, "%s: scratch directory failed, input passed over: %s\n", target.c_str(),
                 text.c_str());
    return;
  }
  fail(target, text);
}

// Escapes the backslash as well, so a shown \x0D can only mean a real CR and never those four
// characters in the text.
std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as FFFFFFE9 without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace tallix::fuzz
