// One caller's statistics: the totals of the caller's calls, messages, door
// runs and transfers, the completion of a partial caller name, and the
// listing of the caller's uploads and downloads.
//
// Both the individual caller display of tallix and the callview door are
// built from these pieces, so this file depends on nothing but the records,
// the configuration, the dates, the text files and the activity counts; a
// door that links it pulls in no display job.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "reports/common/activity_counts.h"
#include "database/records_in_period.h"
#include "shared/configuration.h"

namespace tallix {

// The totals of one caller's calls, messages, door runs and transfers.
using CallerTotals = ActivityCounts;

// The name to use from now on, given the current name and the callerName
// field of a call record: a name shorter than 20 characters that occurs in
// the field (exactly, case included) becomes the whole field, leading blanks
// and all; any other name stays as it is.
std::string resolveCallerName(const std::string& name, std::string_view nameField);

// The listing line of an upload record (47 characters) and of a download
// record (54 characters), each field written right-aligned in its width.
std::string uploadListingLine(std::string_view uploadLine);
std::string downloadListingLine(std::string_view downloadLine);

// The calls pass over calls.tlx: each record in the period of `reading`
// (an empty start date lets every record in) completes `name` by
// resolveCallerName and, when it is the caller's, is counted (countCall);
// the caller's first call in the period dates the display.
void countCallerCalls(const Configuration& configuration, PeriodReading& reading, std::string& name,
                      CallerTotals& totals);

// One pass over each of messages.tlx, doors.tlx, upload.tlx and download.tlx,
// in that order, counting the caller's records whatever their date. None of
// them dates the display, even when no call did.
void countCallerRecords(const Configuration& configuration, const std::string& name,
                        CallerTotals& totals, PeriodReading& reading);

// The column headings of the totals line.
std::string callerTotalsHeading();
// The totals, each right-aligned in its width with nothing between them;
// the time online comes last, already written as the caller wants it.
std::string callerTotalsLine(const CallerTotals& totals, const std::string& timeOnline);

// The two listings: every upload and every download of the caller, in file
// order, each under its heading, read as `database` reads them.
void writeCallerListings(TextWriter& out, const Configuration& configuration, const DatabaseReading& database,
                         const std::string& name);

}  // namespace tallix
