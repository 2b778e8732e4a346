#include "reports/file_downloads.h"

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/display_file.h"
#include "reports/record_fields.h"
#include "reports/records_in_period.h"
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
  PeriodReading reading;
  reading.startDate = reportPeriod().startDate;

  armFirstRecord(reading);
  TextReader downloads = TextReader::open(configuration.downloadPath);
  TextWriter out = createDisplayFile(configuration.fileNameDisplayPath);
  // Padded like the stored column, so that the comparison is a plain one.
  const std::string sought = field(bounded(fileName, 255), downloadColumns::fileName.width);

  forEachRecordInPeriod(reading, downloads, [&](std::string_view record) {
    if (fieldOf(record, downloadColumns::fileName) != sought) return false;
    // The heading comes just before the first download listed.
    if (reading.firstRecordArmed) {
      out.writeLine("Download statistics for " + sought + " from " + toShownDate(fieldOf(record, kDateColumn)));
      out.writeLine("");
      out.writeLine("  Date     Time   Baud MNP  CPS    Protocol      Caller's name   Security ");
    }
    out.writeLine(fileDownloadLine(record));
    return true;
  });
  downloads.close();
  out.close();
}

}  // namespace tallix
