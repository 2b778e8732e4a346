#include "platform/run_error.h"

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

void failRunFromHost(const std::error_code& error, const std::string& operation, const std::string& file,
                     bool writing) {
  Host& host = currentHost();
  failRun(host.dosError(error, writing), operation, file, host.errorWords(error));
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
  failRun(code, operation, file, host.errorWords(error));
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
  try {
    work();
    std::cout.flush();
    return 0;
  } catch (const RunError& error) {
    std::cout.flush();
    if (error.code == kQuietEnd) return 0;
    std::cerr << ownLine(error.message) << "\n";
    if (!error.usage) std::cerr << "Runtime error " << error.code << " at " << error.location << ".\n";
    std::cerr.flush();
    return error.code;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    // DOS's number for a heap that cannot hold the program's tables.
    std::cerr << ownLine("not enough memory for the program's tables") << "\n"
              << "Runtime error 203 at allocate tables.\n";
    return 203;
  } catch (const std::system_error& error) {
    std::cout.flush();
    const int code = currentHost().dosError(error.code(), false);
    std::cerr << ownLine(error.what()) << "\n" << "Runtime error " << code << " at system call.\n";
    return code;
  } catch (const std::exception& error) {
    // Nothing may end a program by an abort: an unexpected failure still
    // ends it with a run-time error.
    std::cout.flush();
    std::cerr << ownLine(error.what()) << "\n" << "Runtime error " << kDiskReadError << " at unknown.\n";
    return kDiskReadError;
  }
}

}  // namespace tallix
