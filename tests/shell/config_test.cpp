/*
 * Checks how the game's configuration and the git hash are read from content files written to a
 * temporary folder. The folder is mounted before each load, as resources are looked up through the
 * mounts.
 */
#include "engine/assets/resources.h"
#include "shell/build_texts.h"
#include "shell/game_config.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(GameConfig, ReadsItsFieldsAndNamesAMistakesPlace) {
  Testing::TemporaryFolder content;
  content.Write("Config/Dev.json", R"({"_isProduction": false, "_testMenusEnabled": true, "OrvelAppId": "larkhaven",
    "QWDebugPort": 9229})");
  content.Write("Config/Bad.json", R"({"QWDebugPort": "near"})");
  Engine::Resources::Mount({content.Path()});

  const auto config = GameConfig::Load("Config/Dev");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->OrvelAppId, "larkhaven");
  EXPECT_EQ(config->QWDebugPort, 9229);
  EXPECT_TRUE(config->AreTestMenusEnabled());
  config->ToggleEnableTestMenu();
  EXPECT_FALSE(config->AreTestMenusEnabled());
  EXPECT_EQ(GameConfig::Load("Config/None"), nullptr);
  try {
    GameConfig::Load("Config/Bad");
    // Reached only if the load did not throw; without it a silent success would pass the test.
    ADD_FAILURE();
  } catch (const Engine::FormatError& error) {
    EXPECT_THAT(error.what(), HasSubstr("Config/Bad.json: /QWDebugPort: Expected a number"));
  }
}

TEST(GitUtil, TakesOnlyAHashOfExactlyFortyCharacters) {
  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  const std::string hash(40, 'a');
  // The trailing newline makes 41 characters and abc has 3, so both give an empty hash and one
  // error each, while the valid hash logs nothing.
  for (const auto& [text, expected] :
       std::vector<std::pair<std::string, std::string>>{{hash, hash}, {hash + "\n", ""}, {"abc", ""}}) {
    content.Write("git.txt", text);
    Engine::Resources::Mount({content.Path()});
    EXPECT_EQ(Quillbrook::Util::GitUtil::GitHash(), expected);
  }
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Git hash cannot be found.", "Git hash cannot be found."));
}

} // namespace
