/*
 * Builds one caller's plain-text display in two stages: the calls pass and the counting passes
 * fill the totals, which are written at once, then the transfer files are read again for the
 * listings. One PeriodReading carries the start date, the shown dates and the database reading
 * through the counting. The calls pass must come first, since it may complete the partial name
 * that the later passes compare in full.
 */
#include "reports/caller_display.h"

#include <algorithm>

#include "platform/console.h"
#include "reports/common/caller_statistics.h"
#include "reports/common/display_file.h"
#include "shared/configuration.h"
#include "shared/dates.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {

void writeCallerDisplayStatistics(TextWriter& out, const std::string& name,
                                  const std::string& shownFrom, const std::string& shownTo,
                                  const CallerTotals& totals) {
  out.writeLine("    Statistics for " + name + " from " + shownFrom + " to " + shownTo);
  out.writeLine("     ");
  out.writeLine(callerTotalsHeading());
  out.writeLine(callerTotalsLine(totals, formatMinutes(totals.totalMinutes)));
}

void buildCallerDisplay(const std::string& configFileName, const std::string& callerName,
                        const ReportPeriod& period) {
  consoleWriteLine("preparing individual caller display file...");
  consoleWriteLine("reading statistics...");
  const Configuration configuration = readConfiguration(bounded(configFileName, 255));
  CallerTotals totals;
  // A path that names a data file is refused here, before any database record is read.
  TextWriter out = createDisplayFile(configuration, &Configuration::callerDisplayPath, configFileName);

  writeRefusedDateLine(period);
  std::string name = bounded(callerName, 255);
  std::replace(name.begin(), name.end(), '_', ' ');

  PeriodReading reading;
  reading.startDate = period.startDate;
  reading.database = beginDatabaseReading(configuration);
  countCallerCalls(configuration, reading, name, totals);
  countCallerRecords(configuration, name, totals, reading);

  // The period runs from the caller's first call in it to the date of the
  // last line read, which is the last record of download.tlx.
  writeCallerDisplayStatistics(out, name, reading.shownFrom, shownTo(reading), totals);

  consoleWriteLine("reading uploads and downloads...");
  writeCallerListings(out, configuration, reading.database, name);
  // The listings still read through reading.database, so the reading ends only after them.
  endDatabaseReading(reading.database);
  out.close();
}

}  // namespace tallix
