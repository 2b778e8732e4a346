#include "maintenance/reorganize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "platform/run_error.h"
#ifndef _WIN32  // a full disk is made with a POSIX file size limit
#include "support/file_size_limit.h"
#endif
#include "shared/dates.h"
#include "database/board_id.h"
#include "database/database_lock.h"
#include "database/import_journal.h"
#include "support/instant_pauses.h"
#include "platform/text_file.h"
#include "support/configuration_file.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::crlf;
using test::readBytes;
using test::writeBytes;

// The order in which the job takes the files and the summary names them; the arrays of the summary
// test are indexed by it.
const char* const kBaseNames[] = {"calls", "messages", "download", "upload", "doors"};

// Call records of one caller on the given date and time.
std::string callOn(const std::string& date, const std::string& time) {
  // Two calls with the same date and time give identical lines, which is what makes them repeats.
  // The date is passed as YY/MM/DD and leads the record, so comparing texts orders records by age.
  return date + time + " 10N00000          John Smith10        ";
}

class ReorganizeTest : public test::ScratchDirTest {
 protected:
  // The day every period of these tests counts back from.
  static constexpr const char* kToday = "01/31/93";

  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(file("data"));
    // The configuration spells the folder with a backslash, while the tests reach the same files
    // with a slash.
    writeBytes(file("tallix.cfg"), test::ConfigLines().set(1, "data\\").bytes());
  }

  std::string reorganize(const std::string& periodText) {
    test::ConsoleCapture console;
    reorganizeDatabase("tallix.cfg", resolvePeriod(periodText, kToday));
    return console.output();
  }
  // Runs the job expecting it to fail, and returns the error.
  RunError failingReorganize() {
    test::ConsoleCapture console;
    try {
      reorganizeDatabase("tallix.cfg", ReportPeriod{});
    } catch (const RunError& error) {
      return error;
    }
    ADD_FAILURE() << "the reorganize did not fail";
    return {};
  }
  std::string database(const std::string& name) { return readBytes(file("data/" + name)); }
  std::set<std::string> dataFiles() {
    std::set<std::string> names;
    // The lock that keeps two writers apart stays in the folder, and so does
    // the board's id that the commit names; neither is a database file.
    for (const auto& entry : std::filesystem::directory_iterator(file("data")))
      if (entry.path().filename() != "tallix.lck" && entry.path().filename() != "tallix.id")
        names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(ReorganizeTest, DropsAdjacentRepeatsAndOldRecords) {
  struct Case {
    const char* name;
    const char* period;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const std::string a = callOn("93/01/20", "10:00");
  const std::string b = callOn("93/01/21", "11:00");
  const std::string oldLine = callOn("93/01/01", "09:00");
  const std::string cutOffDay = callOn("93/01/11", "00:00");
  const std::string dayBefore = callOn("93/01/10", "23:59");
  // A line is compared with the last line kept, not with the line just before it. In {a, oldLine,
  // a, oldLine, b} the second a meets the first one and goes, leaving {a, b}. The month form
  // starts at 93/01/01, so a record of that very day stays. A beginning date sets no end: the
  // record of 93/02/01 is kept although it lies after kToday.
  const Case cases[] = {
      {"three identical lines leave one; a later repeat is kept", "", {a, a, a, b, a}, {a, b, a}},
      {"an empty period drops nothing by age", "", {oldLine, oldLine, a}, {oldLine, a}},
      // 20 days back from 01/31/93 is 93/01/11: that day is kept.
      {"records before the cut-off day go", "20", {oldLine, dayBefore, cutOffDay, a}, {cutOffDay, a}},
      // The old line is dropped, so the line after it is compared with a.
      {"a dropped old line leaves the last kept line", "20", {a, oldLine, a, oldLine, b}, {a, b}},
      {"old repeats before any kept line are dropped", "20", {oldLine, oldLine, a, a}, {a}},
      // Lines written twice by a repeated import stand apart until sorted.
      {"unsorted repeats are all kept", "", {a, b, a, b}, {a, b, a, b}},
      {"the month form", "M", {oldLine, a}, {oldLine, a}},
      {"a beginning date", "01/21/93", {a, b, callOn("93/02/01", "08:00")}, {b, callOn("93/02/01", "08:00")}},
      {"an empty file stays empty", "30", {}, {}},
  };
  for (const Case& c : cases) {
    // Each row overwrites the file of the row before, so the rows do not depend on one another.
    writeBytes(file("data/calls.tlx"), crlf(c.before));
    reorganize(c.period);
    EXPECT_EQ(database("calls.tlx"), crlf(c.after)) << c.name;
  }
}

// The records of a file, each a line ended by CR LF.
std::size_t recordsIn(const std::string& bytes) {
  std::size_t lines = 0;
  // The search resumes behind the CR LF it has just counted; a tail without a line end is not a
  // record.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return lines;
}

// The line after the last file, checked against the records each file held
// before and keeps after. The record's name agrees with the number the
// file held; a missing file counts as 0 of 0.
TEST_F(ReorganizeTest, SummaryCountsTheRecordsKept) {
  struct Case {
    const char* name;
    const char* period;
    // In the order of kBaseNames; nullopt: the file does not exist.
    std::optional<std::vector<std::string>> before[5];
    std::size_t kept[5];
    const char* summary;
  };
  const std::string a = callOn("93/01/20", "10:00");
  const std::string b = callOn("93/01/21", "11:00");
  const std::string oldLine = callOn("93/01/01", "09:00");
  // In the first row the cut-off is 93/01/11: of {oldLine, a, a} the old line and one a go, giving
  // 1 of 3 calls. The empty vector is spelled out to mean a file that exists with no records,
  // unlike nullopt, though both are reported as 0 of 0. The last row's empty braces leave all five
  // entries as nullopt.
  const Case cases[] = {
      {"repeats and old records in every file", "20",
       {{{oldLine, a, a}}, {{a, a, b}}, {{b}}, {{a, oldLine}}, {{oldLine, oldLine}}},
       {1, 2, 1, 1, 0},
       "kept 1 of 3 calls, 2 of 3 messages, 1 of 1 download, 1 of 2 uploads, 0 of 2 door runs"},
      {"one record, missing files and an empty one", "20",
       {{{oldLine}}, std::nullopt, std::vector<std::string>{}, std::nullopt, {{a}}},
       {0, 0, 0, 0, 1},
       "kept 0 of 1 call, 0 of 0 messages, 0 of 0 downloads, 0 of 0 uploads, 1 of 1 door run"},
      {"no database at all", "", {}, {0, 0, 0, 0, 0},
       "kept 0 of 0 calls, 0 of 0 messages, 0 of 0 downloads, 0 of 0 uploads, 0 of 0 door runs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < 5; ++i) {
      const std::filesystem::path path = file(std::string("data/") + kBaseNames[i] + ".tlx");
      // Clears what the row before left behind; without this a file meant to be missing would
      // still be there.
      std::filesystem::remove(path);
      if (c.before[i]) writeBytes(path, crlf(*c.before[i]));
    }
    EXPECT_EQ(reorganize(c.period), "clearing old and duplicate records...\n" + std::string(c.summary) + "\n");
    for (std::size_t i = 0; i < 5; ++i) {
      const std::filesystem::path path = file(std::string("data/") + kBaseNames[i] + ".tlx");
      // A missing file must stay at none kept.
      EXPECT_EQ(std::filesystem::exists(path) ? recordsIn(readBytes(path)) : 0, c.kept[i]) << kBaseNames[i];
    }
  }
}

TEST_F(ReorganizeTest, EveryFileIsReorganizedInPlace) {
  // 30 days back from 01/31/93 is 93/01/01, so this record falls one day short of the cut-off.
  const std::string oldCall = callOn("92/12/31", "10:00");
  const std::string newCall = callOn("93/01/20", "10:00");
  // The five kinds of record differ in their columns but all start with the date, and that and the
  // equality of whole lines are enough to decide what goes.
  const std::string message = "93/01/2010:00  12          John Smith10        ";
  const std::string download =
      "93/01/2010:00 2400Y 232    DOOM.ZIP    Ymodem  3          John Smith10        ";
  const std::string upload = "93/01/2010:00 2400    EARLY.ZIP    Zmodem  1          John Smith10        ";
  const std::string door = "93/01/2010:5015  3          John Smith10        ";
  writeBytes(file("data/calls.tlx"), crlf({oldCall, newCall, newCall}));
  writeBytes(file("data/messages.tlx"), crlf({message, message}));
  writeBytes(file("data/download.tlx"), crlf({download, download, download}));
  writeBytes(file("data/upload.tlx"), crlf({upload}));
  writeBytes(file("data/doors.tlx"), crlf({door, door}));

  EXPECT_EQ(reorganize("30"),
            "clearing old and duplicate records...\n"
            "kept 1 of 3 calls, 1 of 2 messages, 1 of 3 downloads, 1 of 1 upload, 1 of 2 door runs\n");

  EXPECT_EQ(database("calls.tlx"), crlf({newCall}));
  EXPECT_EQ(database("messages.tlx"), crlf({message}));
  EXPECT_EQ(database("download.tlx"), crlf({download}));
  EXPECT_EQ(database("upload.tlx"), crlf({upload}));
  EXPECT_EQ(database("doors.tlx"), crlf({door}));
  // No temporary file is left beside the five.
  EXPECT_EQ(dataFiles(),
            (std::set<std::string>{"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"}));
}

TEST_F(ReorganizeTest, CutOffAfterEveryRecordLeavesFiveEmptyFiles) {
  for (const char* base : kBaseNames)
    writeBytes(file(std::string("data/") + base + ".tlx"), crlf({callOn("93/01/20", "10:00")}));
  reorganize("0");  // today only: 93/01/31
  // A file that loses all its records stays as an empty file; it is not deleted.
  for (const char* base : kBaseNames) EXPECT_EQ(database(std::string(base) + ".tlx"), "") << base;
  EXPECT_EQ(dataFiles().size(), 5u);
}

TEST_F(ReorganizeTest, OnlyTheFilesThatExistAreRewritten) {
  writeBytes(file("data/calls.tlx"), crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")}));
  reorganize("");
  EXPECT_EQ(database("calls.tlx"), crlf({callOn("93/01/20", "10:00")}));
  // The four missing files are not created as empty ones.
  EXPECT_EQ(dataFiles(), std::set<std::string>{"calls.tlx"});
}

TEST_F(ReorganizeTest, FilesAreFoundWhateverTheirCase) {
  writeBytes(file("data/CALLS.TLX"), crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")}));
  reorganize("");
  EXPECT_EQ(database("CALLS.TLX"), crlf({callOn("93/01/20", "10:00")}));
  // Writing the result under the lower-case name would leave two files on a host that tells case
  // apart.
  EXPECT_EQ(dataFiles(), std::set<std::string>{"CALLS.TLX"});
}

TEST_F(ReorganizeTest, LinesAreReadUpTo100Characters) {
  // A record has 52 characters, so with 60 more the line is 112 long. The second line shares its
  // first 100 characters and differs only after them.
  const std::string longLine = callOn("93/01/20", "10:00") + std::string(60, 'x');
  writeBytes(file("data/calls.tlx"), crlf({longLine, longLine.substr(0, 100) + "y"}) + "\x1A" "ignored\r\n");
  reorganize("");
  // Both lines read as the same 100 characters; nothing after Ctrl-Z counts.
  EXPECT_EQ(database("calls.tlx"), crlf({longLine.substr(0, 100)}));
}

TEST_F(ReorganizeTest, RejectedBeginningDateDropsOnlyRepeats) {
  const std::string oldLine = callOn("92/01/01", "09:00");
  writeBytes(file("data/calls.tlx"), crlf({oldLine, oldLine}));
  // A month of 13 brings a warning and then counts as no period at all, so the record of 92/01/01
  // survives and only its repeat goes. The warning stands between the opening line and the
  // summary.
  EXPECT_EQ(reorganize("13/01/93"),
            "clearing old and duplicate records...\n"
            "invalid date format 13/01/93....please use  MM/DD/YY \n"
            "kept 1 of 2 calls, 0 of 0 messages, 0 of 0 downloads, 0 of 0 uploads, 0 of 0 door runs\n");
  EXPECT_EQ(database("calls.tlx"), crlf({oldLine}));
}

// Called with a period that a display only warns of, the job itself refuses
// it with the usage error, before it writes, reads or changes anything.
TEST_F(ReorganizeTest, APeriodThatIsNotWhatItSeemsIsRefused) {
  // The records are both old and repeated, so a run that went ahead with or without a cut-off
  // would change the file.
  const std::string before = crlf({callOn("92/01/01", "09:00"), callOn("92/01/01", "09:00")});
  writeBytes(file("data/calls.tlx"), before);
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"abc", "\"abc\" is not a number of days"},
      {"MM", "\"MM\" is not a number of days"},
      {"02/00/93", "\"02/00/93\" is not a date MM/DD/YY"},
      {"1/5/93", "\"1/5/93\" is not a date MM/DD/YY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::ConsoleCapture console;
    try {
      reorganizeDatabase("tallix.cfg", resolvePeriod(c.text, kToday));
      // Reached only if nothing was thrown; the checks after the catch then still show what the
      // job did.
      ADD_FAILURE() << "the period was taken";
    } catch (const RunError& error) {
      EXPECT_TRUE(error.usage);
      // The usage flag and code set this apart from a failure of the disk or the database.
      EXPECT_EQ(error.code, kUsageError);
      EXPECT_EQ(error.message,
                std::string(c.reason) + "; nothing is reorganized (give a date MM/DD/YY, a number of days or M)");
    }
    EXPECT_EQ(console.output(), "");
    EXPECT_EQ(database("calls.tlx"), before);
    EXPECT_EQ(dataFiles(), (std::set<std::string>{"calls.tlx"}));
    EXPECT_FALSE(std::filesystem::exists(file("data/tallix.lck"))) << "not even the lock is taken";
  }
}

TEST_F(ReorganizeTest, TemporaryFileThatCannotBeCreatedLeavesTheDatabaseAlone) {
  const std::string before = crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")});
  writeBytes(file("data/calls.tlx"), before);
  // A directory under the temporary name makes creating the file fail on any host, without
  // changing permissions.
  std::filesystem::create_directory(file("data/calls.tl1"));
  const RunError error = failingReorganize();
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_NE(error.message.find("calls.tl1"), std::string::npos) << error.message;
  EXPECT_EQ(database("calls.tlx"), before);
  // Cleaning up after the failure must not remove something the job did not create.
  EXPECT_TRUE(std::filesystem::is_directory(file("data/calls.tl1")));
}

#ifndef _WIN32
// POSIX only: the full disk is a file size limit of the process.
TEST_F(ReorganizeTest, FullDiskLeavesTheDatabaseAlone) {
  // More records than the disk has room for in a second copy.
  std::vector<std::string> lines;
  // 28 days of 10 hours give 280 different records, so none is dropped and the new copy needs as
  // much room as the old file. At 54 bytes a line that is 15120 bytes, and the limit set below
  // allows 7560.
  for (int day = 1; day <= 28; ++day)
    for (int hour = 10; hour < 20; ++hour) {
      char date[9], time[6];
      std::snprintf(date, sizeof date, "93/01/%02d", day);
      std::snprintf(time, sizeof time, "%02d:00", hour);
      lines.push_back(callOn(date, time));
    }
  const std::string before = crlf(lines);
  writeBytes(file("data/calls.tlx"), before);
  // The limit exists only inside the lambda, around the job itself, so the checks after it run
  // without one.
  const RunError error = [&] {
    test::FileSizeLimit fullDisk(before.size() / 2);
    return failingReorganize();
  }();
  EXPECT_EQ(error.code, kDiskWriteError);
  EXPECT_EQ(database("calls.tlx"), before);
  // The half-written copy has to go as well, or it would keep taking up room on a full disk.
  EXPECT_FALSE(std::filesystem::exists(file("data/calls.tl1")));
}
#endif

TEST_F(ReorganizeTest, AnotherWriterHoldingTheDatabaseStopsTheJobAfterItsWait) {
  const std::string twice = crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")});
  writeBytes(file("data/calls.tlx"), twice);
  Configuration configuration;
  configuration.dataPath = "data\\";
  // Takes the same lock the job asks for, through a configuration naming the same data folder. It
  // must stay in scope until the job has given up.
  const FileLock held = lockDatabase(configuration);
  test::InstantPauses pauses;
  const RunError error = failingReorganize();
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_NE(error.message.find("in use"), std::string::npos) << error.message;
  // The pauses are recorded and not slept, so the test is quick and can still check that the job
  // waited the full time before it failed.
  EXPECT_EQ(pauses.paused, kDatabaseLockWait);
  EXPECT_EQ(database("calls.tlx"), twice);
}

TEST_F(ReorganizeTest, AnInterruptedImportIsRolledBackFirst) {
  // Reorganized as it stands, the half record would survive and the
  // journal's lengths would then cut real records away.
  const std::string kept = crlf({callOn("93/01/20", "10:00")});
  writeBytes(file("data/calls.tlx"), kept + "93/01/21half a rec");
  ImportJournal journal{boardIdOrNew("data\\"), UnfinishedImport{{"ACTIVITY.LOG", "lastline.LOG"}, "", {}}, {},
                        std::nullopt};
  journal.unfinished->lengths[indexOf(DatabaseFileKind::calls)] = kept.size();
  writeImportJournal("data\\", journal);
  reorganize("");
  EXPECT_EQ(database("calls.tlx"), kept);
  EXPECT_FALSE(std::filesystem::exists(file("data/tallix.jnl")));
}

#ifndef _WIN32
// POSIX only: symbolic links.
TEST_F(ReorganizeTest, LinkPlantedAtTheTemporaryNameIsNotFollowed) {
  const std::string sentinel = "not a database file\r\n";
  writeBytes(file("elsewhere.txt"), sentinel);
  writeBytes(file("data/calls.tlx"), crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")}));
  std::filesystem::create_symlink(file("elsewhere.txt"), file("data/calls.tl1"));
  reorganize("");
  EXPECT_EQ(database("calls.tlx"), crlf({callOn("93/01/20", "10:00")}));
  EXPECT_EQ(readBytes(file("elsewhere.txt")), sentinel);
  EXPECT_FALSE(std::filesystem::is_symlink(file("data/calls.tlx")));
  EXPECT_FALSE(std::filesystem::exists(file("data/calls.tl1")));
}
#endif

TEST_F(ReorganizeTest, DatabaseFileThatCannotBeReadIsAnError) {
  // Only a file that is not there is passed over; a directory of that name
  // cannot be read.
  std::filesystem::create_directory(file("data/calls.tlx"));
  // This file has a repeat to drop, so finding it unchanged shows that the job stopped at the
  // first file and did not move on.
  writeBytes(file("data/doors.tlx"), crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")}));
  const RunError error = failingReorganize();
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_NE(error.message.find("calls.tlx"), std::string::npos) << error.message;
  EXPECT_FALSE(std::filesystem::exists(file("data/calls.tl1")));
  EXPECT_EQ(database("doors.tlx"), crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")}));
}

// The five files are one transaction: a failure at the third leaves all
// five as they were, the two rewritten before it included, and no new copy.
TEST_F(ReorganizeTest, AFailureAtOneFileLeavesEveryFileAsItWas) {
  const std::string twice = crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")});
  for (const char* base : kBaseNames) writeBytes(file(std::string("data/") + base + ".tlx"), twice);
  std::filesystem::create_directory(file("data/download.tl1"));
  const RunError error = failingReorganize();
  EXPECT_NE(error.message.find("download.tl1"), std::string::npos) << error.message;
  for (const char* base : kBaseNames) EXPECT_EQ(database(std::string(base) + ".tlx"), twice) << base;
  std::filesystem::remove(file("data/download.tl1"));
  EXPECT_EQ(dataFiles(), (std::set<std::string>{"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx",
                                                "doors.tlx"}));
  EXPECT_FALSE(std::filesystem::exists(file("data/tallix.jnl")));
}

TEST_F(ReorganizeTest, LongDataPathKeepsTheTemporaryFileApart) {
  // Under this data path "calls.tlx" and "calls.tl1" would be the same name
  // if names were cut to 100 characters.
  const std::string directory(91, 'd');
  // The 91 letters and the backslash make 92 characters, and "calls.tl" fills the name up to
  // exactly 100. The "x" or "1" that tells the two names apart is character 101.
  std::filesystem::create_directory(file(directory));
  writeBytes(file("tallix.cfg"), test::ConfigLines().set(1, directory + "\\").bytes());
  writeBytes(file(directory + "/calls.tlx"),
             crlf({callOn("93/01/20", "10:00"), callOn("93/01/20", "10:00")}));
  {
    // The inner block ends the console capture before the checks below.
    test::ConsoleCapture console;
    reorganizeDatabase("tallix.cfg", ReportPeriod{});
  }
  // Had both names meant one file, the job would have written over the records it was still
  // reading.
  EXPECT_EQ(readBytes(file(directory + "/calls.tlx")), crlf({callOn("93/01/20", "10:00")}));
  EXPECT_FALSE(std::filesystem::exists(file(directory + "/calls.tl1")));
}

}  // namespace
}  // namespace tallix
