// What the fuzz targets share: a scratch directory that is the working
// directory while an input runs, quiet console streams, splitting one input
// into several files, an independent reader of DOS text lines for
// the properties to compare against, and the report of a broken property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_error.h"

namespace tallix::fuzz {

// Between the parts of an input that stands for several files: a line of
// three tildes, with the line end before it and after it taken away, so
// that each part keeps its own CR LF line ends.
inline constexpr std::string_view kPartSeparator = "\n~~~\n";

// The input as text, cut at every separator. An input without one is one
// part.
std::vector<std::string> splitParts(const std::uint8_t* data, std::size_t size);
// The part at `index`, or the empty text when the input has fewer parts.
std::string partOr(const std::vector<std::string>& parts, std::size_t index,
                   const std::string& otherwise = {});

// Called from LLVMFuzzerInitialize, before libFuzzer reads its flags: the
// inputs run in a scratch directory, so every corpus, file and path flag of
// the command line is made absolute, and the artifact prefix (a crash file's
// folder) defaults to the directory the fuzzer was started in.
void prepareFuzzer(int* argc, char*** argv);

// One input's stay in the scratch directory: a fresh directory (in
// /dev/shm unless TMPDIR is set, else in the temporary directory) made once
// per process and emptied for every input, so that nothing of the previous
// input is seen by the next; the console streams are string streams,
// emptied too. The working directory is the scratch directory while the
// object lives.
class ScratchInput {
 public:
  ScratchInput();
  ~ScratchInput();
  ScratchInput(const ScratchInput&) = delete;
  ScratchInput& operator=(const ScratchInput&) = delete;
};

// Creates `folder` in the working directory.
void makeFolder(const std::string& folder);

void writeFile(const std::string& path, std::string_view bytes);
void appendFile(const std::string& path, std::string_view bytes);
// The file's bytes; the empty text when it does not exist.
std::string readFile(const std::string& path);
bool fileIsThere(const std::string& path);

// What the program's console received since the last reset or clear.
std::string consoleOutput();
void clearConsoleOutput();
// Sets the text the console's standard input will give.
void setConsoleInput(const std::string& text);

// The lines a DOS text reader must find in `bytes`, each kept to `width`
// characters: a CR ends a line and an LF right after it is skipped, a lone
// LF ends a line, Ctrl-Z ends the text, a last line without a line end is
// still a line, and a text ending in a line end has no empty line after it.
// Written apart from the product's reader so that the two can be compared.
std::vector<std::string> dosLines(std::string_view bytes, std::size_t width = std::string::npos);

// The lines of a file the product wrote: every line must end in CR LF; a
// line end missing at the end of the file is a broken property.
std::vector<std::string> writtenLines(const std::string& target, const std::string& path,
                                      std::string_view bytes);

// The 32 lines of a configuration whose data folder is "data\" and whose
// nine displays and transfer rate display go into "display\" under the
// usual names, with the log at `logPath`.
std::string scratchConfiguration(const std::string& logPath = "activity.log");

// Whether a run-time error can be blamed on the machine rather than the
// code: the scratch directory can no longer take a small file, or the disk
// is nearly full.
bool scratchSetupFailed();

// Reports a broken property of `target` on the standard error and aborts,
// so that libFuzzer keeps the input as a crash file.
[[noreturn]] void fail(const std::string& target, const std::string& what);

// For a run-time error that no input of the target can cause (every file the
// job needs was written just before): returns, after a note, when the
// scratch setup failed (scratchSetupFailed), so that the target passes the
// input over; otherwise the error is a finding and this aborts.
void judgeRunError(const std::string& target, const std::string& during, const RunError& error);

// A text shown with its unprintable bytes as \xNN, for reports.
std::string visible(std::string_view text);

}  // namespace tallix::fuzz
