/*
 * Holds the constant table of jobs that the command line and the menu share, and the small
 * functions that turn menu answers into job texts. In the menu, a row is picked by its test place,
 * its questions are asked in turn, and each answer passes through its mapping into one slot of
 * JobTexts; the row's entry then starts the job with those texts. A mapping that returns no text
 * stops the job. Compile-time checks tie the rows, places and question slots together, so an
 * inconsistent new row fails to build. The lookups at the end hand out views and pointers into
 * this one table, never copies.
 */
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "import/log_import.h"
#include "maintenance/reorganize.h"
#include "reports/area_statistics.h"
#include "reports/caller_display.h"
#include "reports/door_usage.h"
#include "reports/file_downloads.h"
#include "reports/security_levels.h"
#include "reports/common/sort_codes.h"
#include "reports/time_of_day.h"
#include "reports/top_callers.h"
#include "reports/top_downloaders.h"
#include "reports/top_files.h"
#include "reports/transfer_rates.h"
#include "shell/config_editor.h"
#include "shell/jobs.h"

#include <algorithm>
#include <vector>

namespace tallix {
namespace {

// --- what the menu's answers give the jobs ----------------------------------

std::optional<std::string> asTyped(const Answer& answer) { return answer.text; }

// A name, or the reorganize job's period: nothing runs without one.
std::optional<std::string> unlessEmpty(const Answer& answer) {
  // No text differs from an empty text here: chooseJob still asks the remaining questions but then
  // returns to the menu without running the job.
  if (answer.text.empty()) return std::nullopt;
  return answer.text;
}

// The MNP question asks whether to show the rates separately: "N" passes
// the MNP text "no" (together), "Y" the empty one (separately).
std::optional<std::string> mnpText(const Answer& answer) {
  if (answer.text == "N" || answer.text == "n") return "no";
  // The empty text is still a value, so the job runs. Only nullopt, as for "Q" below, holds it
  // back.
  if (answer.text == "Y" || answer.text == "y") return "";
  return std::nullopt;
}

// The letter of a door sort code, passed as typed.
std::optional<std::string> doorSortCode(const Answer& answer) {
  // A place equal to the list's size means that the code was not found.
  if (sortCodePlace(kDoorSortCodes, answer.text) == kDoorSortCodes.size()) return std::nullopt;
  return answer.text;
}

// The number of a security sort code's line.
std::optional<std::string> securitySortCode(const Answer& answer) {
  // The number is tested for presence before it is read, since a word that is no 16-bit number
  // leaves it empty. The size is cast to int so that a negative answer is compared as a signed
  // number.
  if (!answer.number || *answer.number < 1 || *answer.number > static_cast<int>(kSecuritySortCodes.size()))
    return std::nullopt;
  // The menu counts from 1 and the array from 0: answer 1 takes element 0.
  return std::string(kSecuritySortCodes[static_cast<std::size_t>(*answer.number - 1)]);
}

// Exactly "2" chooses the 2.55 log; any other answer the 3.55 log.
std::optional<std::string> logVersion(const Answer& answer) { return answer.text == "2" ? "255" : ""; }

// --- the questions ----------------------------------------------------------

constexpr std::string_view kSortQuestion = "How do you wish to sort the display...";
// The version texts the command line's -r takes: "255" reads a 2.55 log,
// the others a 3.55 log.
constexpr std::string_view kLogVersions[] = {"", "355", "255"};
// The empty line stands between the choices and the question.
constexpr std::string_view kLogVersionLines[] = {"  1...version 3.55", "  2...version 2.55", ""};

// Prompt and choice lines stay empty because promptPeriod writes its own question. `value` must
// equal the row's periodValue, which questionsFillTheTexts checks. With the default mapping an
// empty answer is passed on as an empty text and the job still runs.
constexpr Question periodQuestion(std::size_t value, AnswerMapping mapping = asTyped) {
  return {AnswerForm::period, {}, {}, value, mapping};
}

// Shared by the T, TC and TD rows, so a change here reaches all three.
constexpr Question kPeriodFirst[] = {periodQuestion(0)};
constexpr Question kReorganizeQuestions[] = {periodQuestion(0, unlessEmpty)};
// logVersion gives a text for every answer, so the import goes ahead even when the answer is
// empty.
constexpr Question kLogImportQuestions[] = {
    {AnswerForm::versionText, kLogVersionLines, "  Enter your choice....", 0, logVersion}};
// The order of asking is not the order of the texts. Answers "N" and then "30" fill slot 1 with
// "no" and slot 0 with "30", the same order as the pieces of -d-30-no.
constexpr Question kTransferRateQuestions[] = {
    {AnswerForm::character, {}, "Do you wish to display MNP rates separate (Y/N)...", 1, mnpText},
    periodQuestion(0)};
// A whole-number answer arrives with an empty text, so its mapping has to read `number`.
constexpr Question kSecurityLevelQuestions[] = {
    {AnswerForm::wholeNumber, kSecuritySortLines, kSortQuestion, 1, securitySortCode}, periodQuestion(0)};
constexpr Question kDoorUsageQuestions[] = {
    {AnswerForm::character, kDoorSortLines, kSortQuestion, 1, doorSortCode}, periodQuestion(0)};
// The name takes slot 0 and the period slot 1, the reverse of most report jobs, to match
// -f-file[-period]; the row's periodValue is therefore 1.
constexpr Question kFileDownloadsQuestions[] = {
    {AnswerForm::name, {}, "Enter the name of the file to check...", 0, unlessEmpty}, periodQuestion(1)};
// An empty answer is a valid choice here, so asTyped passes it on where unlessEmpty would stop the
// job.
constexpr Question kTopFilesQuestions[] = {
    {AnswerForm::name, {}, "enter name of Exclude file or hit return for default...", 1, asTyped},
    periodQuestion(0)};
constexpr Question kCallerQuestions[] = {
    {AnswerForm::name, {}, "Enter the name of the caller to check...", 0, unlessEmpty}, periodQuestion(1)};

// --- the rows ---------------------------------------------------------------

constexpr JobRow kJobRows[] = {
    {.option = "R",
     .menuLine = "   R...read activity log file into database",
     .help = {"-r[-255]", "import the activity log (3.55 format; -r-255: 2.55)"},
     .shownPlace = 8,
     .testPlace = 8,
     .questions = kLogImportQuestions,
     .textCount = 1,
     .firstValues = kLogVersions,
     .firstValueName = "a log version",
     .entry = [](const JobTexts& t) { runLogImport(t.configFileName, t.values[0]); }},
    {.option = "T",
     .menuLine = "   T...create the Time of Day display file",
     .help = {"-t[-period]", "time of day display"},
     .shownPlace = 10,
     .testPlace = 13,
     .questions = kPeriodFirst,
     .textCount = 1,
     .periodValue = 0,
     .entry = [](const JobTexts& t) { buildTimeOfDayDisplay(t.configFileName, t.period); }},
    {.option = "D",
     .menuLine = "   D...create the Download transfer rate display file",
     .help = {"-d[-period-no]", "download transfer rates display (-no: MNP together)"},
     .shownPlace = 4,
     .testPlace = 4,
     .questions = kTransferRateQuestions,
     .textCount = 2,
     .periodValue = 0,
     .entry = [](const JobTexts& t) { buildTransferRateDisplay(t.configFileName, t.period, t.values[1]); }},
    {.option = "O",
     .menuLine = "   O...Reorganize the database files...must be sorted first",
     .help = {"-o[-period]", "reorganize: drop older records and adjacent repeats"},
     .shownPlace = 7,
     .testPlace = 7,
     .questions = kReorganizeQuestions,
     .textCount = 1,
     .periodValue = 0,
     .refusesPeriod = cutOffRefusal,
     .entry = [](const JobTexts& t) { reorganizeDatabase(t.configFileName, t.period); }},
    {.option = "S",
     .menuLine = "   S...create the Security Level usage display file",
     .help = {"-s[-period-code]", "security levels display (DL UL FL NF TU TD P M G TC AV TM)"},
     .shownPlace = 9,
     .testPlace = 9,
     .questions = kSecurityLevelQuestions,
     .textCount = 2,
     .periodValue = 0,
     .sortCodes = kSecuritySortCodes,
     .entry = [](const JobTexts& t) { buildSecurityLevelDisplay(t.configFileName, t.period, t.values[1]); }},
    {.option = "G",
     .menuLine = "   G...create the Door Games usage display file",
     .help = {"-g[-period-A|T|U]", "door usage display, sorted by average, total or uses"},
     .shownPlace = 6,
     .testPlace = 6,
     .questions = kDoorUsageQuestions,
     .textCount = 2,
     .periodValue = 0,
     .sortCodes = kDoorSortCodes,
     .entry = [](const JobTexts& t) { buildDoorUsageDisplay(t.configFileName, t.period, t.values[1]); }},
    {.option = "F",
     .menuLine = "   F...create the display showing all callers downloading a certain file",
     .help = {"-f-file[-period]", "all downloads of one file"},
     .shownPlace = 5,
     .testPlace = 5,
     .questions = kFileDownloadsQuestions,
     .textCount = 2,
     .periodValue = 1,
     .entry = [](const JobTexts& t) { buildFileDownloadsDisplay(t.configFileName, t.values[0], t.period); }},
    {.option = "TF",
     .menuLine = "   TF...create the Top Files display file",
     .help = {"-tf[-period-exclude.fil]", "top files display"},
     .shownPlace = 12,
     .testPlace = 12,
     .match = MenuMatch::wordAnyCase,
     .questions = kTopFilesQuestions,
     .textCount = 2,
     .periodValue = 0,
     .entry = [](const JobTexts& t) { buildTopFilesDisplay(t.configFileName, t.period, t.values[1]); }},
    {.option = "TC",
     .menuLine = "   TC...create the Top Callers display file",
     .help = {"-tc[-period]", "top callers display"},
     .shownPlace = 11,
     .testPlace = 10,
     .match = MenuMatch::wordAnyCase,
     .questions = kPeriodFirst,
     .textCount = 1,
     .periodValue = 0,
     .entry = [](const JobTexts& t) { buildTopCallersDisplay(t.configFileName, t.period); }},
    {.option = "TD",
     .menuLine = "   TD...create the Top Downloader display file",
     .help = {"-td[-period]", "top downloaders display"},
     .shownPlace = 13,
     .testPlace = 11,
     .match = MenuMatch::wordAnyCase,
     .questions = kPeriodFirst,
     .textCount = 1,
     .periodValue = 0,
     .entry = [](const JobTexts& t) { buildTopDownloadersDisplay(t.configFileName, t.period); }},
    // The menu asks nothing: it runs the job at once, for the whole database.
    {.option = "A",
     .menuLine = "   A...create the file and message area statistics file",
     .help = {"-a[-period]", "file and message area statistics display"},
     .shownPlace = 1,
     .testPlace = 1,
     .textCount = 2,
     .periodValue = 0,
     .entry = [](const JobTexts& t) { buildAreaStatisticsDisplay(t.configFileName, t.period, t.values[1]); }},
    {.option = "CFG",
     .menuLine = "   CFG...create/modify the configuration files",
     .help = {"-cfg", "create or change the configuration file"},
     .shownPlace = 3,
     .testPlace = 2,
     .match = MenuMatch::exactWord,
     .readsConfiguration = false,
     .entry = [](const JobTexts& t) { editConfiguration(t.configFileName); }},
    {.option = "C",
     .menuLine = "   C...create the individual caller statistics file",
     .help = {"-c-name[-period]", "one caller's display (\"_\" for a blank)"},
     .shownPlace = 2,
     .testPlace = 3,
     .questions = kCallerQuestions,
     .textCount = 2,
     .periodValue = 1,
     .entry = [](const JobTexts& t) { buildCallerDisplay(t.configFileName, t.values[0], t.period); }},
};

// Each order is the places 1 to n, each once.
constexpr bool placesAreAnOrder(int JobRow::*place) {
  // One element more than there are rows, so that a place indexes it directly: 13 rows give
  // elements 0 to 13, and element 0 stays unused.
  std::array<bool, std::size(kJobRows) + 1> taken{};
  for (const JobRow& row : kJobRows) {
    const int p = row.*place;
    // The range is tested first, which keeps the index within the array. A row that leaves a place
    // at its default 0 fails here.
    if (p < 1 || p > static_cast<int>(std::size(kJobRows)) || taken[static_cast<std::size_t>(p)]) return false;
    taken[static_cast<std::size_t>(p)] = true;
  }
  // No search for gaps is needed: n different places, all within 1 to n, must use every one of
  // them.
  return true;
}
static_assert(placesAreAnOrder(&JobRow::shownPlace) && placesAreAnOrder(&JobRow::testPlace));

// Each word, typed at the menu, is taken by its own row: no row tested
// before it takes the word too.
constexpr bool everyWordReachesItsRow() {
  // Tries each row's word on the rows tested earlier. TC at place 10 does not take "T", as the
  // lengths differ, so T at 13 is reached. Were T tested before TC, its first-letter match would
  // take "TC" and the build would stop.
  for (const JobRow& row : kJobRows)
    for (const JobRow& other : kJobRows)
      if (other.testPlace < row.testPlace && menuChooses(other, row.option)) return false;
  return true;
}
static_assert(everyWordReachesItsRow());

// Every question gives one of its job's texts, which the entry takes; the
// period question gives the period text. Every row has its entry.
constexpr bool questionsFillTheTexts() {
  for (const JobRow& row : kJobRows) {
    // runJobEntry calls the entry without a null test and relies on this check.
    if (row.entry == nullptr) return false;
    if (row.periodValue && *row.periodValue >= row.textCount) return false;
    for (const Question& question : row.questions) {
      // chooseJob calls the mapping and writes to values[question.value] without checks of its
      // own. The table's textCount is at most 2, the length of JobTexts::values, so a slot below
      // it is within the array.
      if (question.value >= row.textCount || question.mapping == nullptr) return false;
      // Holds in both directions: a period question must fill the period slot, and no other
      // question may. In the D row the MNP question has slot 1 against periodValue 0, so both
      // sides are false and it passes. An empty periodValue equals no slot, so a row without one
      // cannot ask for a period.
      if ((question.form == AnswerForm::period) != (row.periodValue == question.value)) return false;
    }
  }
  return true;
}
static_assert(questionsFillTheTexts());

}  // namespace

// The array lives as long as the program, so the span and pointers taken from it stay valid.
std::span<const JobRow> jobRows() { return kJobRows; }

// Sorts pointers and leaves the table in its own order. runMenu calls it once for the screen and
// once for testing answers.
std::vector<const JobRow*> rowsBy(int JobRow::*place) {
  std::vector<const JobRow*> rows;
  for (const JobRow& row : jobRows()) rows.push_back(&row);
  // std::sort may swap equal elements, but places are proven unique above, so the result is fully
  // determined.
  std::sort(rows.begin(), rows.end(), [place](const JobRow* a, const JobRow* b) { return a->*place < b->*place; });
  return rows;
}

// Compares the whole word and its case, so "TC" cannot find T and the order of the rows does not
// matter, unlike in the menu. An unknown word gives nullptr, which the caller must test for.
const JobRow* findJob(std::string_view optionWord) {
  for (const JobRow& row : kJobRows)
    if (row.option == optionWord) return &row;
  return nullptr;
}

// Exceptions from the job pass straight through; when the menu is the caller, chooseJob turns a
// RunError marked `usage` into a warning and rethrows the others.
void runJobEntry(const JobRow& row, const JobTexts& texts) { row.entry(texts); }

}  // namespace tallix
