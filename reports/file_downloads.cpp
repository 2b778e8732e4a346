#include "reports/file_downloads.h"

#include "platform/console.h"
#include "platform/text_file.h"
#include "reports/common/display_file.h"
#include "database/records_in_period.h"
#include "shared/configuration.h"
#include "shared/dates.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// Written into `out`, whose room is kept from one listed download to the
// next.
void writeFileDownloadLine(std::string& out, std::string_view line) {
  using namespace downloadColumns;
  out.clear();
  appendField(out, toShownDate(takeField(line, date)), 8);
  out += "  ";
  appendField(out, takeField(line, time), 5);
  out += "  ";
  appendField(out, takeField(line, baud), 5);
  out += "  ";
  appendField(out, takeField(line, mnp), 1);
  out += "  ";
  appendField(out, takeField(line, cps), 4);
  out += "  ";
  appendField(out, takeField(line, protocol), 10);
  // The stored caller name keeps its leading blanks, which part it from the
  // protocol.
  appendField(out, takeField(line, callerName), 20);
  out += "  ";
  appendField(out, takeField(line, securityLevel), 10);
}

}  // namespace

void buildFileDownloadsDisplay(const std::string& configFileName, const std::string& fileName,
                               const ReportPeriod& period) {
  consoleWriteLine("preparing specific filename display...");
  consoleWriteLine("reading downloads...");
  const Configuration configuration = readConfiguration(bounded(configFileName, 255));
  writeRefusedDateLine(period);
  PeriodReading reading;
  reading.startDate = period.startDate;
  reading.database = beginDatabaseReading(configuration);

  TextReader downloads = openDatabaseFile(reading.database, configuration.downloadPath);
  TextWriter out = createDisplayFile(configuration, &Configuration::fileNameDisplayPath, configFileName);
  // Padded like the stored column, so that the comparison is a plain one.
  const std::string sought = field(bounded(fileName, 255), downloadColumns::fileName.width);

  std::string listed;
  forEachRecordInPeriod(reading, downloads, Dating::title, [&](std::string_view record) {
    if (takeField(record, downloadColumns::fileName) != sought) return false;
    // The heading comes just before the first download listed.
    if (reading.firstRecordArmed) {
      out.writeLine("Download statistics for " + sought + " from " + toShownDate(takeField(record, kDateColumn)));
      out.writeLine("");
      out.writeLine("  Date     Time   Baud MNP  CPS    Protocol      Caller's name   Security ");
    }
    writeFileDownloadLine(listed, record);
    out.writeLine(listed);
    return true;
  });
  downloads.close();
  endDatabaseReading(reading.database);
  out.close();
}

}  // namespace tallix
