#include "import/repeated_import.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "shared/dates.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// A call as the log gives it and as its CallRecord stores it.
struct LoggedCall {
  std::string shownDate;   // MM/DD/YY, as the log writes it
  std::string storedDate;  // YY/MM/DD, as the record holds it
  std::string time;
  std::string callerName;  // as the record holds it, without the blanks that align it
};

// The first call of the log: with no stamp to resume after, the import
// takes it first.
std::optional<LoggedCall> firstCallOf(const std::string& logPath, LogFormat format) {
  const std::optional<std::string> line = firstConnectLine(logPath);
  if (!line) return std::nullopt;
  const ConnectFields connect = cutConnectLine(*line, format);
  return LoggedCall{std::string(connect.date), toStoredDate(connect.date), std::string(connect.time),
                    std::string(withoutLeadingBlanks(connect.callerName))};
}

// Whether a record of calls.tlx has the call's date, time and caller name,
// the name compared in its column as the import would write it.
bool holdsCall(const std::string& callsPath, const LoggedCall& call) {
  if (!fileExists(callsPath)) return false;
  TextReader calls = TextReader::open(callsPath);
  const std::string name = field(call.callerName, callColumns::callerName.width);
  std::string_view line;
  while (calls.nextLine(line, kRecordLineWidth))
    if (takeField(line, callColumns::date) == call.storedDate && takeField(line, callColumns::time) == call.time &&
        takeField(line, callColumns::callerName) == name)
      return true;
  return false;
}

}  // namespace

std::optional<std::string> firstConnectLine(const std::string& logPath) {
  TextReader log = TextReader::open(logPath);
  std::string_view line;
  while (log.nextLine(line, kLogLineWidth))
    if (isConnectLine(line)) return std::string(line);
  return std::nullopt;
}

void refuseRepeatedImport(const Configuration& configuration, const std::string& lastLinePath,
                          LogFormat format) {
  const std::optional<LoggedCall> call = firstCallOf(configuration.logPath, format);
  if (!call || !holdsCall(configuration.callsPath, *call)) return;
  // The folder it was looked for in, the working directory: the absolute
  // name without its last part.
  const std::string folder = std::filesystem::path(absoluteHostPath(lastLinePath)).parent_path().string();
  // Thrown whole rather than through failRun: the line is a sentence of its
  // own, naming the folder, the call and the two ways out.
  RunError error;
  error.code = kAccessDenied;
  error.message = "no " + lastLinePath + " in " + folder + ", and the database already holds the log's call of " +
                  call->shownDate + " " + call->time + " by " + call->callerName +
                  ": importing would add those calls again; run tallix from the folder of the last import, "
                  "or put the stamp to resume after into " + lastLinePath;
  error.location = "find " + lastLinePath;
  throw error;
}

}  // namespace tallix
