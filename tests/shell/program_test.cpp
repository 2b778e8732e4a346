#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace tallix::test {
namespace {

class TallixProgramTest : public ScratchDirTest {};

TEST_F(TallixProgramTest, UsageThenEndOfArguments) {
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"-?"}, dir());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out,
            "usage is as follows\n"
            "TALLIX [config name] -r -d[-days-no] -t[-days] -s[-days-sortoption]\n"
            "  -f-filename[-days] -c-callername[-days] -o[-days] -tf[-days-exclude.fil]\n"
            "  -a[-days-exclude.fil] -g[-days-sortoption] -tc[-days] -td[-days] -cfg \n");
}

TEST_F(TallixProgramTest, MenuEndsWithStatusZeroWhenInputRunsOut) {
  for (const char* input : {"", "s\nabc\n\n", "\n\n"}) {
    const ProgramResult result = runProgram(TALLIX_PROGRAM, {}, dir(), input);
    EXPECT_EQ(result.exitStatus, 0) << input;
    EXPECT_EQ(result.err, "") << input;
    EXPECT_EQ(result.out.rfind("\nUsing configuration file tallix.cfg\n", 0), 0u) << input;
  }
}

TEST_F(TallixProgramTest, EditorFromTheCommandLineWritesTheFile) {
  std::string input = "\nC:\\BBS\n";
  for (int i = 0; i < 31; ++i) input += "\n";
  const ProgramResult result = runProgram(TALLIX_PROGRAM, {"my.cfg", "-cfg"}, dir(), input);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.rfind("current configuration filename is my.cfg\n", 0), 0u);
  EXPECT_EQ(readBytes(file("my.cfg")),
            crlf({"C:\\BBS\\", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                  "0", "0", "", "", "", "", "", "", "", "", ""}));
}

}  // namespace
}  // namespace tallix::test
