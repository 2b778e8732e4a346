#include "platform/run_error.h"

#include <filesystem>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

#include "platform/console.h"
#include "platform/host.h"

namespace tallix {

void failRun(int code, const std::string& operation, const std::string& file,
             const std::string& reason) {
  RunError error;
  error.code = code;
  error.message = "cannot " + operation + " " + file + ": " + reason;
  error.location = operation + " " + file;
  throw error;
}

namespace {

// A file the host would not open, named with the folder it was looked for
// in when its name is relative: a run started in the wrong folder shows
// where it looked.
[[noreturn]] void failHostRun(int code, const std::string& operation, const std::string& file,
                              const std::string& hostFile, const std::string& reason) {
  RunError error;
  error.code = code;
  error.message = "cannot " + operation + " " + file;
  if (operation == "open" && !hostFile.empty() && !std::filesystem::path(hostFile).has_root_directory()) {
    const std::string folder = currentHost().currentFolder();
    if (!folder.empty()) error.message += " in " + folder;
  }
  error.message += ": " + reason;
  error.location = operation + " " + file;
  throw error;
}

}  // namespace

void failRunFromHost(const std::error_code& error, const std::string& operation, const std::string& file,
                     bool writing) {
  Host& host = currentHost();
  failHostRun(host.dosError(error, writing), operation, file, file, host.errorWords(error));
}

void failRunOnHostFile(const std::error_code& error, const std::string& operation, const std::string& file,
                       const std::string& hostFile, bool writing) {
  Host& host = currentHost();
  int code = host.dosError(error, writing);
  if (code == kFileNotFound) {
    const std::size_t slash = hostFile.rfind('/');
    if (slash != std::string::npos && slash > 0 &&
        host.status(hostFile.substr(0, slash), Links::kFollow).kind != FileKind::kFolder)
      code = kPathNotFound;
  }
  failHostRun(code, operation, file, hostFile, host.errorWords(error));
}

namespace {

std::string& programNameText() {
  static std::string name;
  return name;
}

// A line of the program's own on standard error.
std::string ownLine(const std::string& text) {
  return programNameText().empty() ? text : programNameText() + ": " + text;
}

}  // namespace

void setProgramName(const std::string& name) { programNameText() = name; }
const std::string& programName() { return programNameText(); }

void warn(const std::string& text) { localScreenWriteLine(ownLine(text)); }

int reportUsageError(const std::string& problem) {
  warn(problem);
  localScreenWriteLine("Try '" + programNameText() + " --help'.");
  return kUsageError;
}

void failUsage(const std::string& problem) {
  RunError error;
  error.code = kUsageError;
  error.message = problem;
  error.usage = true;
  throw error;
}

void endQuietly() {
  RunError end;
  end.code = kQuietEnd;
  throw end;
}

int runGuarded(const std::function<void()>& work) {
  // A reader of the standard output that goes away ("tallix -r | head")
  // must not kill the program in the middle of a database write: the write
  // to the closed output fails instead, and the job goes on.
  currentHost().ignoreSignal(HostSignal::kBrokenPipe);
  // A write past the file size limit (ulimit -f) fails, and is reported as
  // the full disk it stands for, instead of killing the program unheard.
  currentHost().ignoreSignal(HostSignal::kFileSizeLimit);
  // Where the C library would turn every LF into CR LF, and a display's own
  // CR LF into CR CR LF.
  currentHost().useBinaryStandardStreams();
  const std::string_view end = consoleLineEnd();
  try {
    work();
    std::cout.flush();
    return 0;
  } catch (const RunError& error) {
    std::cout.flush();
    if (error.code == kQuietEnd) return 0;
    std::cerr << ownLine(error.message) << end;
    if (!error.usage) std::cerr << "Runtime error " << error.code << " at " << error.location << "." << end;
    std::cerr.flush();
    return error.code;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    // DOS's number for a heap that cannot hold the program's tables.
    std::cerr << ownLine("not enough memory for the program's tables") << end
              << "Runtime error 203 at allocate tables." << end;
    return 203;
  } catch (const std::system_error& error) {
    std::cout.flush();
    const int code = currentHost().dosError(error.code(), false);
    std::cerr << ownLine(error.what()) << end << "Runtime error " << code << " at system call." << end;
    return code;
  } catch (const std::exception& error) {
    // Nothing may end a program by an abort: an unexpected failure still
    // ends it with a run-time error.
    std::cout.flush();
    std::cerr << ownLine(error.what()) << end << "Runtime error " << kDiskReadError << " at unknown." << end;
    return kDiskReadError;
  }
}

}  // namespace tallix
