#include "shell/menu.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/run_error.h"
#include "shared/dates.h"
#include "shell/answers.h"

namespace tallix {
namespace {

constexpr std::size_t kChoiceWidth = 3;
constexpr std::size_t kNameEntryWidth = 12;
constexpr std::size_t kVersionWidth = 3;

void showMenu(const std::string& configFileName, const std::vector<const JobRow*>& shown) {
  consoleWriteLine("");
  consoleWriteLine("Using configuration file " + configFileName);
  consoleWriteLine("");
  for (const JobRow* row : shown) consoleWriteLine(std::string(row->menuLine));
  consoleWriteLine("   X...exit tallix");
  consoleWrite("Enter the letter of your choice...");
}

Answer ask(const Question& question) {
  for (std::string_view line : question.choiceLines) consoleWriteLine(std::string(line));
  if (!question.prompt.empty()) consoleWrite(std::string(question.prompt));
  switch (question.form) {
    case AnswerForm::name: return {readTextAnswer(kNameEntryWidth), std::nullopt};
    case AnswerForm::character: return {std::string(1, readCharacterAnswer()), std::nullopt};
    // Text that is not a number is a choice outside the list like any other.
    case AnswerForm::wholeNumber: return {"", readWholeNumberAnswer()};
    case AnswerForm::versionText: return {readTextAnswer(kVersionWidth), std::nullopt};
    case AnswerForm::period: return {promptPeriod(), std::nullopt};
  }
  return {};
}

// Asks the row's questions in turn, then runs the job when every answer
// gave it a text.
void chooseJob(const JobRow& row, const std::string& configFileName, RunState& state, const JobRunner& runner) {
  JobTexts texts{configFileName, {}, {}};
  bool runs = true;
  for (const Question& question : row.questions) {
    const std::optional<std::string> text = question.mapping(ask(question));
    if (text)
      texts.values[question.value] = *text;
    else
      runs = false;
  }
  if (!runs) return;
  // A period that the job refuses is named, and the menu comes back.
  if (const std::optional<std::string> refusal = takePeriod(row, texts, kMenuPeriodOrigin, state)) {
    warn(*refusal);
    return;
  }
  // A job that refuses what it was given (a log of the other format) has
  // changed nothing: its line is written, and the menu comes back.
  try {
    runner(row, texts);
  } catch (const RunError& error) {
    if (!error.usage) throw;
    warn(error.message);
  }
}

}  // namespace

void runMenu(const std::string& configFileName, RunState& state, const JobRunner& runner) {
  const std::vector<const JobRow*> shown = rowsBy(&JobRow::shownPlace);
  const std::vector<const JobRow*> tested = rowsBy(&JobRow::testPlace);
  for (;;) {
    showMenu(configFileName, shown);
    const std::string choice = readTextAnswer(kChoiceWidth);
    // An empty answer has no first letter: it only shows the menu again.
    if (choice.empty()) continue;
    const auto chosen =
        std::find_if(tested.begin(), tested.end(), [&](const JobRow* row) { return menuChooses(*row, choice); });
    if (chosen != tested.end())
      chooseJob(**chosen, configFileName, state, runner);
    else if (choice.front() == 'x' || choice.front() == 'X')
      return;
  }
}

}  // namespace tallix
