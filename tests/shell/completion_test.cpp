// The bash completion knows tallix's option words and sort codes as the
// table of jobs has them, and offers them when bash asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/arguments.h"
#include "shell/jobs.h"
#include "support/test_support.h"

namespace tallix {
namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::set<std::string> asSet(const std::vector<std::string>& words) { return {words.begin(), words.end()}; }

TEST(BashCompletion, OffersEveryOptionWordOfTheTableAndNoOther) {
  // Each option word, and the version texts that -r takes.
  std::set<std::string> expected;
  for (std::string_view word : optionWords()) {
    expected.insert("-" + lowerCase(word));
    if (const JobRow* row = findJob(word))
      for (std::string_view value : row->firstValues)
        if (!value.empty()) expected.insert("-" + lowerCase(word) + "-" + std::string(value));
  }
  EXPECT_EQ(asSet(test::completionWords("_tallix_options")), expected);
}

TEST(BashCompletion, OffersEachJobsSortCodes) {
  const struct {
    const char* array;
    const char* option;
  } cases[] = {{"_tallix_security_codes", "S"}, {"_tallix_door_codes", "G"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // The security job's empty code (sort by level) is the option without a
    // code: nothing to complete.
    std::vector<std::string> codes;
    for (std::string_view code : sortCodes(c.option))
      if (!code.empty()) codes.emplace_back(code);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(test::completionWords(c.array), codes);
  }
}

#ifndef _WIN32
class BashCompletionRun : public test::ScratchDirTest {};

// What bash offers for the word being completed, as the completion leaves
// it in COMPREPLY: one word a line, in byte order.
TEST_F(BashCompletionRun, OffersWordsInTheCaseTyped) {
  test::writeBytes(file("tallix.cfg"), "");
  test::writeBytes(file("OTHER.CFG"), "");
  test::writeBytes(file("notes.txt"), "");
  const struct {
    const char* function;
    std::vector<std::string> words;  // the command line, the last word being completed
    std::string offered;
  } cases[] = {
      {"_tallix", {"tallix", "-t"}, "-t\n-tc\n-td\n-tf\n"},
      {"_tallix", {"tallix", "-TC"}, "-TC\n"},
      {"_tallix", {"tallix", "-r-"}, "-r-255\n-r-355\n"},
      {"_tallix", {"tallix", "-s-30-t"}, "-s-30-tc\n-s-30-td\n-s-30-tm\n-s-30-tu\n"},
      {"_tallix", {"tallix", "-G-M-"}, "-G-M-A\n-G-M-T\n-G-M-U\n"},
      {"_tallix", {"tallix", "--v"}, "--version\n"},
      {"_tallix", {"tallix", "-?"}, "-?\n"},
      // Configuration files in any case, nothing else.
      {"_tallix", {"tallix", ""}, "OTHER.CFG\ntallix.cfg\n"},
      {"_tallix_view", {"tallix-view", "--d"}, "--dashboard\n"},
      {"_tallix_view", {"tallix-view", "--config", "t"}, "tallix.cfg\n"},
      // Bash splits --color=WHEN at the "=", right after it and after a
      // letter of the value.
      {"_tallix_view", {"tallix-view", "--color", "="}, "always\nauto\nnever\n"},
      {"_tallix_view", {"tallix-view", "--color", "=", "a"}, "always\nauto\n"},
      {"_tallix_view", {"tallix-view", "--title", "B"}, "\n"},
      {"_tallix_callview", {"callview", "--h"}, "--help\n"},
      {"_tallix_callview", {"callview", "--d"}, "--door32\n"},
      {"_tallix_callview", {"callview", "--door32", "t"}, "tallix.cfg\n"},
      // Nothing after the configuration: printf's one empty line.
      {"_tallix_callview", {"callview", "tallix.cfg", "t"}, "\n"},
      {"_tallix_dlsort", {"dlsort", "n"}, "notes.txt\n"},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += " '" + word + "'";
    const std::string script = "source '" TALLIX_SOURCE_DIR "/completion/tallix'; COMP_WORDS=(" + words +
                               "); COMP_CWORD=" + std::to_string(c.words.size() - 1) + "; " + c.function +
                               "; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
    SCOPED_TRACE(words);
    const test::ProgramResult result = test::runProgram("/bin/bash", {"-c", script}, dir());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, c.offered);
  }
}
#endif

}  // namespace
}  // namespace tallix
