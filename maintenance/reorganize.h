// The reorganize job: rewrites the five database files without the records
// dated before a cut-off date and without records that repeat the record
// kept just before them. Repeats that stand apart (a stretch of log imported
// twice, before the files were sorted) are all kept.
//
// Each file is copied line by line into a ".tl1" file beside it, which is
// then renamed over the database file, so the records are always held by a
// file of the database's name. The job holds the database's lock and first
// rolls back an unfinished import that a crash interrupted; a committed one
// it leaves for the next import of its log (database/import_journal.h).
//
// After the last file it writes one line of what it did: "kept 120 of 130
// calls, 40 of 41 messages, 300 of 310 downloads, 20 of 20 uploads, 15 of 15
// door runs", counted as the lines were copied; a file that does not exist
// counts as 0 of 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/dates.h"

namespace tallix {

// The period's start date is the cut-off date, as a report period's is (a
// beginning date, a number of days back from today, "M" for this month); an
// empty start date drops nothing by age. A period that cutOffRefusal refuses,
// against the host's date as the job starts, ends the program with the
// usage error before anything is read or changed.
void reorganizeDatabase(const std::string& configFileName, const ReportPeriod& period);

// Why the job refuses a period, or none. What a display job only warns of
// would delete records here: "abc" cuts off everything before today, and a
// text that is no date cuts off by a day that does not exist. A start date
// after the host's today (MM/DD/YY; never a today that the month form
// moved) would delete every record, today's calls included: "28/01/01 is
// after today, 01/04/27". A date that the limits refuse cuts off nothing by
// age, and is taken as always.
std::optional<std::string> cutOffRefusal(const ReportPeriod& period, std::string_view hostToday);

}  // namespace tallix
