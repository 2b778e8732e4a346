// A board made up for the tests that run whole jobs many times: a 3.55
// activity log of any number of calls, each call following from its number
// alone, so that a log is the same on every run, and database files with
// old records and adjacent repeats for the reorganize job.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tallix::test {

// Records of each database file that a log gives.
struct RecordCounts {
  int calls = 0;
  int messages = 0;
  int downloads = 0;
  int uploads = 0;
  int doors = 0;
};

// Two digits of a number from 0 to 99.
std::string twoDigits(int n);

// A 3.55 log of `calls` calls, CR LF after each line, and the records they
// give, added to `counts`. Calls are 45 minutes apart, thirty a day from
// 01/01/93, and every stamp is newer than the one before.
std::string activityLog(int calls, RecordCounts& counts);

// The lines (CR LF ended) of `bytes`.
int lineCount(const std::string& bytes);

// A configuration of 32 lines: the data folder "data\", the log at
// `logPath`, percentages 0, and no display paths.
std::string boardConfiguration(const std::string& logPath);

// The base names of the five database files, in the reorganize job's order.
inline const char* const kBaseNames[] = {"calls", "messages", "download", "upload", "doors"};

// Record `k` of database file `base`, dated in year `year`; no two records
// of one file and year are alike.
std::string record(const std::string& base, int k, int year);

// A database file of `kept` records dated 1996, interleaved with adjacent
// repeats and with records dated 1993, which a cut-off of 01/01/95 drops;
// `expected` receives the file as the reorganize job must leave it.
std::string unreorganized(const std::string& base, int kept, std::string& expected);

// Every file of a board under `board` (filesUnder) but the lock file, whose
// contents are the program's own business, and the board's id, which each
// board draws at random.
std::map<std::string, std::string> boardFiles(const std::filesystem::path& board);

// `to` made a copy of the folder `from`, whatever stood there before.
void copyTree(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tallix::test
