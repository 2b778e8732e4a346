#include "reports/file_downloads.h"

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/display_file.h"
#include "shared/configuration.h"
#include "shared/dates.h"
#include "shared/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

std::string fileDownloadLine(std::string_view line) {
  using namespace downloadColumns;
  // The stored caller name keeps its leading blanks, which part it from the
  // protocol.
  return field(toShownDate(takeField(line, date)), 8) + "  " + field(takeField(line, time), 5) +
         "  " + field(takeField(line, baud), 5) + "  " + field(takeField(line, mnp), 1) + "  " +
         field(takeField(line, cps), 4) + "  " + field(takeField(line, protocol), 10) +
         field(takeField(line, callerName), 20) + "  " + field(takeField(line, securityLevel), 10);
}

}  // namespace

void buildFileDownloadsDisplay(const std::string& configFileName, const std::string& fileName,
                               const std::string& periodText) {
  consoleWriteLine("preparing specific filename display...");
  consoleWriteLine("reading downloads...");
  const Configuration configuration = readConfiguration(bounded(configFileName, 255));
  resolvePeriod(bounded(periodText, 255));
  const std::string& startDate = reportPeriod().startDate;

  bool firstRecordArmed = true;
  TextReader downloads = TextReader::open(configuration.downloadPath);
  TextWriter out = createDisplayFile(configuration.fileNameDisplayPath);
  // Padded like the stored column, so that the comparison is a plain one.
  const std::string sought = field(bounded(fileName, 255), downloadColumns::fileName.width);

  std::string line;
  while (downloads.readLine(line, kRecordLineWidth)) {
    if (!inPeriod(line, startDate)) continue;
    if (takeField(line, downloadColumns::fileName) != sought) continue;
    if (firstRecordArmed) {
      firstRecordArmed = false;
      const std::string shownFrom = toShownDate(takeField(line, kDateColumn));
      out.writeLine("Download statistics for " + sought + " from " + shownFrom);
      out.writeLine("");
      out.writeLine("  Date     Time   Baud MNP  CPS    Protocol      Caller's name   Security ");
    }
    out.writeLine(fileDownloadLine(line));
  }
  downloads.close();
  out.close();
}

}  // namespace tallix
