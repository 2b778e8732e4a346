// The individual caller display: one caller's totals for the period and
// every upload and download the caller made, as plain text (no colours, no
// frame). The caller may be named in part; the first call record in the
// period that holds the part names the caller.
#pragma once

#include <string>

#include "platform/text_file.h"
#include "reports/common/caller_statistics.h"
#include "shared/dates.h"

namespace tallix {

// `callerName` uses "_" for each blank, since a command-line argument cannot
// hold one. Writes the display at the configuration's callerDisplayPath.
void buildCallerDisplay(const std::string& configFileName, const std::string& callerName,
                        const ReportPeriod& period);

// The four statistics lines: the caller's name and the period's shown
// dates, a line of blanks, the headings and the totals, the time online as
// H:MM.
void writeCallerDisplayStatistics(TextWriter& out, const std::string& name,
                                  const std::string& shownFrom, const std::string& shownTo,
                                  const CallerTotals& totals);

}  // namespace tallix
