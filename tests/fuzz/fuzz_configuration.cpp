// Fuzzes the configuration reader and the configuration editor with hostile
// configuration files.
//
// Input: the configuration file.
//
// Properties:
// - the reader never crashes; the only run-time error it may end with is 106
//   (line 22 or 23 is not a 16-bit whole number), and then the input is
//   done, since the editor starts by reading the same file;
// - what the reader gives keeps every text within its width (paths 100 and
//   80, baud rates 5 and protocols 10 as padded), counts the entries in use
//   within their lists, and names the database files after the data path;
// - the editor, answered Enter at every question, writes 32 lines that the
//   reader takes without error and that keep every setting (the data path
//   gains its final "\", entries lose their leading blanks, "All Other" is
//   dropped);
// - a second editor round trip writes exactly the same file as the first:
//   the editor's output is a fixed point.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/run_error.h"
#include "shared/configuration.h"
#include "shared/text.h"
#include "shell/config_editor.h"

namespace {

using namespace tallix;
using namespace tallix::fuzz;

const std::string kTarget = "fuzz_configuration";
const std::string kFile = "tallix.cfg";

// More Enter answers than the editor asks questions (33); running out would
// end the dialogue early, which is itself a finding.
const std::string kEnterEverywhere(64, '\n');

void check(bool holds, const std::string& what) {
  if (!holds) fail(kTarget, what);
}

void checkBounds(const Configuration& c, const std::string& which) {
  auto noLineEnd = [](const std::string& text) {
    return text.find_first_of("\r\n\x1A") == std::string::npos;
  };
  auto text = [&](const std::string& value, std::size_t width, const char* name) {
    check(value.size() <= width && noLineEnd(value), which + ": " + name + " \"" + visible(value) +
                                                         "\" is longer than " + std::to_string(width) +
                                                         " or holds a line end");
  };
  text(c.dataPath, 100, "dataPath");
  text(c.logPath, 80, "logPath");
  text(c.cpsDisplayPath, 80, "cpsDisplayPath");
  for (const std::string& rate : c.baudRates) text(rate, 5, "a baud rate");
  for (const std::string& rate : c.baudRates)
    check(rate.size() == 5, which + ": a baud rate is not padded to 5");
  for (const std::string& protocol : c.protocols) text(protocol, 10, "a protocol");
  for (const std::string& protocol : c.protocols)
    check(protocol.size() == 10, which + ": a protocol is not padded to 10");
  check(c.baudCount >= 0 && c.baudCount <= 8, which + ": baudCount " + std::to_string(c.baudCount));
  check(c.protocolCount >= 0 && c.protocolCount <= 10,
        which + ": protocolCount " + std::to_string(c.protocolCount));
  if (c.protocolCount < 10)
    check(c.protocols[c.protocolCount] == " All Other",
          which + ": no \" All Other\" after the last protocol");
  text(c.securityDisplayPath, 100, "securityDisplayPath");
  text(c.fileNameDisplayPath, 100, "fileNameDisplayPath");
  text(c.callerDisplayPath, 100, "callerDisplayPath");
  text(c.doorsDisplayPath, 100, "doorsDisplayPath");
  text(c.topFilesDisplayPath, 100, "topFilesDisplayPath");
  text(c.timeOfDayDisplayPath, 100, "timeOfDayDisplayPath");
  text(c.areaStatsDisplayPath, 100, "areaStatsDisplayPath");
  text(c.topCallersDisplayPath, 100, "topCallersDisplayPath");
  text(c.topDownloadersDisplayPath, 100, "topDownloadersDisplayPath");
  check(c.callsPath == c.dataPath + "calls.tlx" && c.messagesPath == c.dataPath + "messages.tlx" &&
            c.downloadPath == c.dataPath + "download.tlx" && c.uploadPath == c.dataPath + "upload.tlx" &&
            c.doorsPath == c.dataPath + "doors.tlx",
        which + ": a database file is not the data path followed by its name");
}

// An entry as the editor writes it back.
std::string bareRate(const std::string& entry) { return std::string(withoutLeadingBlanks(entry)); }
std::string bareProtocol(const std::string& entry) {
  const std::string bare(withoutLeadingBlanks(entry));
  return bare == "All Other" ? std::string() : bare;
}

// The settings read back from the editor's file against those it was given.
void checkKept(const Configuration& before, const Configuration& after) {
  const std::string expectedData = !before.dataPath.empty() && before.dataPath.back() == '\\'
                                       ? before.dataPath
                                       : bounded(before.dataPath + "\\", 100);
  check(after.dataPath == expectedData, "the editor wrote the data path \"" + visible(before.dataPath) +
                                            "\" back as \"" + visible(after.dataPath) + "\"");
  auto same = [](const std::string& a, const std::string& b, const char* name) {
    check(a == b, std::string("the editor changed ") + name + " from \"" + visible(a) + "\" to \"" +
                      visible(b) + "\"");
  };
  same(before.logPath, after.logPath, "logPath");
  same(before.cpsDisplayPath, after.cpsDisplayPath, "cpsDisplayPath");
  int baudCount = 8;
  for (std::size_t i = 0; i < 8; ++i) {
    same(bareRate(before.baudRates[i]), bareRate(after.baudRates[i]), "a baud rate");
    if (bareRate(before.baudRates[i]).empty() && baudCount == 8) baudCount = static_cast<int>(i);
  }
  check(after.baudCount == baudCount, "the editor's file reads " + std::to_string(after.baudCount) +
                                          " baud rates instead of " + std::to_string(baudCount));
  int protocolCount = 10;
  for (std::size_t i = 0; i < 10; ++i) {
    same(bareProtocol(before.protocols[i]), bareProtocol(after.protocols[i]), "a protocol");
    if (bareProtocol(before.protocols[i]).empty() && protocolCount == 10) protocolCount = static_cast<int>(i);
  }
  check(after.protocolCount == protocolCount, "the editor's file reads " +
                                                  std::to_string(after.protocolCount) +
                                                  " protocols instead of " + std::to_string(protocolCount));
  check(after.minPercent == before.minPercent && after.maxPercent == before.maxPercent,
        "the editor changed the percentages");
  same(before.securityDisplayPath, after.securityDisplayPath, "securityDisplayPath");
  same(before.fileNameDisplayPath, after.fileNameDisplayPath, "fileNameDisplayPath");
  same(before.callerDisplayPath, after.callerDisplayPath, "callerDisplayPath");
  same(before.doorsDisplayPath, after.doorsDisplayPath, "doorsDisplayPath");
  same(before.topFilesDisplayPath, after.topFilesDisplayPath, "topFilesDisplayPath");
  same(before.timeOfDayDisplayPath, after.timeOfDayDisplayPath, "timeOfDayDisplayPath");
  same(before.areaStatsDisplayPath, after.areaStatsDisplayPath, "areaStatsDisplayPath");
  same(before.topCallersDisplayPath, after.topCallersDisplayPath, "topCallersDisplayPath");
  same(before.topDownloadersDisplayPath, after.topDownloadersDisplayPath, "topDownloadersDisplayPath");
}

Configuration read(const std::string& which) {
  try {
    return readConfiguration(kFile);
  } catch (const RunError& error) {
    judgeRunError(kTarget, "reading " + which, error);
    throw;
  }
}

// One editor round trip, answering Enter everywhere; the file it wrote.
std::string editAnsweringEnter(const std::string& which) {
  setConsoleInput(kEnterEverywhere);
  try {
    editConfiguration(kFile);
  } catch (const RunError& error) {
    judgeRunError(kTarget, which, error);
    throw;
  }
  const std::string written = readFile(kFile);
  const std::vector<std::string> lines = writtenLines(kTarget, kFile + " after " + which, written);
  check(lines.size() == 32, which + " wrote " + std::to_string(lines.size()) + " lines, not 32");
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  prepareFuzzer(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchInput scratch;
  writeFile(kFile, std::string_view(reinterpret_cast<const char*>(data), size));

  Configuration original;
  try {
    original = readConfiguration(kFile);
  } catch (const RunError& error) {
    if (error.code == kInvalidNumericFormat) return 0;
    judgeRunError(kTarget, "the first reading", error);
    return 0;
  }
  checkBounds(original, "the file as given");

  try {
    const std::string first = editAnsweringEnter("the first editor round trip");
    const Configuration reread = read("the first editor's file");
    checkBounds(reread, "the first editor's file");
    checkKept(original, reread);
    const std::string second = editAnsweringEnter("the second editor round trip");
    if (second != first)
      fail(kTarget, "the second editor round trip wrote \"" + visible(second) +
                        "\" after the first wrote \"" + visible(first) + "\"");
  } catch (const RunError&) {
    // judgeRunError found the scratch directory failing; the input is passed over.
  }
  return 0;
}
