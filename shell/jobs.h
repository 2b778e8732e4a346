// The jobs tallix dispatches, one row each: the option word that names a
// job on the command line, the line that offers it in the menu and the
// questions the menu asks for it, and its entry. The command line and the
// menu both walk these rows; a job is added by adding its row.
//
// The shell hands each job the configuration file name first and then the
// job's own texts, its period already resolved against today; of the
// configuration it only checks that the file is there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/letter_case.h"
#include "shared/dates.h"
#include "shared/text.h"

namespace tallix {

// What a job is handed: the configuration file name, then its own texts in
// the order of its option's pieces (-s-30-dl gives "30" and "DL"), and, for
// a job that takes a period, its period text resolved.
struct JobTexts {
  std::string configFileName;
  std::array<std::string, 2> values;
  ReportPeriod period;
};

// How a menu answer chooses a row, the answer being its first 3 characters.
enum class MenuMatch {
  firstLetter,   // its first character, upper-cased, is the one-letter word
  exactWord,     // it is the word exactly, in capitals or wholly in small letters
  wordAnyCase,   // upper-cased, it is the word
};

// The three ways of reading a menu answer (answers.h), with the widths the
// menu reads them in, and the period (promptPeriod).
enum class AnswerForm { name, character, wholeNumber, versionText, period };

// One answer as the menu read it: its text (a character as a text of one),
// or the number of a whole-number answer, none when the word typed is not a
// 16-bit number.
struct Answer {
  std::string text;
  std::optional<std::int16_t> number;
};

// The text an answer gives the job, or none: the job does not run. The
// other questions are asked all the same.
using AnswerMapping = std::optional<std::string> (*)(const Answer& answer);

struct Question {
  AnswerForm form;
  // Written before the question, a line each: the choices it offers.
  std::span<const std::string_view> choiceLines;
  // Written without a line end; the period question asks its own.
  std::string_view prompt;
  // Which of the job's texts the answer gives.
  std::size_t value;
  AnswerMapping mapping;
};

// A job's line in --help: its option as typed, with its values, and what
// it does.
struct HelpLine {
  std::string_view synopsis;  // "-tc[-period]"
  std::string_view text;      // "top callers display"
};

struct JobRow {
  std::string_view option{};    // the command line's word, upper case
  std::string_view menuLine{};  // its line on the menu screen
  HelpLine help{};
  // Places from 1: the order the menu shows the lines in differs from the
  // order it tests an answer in, where a longer word comes before the
  // letter that begins it (CFG before C; TC, TD and TF before T).
  int shownPlace = 0;
  int testPlace = 0;
  MenuMatch match = MenuMatch::firstLetter;
  std::span<const Question> questions{};     // asked in this order
  std::size_t textCount = 0;                 // the texts after configFileName that the entry takes
  std::optional<std::size_t> periodValue{};  // which of them is the period text
  // Why the job refuses a period that a display job only warns of, or one
  // that starts after the host's today (MM/DD/YY, as read at start-up), or
  // none; nullptr: the job takes every period.
  std::optional<std::string> (*refusesPeriod)(const ReportPeriod& period, std::string_view hostToday) = nullptr;
  // The texts the first value may be on the command line, and what they
  // are; no list: any text.
  std::span<const std::string_view> firstValues{};
  std::string_view firstValueName{};
  bool readsConfiguration = true;  // all but the editor, which creates it
  // The texts the job's sort code may be (sort_codes.h); none for a job
  // without one.
  std::span<const std::string_view> sortCodes{};
  void (*entry)(const JobTexts& texts) = nullptr;
};

// Whether a menu answer chooses the row by the row's match. Only a to z
// change case.
constexpr bool menuChooses(const JobRow& row, std::string_view choice) {
  if (row.match == MenuMatch::firstLetter) return !choice.empty() && capitalOf(choice.front()) == row.option.front();
  if (row.match != MenuMatch::wordAnyCase) return inCapitalsOrSmallLetters(choice, row.option);
  if (choice.size() != row.option.size()) return false;
  for (std::size_t i = 0; i < choice.size(); ++i)
    if (capitalOf(choice[i]) != row.option[i]) return false;
  return true;
}

// Every job, in the order of the rows in job_table.cpp.
std::span<const JobRow> jobRows();

// The rows in the order of one of their places: the menu's shownPlace (the
// menu screen and --help) or its testPlace.
std::vector<const JobRow*> rowsBy(int JobRow::*place);

// The row of an option word (upper case, as the split gives it), or none.
const JobRow* findJob(std::string_view optionWord);

// What the shell calls to run a job: runJobEntry in the program, which
// calls the row's entry; in tests a double that records the call instead.
using JobRunner = std::function<void(const JobRow& row, const JobTexts& texts)>;
void runJobEntry(const JobRow& row, const JobTexts& texts);

}  // namespace tallix
