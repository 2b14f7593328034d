/*
 * Checks that a data folder that can be made is used as it is, and that otherwise a temporary one
 * takes its place with a single error naming both.
 */
#include "app/options.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using testing::HasSubstr;

TEST(DataFolder, AWritableFolderIsMadeAndKept) {
  Testing::TemporaryFolder folder;
  Testing::LogCapture log;
  // Neither "deep" nor "larkhaven" exists yet, so the missing parent has to be made too.
  const auto wanted = folder.Path() / "deep" / "larkhaven";
  EXPECT_EQ(App::WritableDataFolder(wanted), wanted);
  EXPECT_TRUE(std::filesystem::is_directory(wanted));
  EXPECT_TRUE(std::filesystem::is_empty(wanted)) << "the probe leaves nothing behind";
  EXPECT_TRUE(log.TakeErrors().empty());
}

// A path under a regular file cannot be made even by root, so this holds whoever runs it.
TEST(DataFolder, AFolderThatCannotBeWrittenGivesATemporaryOneAndAnError) {
  Testing::TemporaryFolder folder;
  Testing::LogCapture log;
  // The unnamed stream closes at the end of the statement, so the file is in place before the
  // folder is asked for.
  std::ofstream(folder.Path() / "file") << "in the way";
  const auto wanted = folder.Path() / "file" / "larkhaven";
  const auto used = App::WritableDataFolder(wanted);
  EXPECT_NE(used, wanted);
  EXPECT_TRUE(std::filesystem::is_directory(used));
  std::ofstream(used / "gameState.dat") << "{}";
  EXPECT_TRUE(std::filesystem::exists(used / "gameState.dat"));
  const auto errors = log.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr(wanted.string()));
  EXPECT_THAT(errors[0], HasSubstr(used.string()));
  // No TemporaryFolder owns the replacement, so the test removes it itself.
  std::filesystem::remove_all(used);
}

} // namespace
