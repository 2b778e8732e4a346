/*
 * Checks console text byte for byte. Written text is compared with what the capture collected, the
 * main output apart from the local screen, and consoleReadLine takes its lines in turn from the
 * string handed to the capture.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace tallix {
namespace {

TEST(Console, QuestionsHaveNoLineEndAndLinesEndWithLf) {
  test::ConsoleCapture console;
  consoleWrite("Enter caller name...");
  consoleWriteLine("reading database...");
  consoleWriteLine("");
  localScreenWriteLine("Caller statistics for John Doe");
  EXPECT_EQ(console.output(), "Enter caller name...reading database...\n\n");
  EXPECT_EQ(console.localScreen(), "Caller statistics for John Doe\n");
}

TEST(Console, ReadsOneWholeLineWithoutItsEnd) {
  // CR LF, a bare LF, an empty line and a last line with no end each meet one read.
  test::ConsoleCapture console("first answer\r\n\nthird \xA4\x81\nlast without end");
  EXPECT_EQ(consoleReadLine(), "first answer");
  EXPECT_EQ(consoleReadLine(), "");
  EXPECT_EQ(consoleReadLine(), "third \xA4\x81");
  EXPECT_EQ(consoleReadLine(), "last without end");
}

TEST(Console, KeepsCodePage437BytesOnOutput) {
  test::ConsoleCapture console;
  consoleWriteLine("\xC9\xCD\xCD\xBB");
  EXPECT_EQ(console.output(), "\xC9\xCD\xCD\xBB\n");
}

}  // namespace
}  // namespace tallix
