#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/run_error.h"
#include "support/test_support.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

class FileLockTest : public test::ScratchDirTest {};

TEST_F(FileLockTest, ASecondHolderIsRefusedAtOnceUntilTheFirstLetsGo) {
  std::optional<FileLock> first = FileLock::acquire("tallix.lck", "in use");
  try {
    FileLock::acquire("tallix.lck", "the database is in use");
    FAIL() << "two holders of one lock";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kAccessDenied);
    EXPECT_NE(error.message.find("the database is in use"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("tallix.lck"), std::string::npos) << error.message;
  }
  first.reset();
  EXPECT_NO_THROW(FileLock::acquire("tallix.lck", "in use"));
  EXPECT_TRUE(fs::is_regular_file(file("tallix.lck")));
}

#ifndef _WIN32
// POSIX only: symbolic links.
TEST_F(FileLockTest, ALinkPlantedAtTheLockIsNotFollowed) {
  test::writeBytes(file("victim.txt"), "not ours");
  fs::create_symlink(file("victim.txt"), file("tallix.lck"));
  try {
    FileLock::acquire("tallix.lck", "in use");
    FAIL() << "locked through a link";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kAccessDenied);
  }
  EXPECT_EQ(test::readBytes(file("victim.txt")), "not ours");
}
#endif

}  // namespace
}  // namespace tallix
