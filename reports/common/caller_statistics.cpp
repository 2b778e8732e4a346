/*
 * Picks out one caller's records by comparing name fields, and turns them into totals and
 * listings. The calls pass settles the name, completing a short one from the first record that
 * holds it; the other counting passes and the listings rely on that settled name and so must
 * follow it. Counting goes through the shared PeriodReading, while the listings open the transfer
 * files again and leave the shown dates alone.
 */
#include "reports/common/caller_statistics.h"

#include "shared/dates.h"
#include "database/records.h"
#include "shared/text.h"

namespace tallix {
namespace {

// A name of this length fills the whole field and is taken as complete; a shorter one may still be
// a part.
constexpr std::size_t kFullNameWidth = callColumns::callerName.width;

// An empty name is nobody's, not even that of a line too short to hold a
// name.
bool isCallers(std::string_view nameField, const std::string& name) {
  // The comparison is exact, blanks and case included, so a part that no call completed does not
  // match a field that merely contains it.
  return !name.empty() && nameField == name;
}

// Counts the records of one database file whose name field is the caller's.
void countNamedRecords(const std::string& path, Column nameColumn, const std::string& name,
                       std::int64_t& total, PeriodReading& reading) {
  // No date is tested here, but the reading is still passed along, because the end date shown
  // comes from the last line read.
  forEachRecord(reading, path, Dating::none, [&](std::string_view record) {
    if (isCallers(takeField(record, nameColumn), name)) ++total;
  });
}

// One listing: an empty line, its title, an empty line, its column
// headings, then a line for every record of the caller, in file order.
void writeListing(TextWriter& out, const std::string& title, const char* columnHeadings,
                  const std::string& path, Column nameColumn,
                  std::string (*listingLine)(std::string_view), const std::string& name,
                  const DatabaseReading& database) {
  out.writeLine("");
  out.writeLine(title);
  out.writeLine("");
  out.writeLine(columnHeadings);
  TextReader file = openDatabaseFile(database, path);
  std::string_view line;
  while (file.nextLine(line, kRecordLineWidth))
    if (isCallers(takeField(line, nameColumn), name)) out.writeLine(listingLine(line));
  file.close();
}

}  // namespace

std::string resolveCallerName(const std::string& name, std::string_view nameField) {
  if (name.size() >= kFullNameWidth) return name;
  // The test for an empty name is needed because find succeeds on an empty text, which would make
  // the first caller in the file the one reported. A part may match anywhere: "ANN" is found in
  // "JOANNE" and becomes that whole field.
  if (!name.empty() && nameField.find(name) != std::string_view::npos)
    return std::string(nameField);
  return name;
}

std::string uploadListingLine(std::string_view line) {
  using namespace uploadColumns;
  // The widths and blanks add up to 8+1+5+1+5+2+1+1+10+1+12 = 47. Changing one moves the columns
  // against the heading text in writeCallerListings.
  return field(toShownDate(takeField(line, date)), 8) + " " + field(takeField(line, time), 5) +
         " " + field(takeField(line, baud), 5) + "  " + field(takeField(line, mnp), 1) + " " +
         field(takeField(line, protocol), 10) + " " + field(takeField(line, fileName), 12);
}

std::string downloadListingLine(std::string_view line) {
  using namespace downloadColumns;
  // Seven characters longer than an upload line: the cps field with its blank takes five, and two
  // more blanks stand before the file name.
  return field(toShownDate(takeField(line, date)), 8) + " " + field(takeField(line, time), 5) +
         " " + field(takeField(line, baud), 5) + "  " + field(takeField(line, mnp), 1) + " " +
         field(takeField(line, cps), 4) + " " + field(takeField(line, protocol), 10) + "   " +
         field(takeField(line, fileName), 12);
}

void countCallerCalls(const Configuration& configuration, PeriodReading& reading, std::string& name,
                      CallerTotals& totals) {
  // The result of the callback tells the pass whether the record is the caller's, so that another
  // caller's earlier call does not supply the start date shown.
  forEachRecordInPeriod(reading, configuration.callsPath, Dating::title, [&](std::string_view record) {
    const std::string_view nameField = takeField(record, callColumns::callerName);
    // The first record that holds a short name fixes the caller for good;
    // a whole name stays as it is, with no copy per record.
    if (name.size() < kFullNameWidth) name = resolveCallerName(name, nameField);
    if (!isCallers(nameField, name)) return false;
    countCall(totals, record);
    return true;
  });
}

void countCallerRecords(const Configuration& configuration, const std::string& name,
                        CallerTotals& totals, PeriodReading& reading) {
  // The download file has to stay last: its last record gives the end date shown.
  countNamedRecords(configuration.messagesPath, messageColumns::callerName, name, totals.messages, reading);
  countNamedRecords(configuration.doorsPath, doorColumns::callerName, name, totals.doorRuns, reading);
  countNamedRecords(configuration.uploadPath, uploadColumns::callerName, name, totals.uploads, reading);
  countNamedRecords(configuration.downloadPath, downloadColumns::callerName, name, totals.downloads,
                    reading);
}

std::string callerTotalsHeading() {
  return std::string("calls msgs uloads dloads doors pages fastlog newfiles") +
         " TCups TCdowns tot time";
}

std::string callerTotalsLine(const CallerTotals& totals, const std::string& timeOnline) {
  // The widths include the gaps between columns: 12 calls and 345 messages give "  12  345". A
  // count that fills its column touches the one before it.
  return field(totals.calls, 4) + field(totals.messages, 5) + field(totals.uploads, 6) +
         field(totals.downloads, 7) + field(totals.doorRuns, 7) + field(totals.sysopPages, 6) +
         field(totals.fastLogins, 7) + field(totals.newFileScans, 9) +
         field(totals.packetUploads, 7) + field(totals.packetDownloads, 8) + field(timeOnline, 8);
}

void writeCallerListings(TextWriter& out, const Configuration& configuration, const DatabaseReading& database,
                         const std::string& name) {
  // With no matching record, both listings still get their titles and column headings.
  writeListing(out, "Uploads for " + name, "  Date    Time  Baud MNP   Protocol      Filename ",
               configuration.uploadPath, uploadColumns::callerName, uploadListingLine, name, database);
  writeListing(out, "Downloads for " + name,
               "  Date    Time  Baud MNP CPS   Protocol      Filename ",
               configuration.downloadPath, downloadColumns::callerName, downloadListingLine,
               name, database);
}

}  // namespace tallix
