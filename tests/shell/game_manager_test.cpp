#include "engine/scene/scene_fixture.h"
#include "match3/session/match3_manager.h"
#include "meta/player/player.h"
#include "shell/game_manager.h"
#include "shell/startup/register.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class GameManagerTest : public Testing::SceneTest {
protected:
  GameManagerTest() {
    RegisterShellTypes();
    Engine::Types::Register<Match3Manager>();
    Write("Config/PlayerConfig", R"({"initialCash": 250, "initialLives": 4, "firstLaunchStory": "Opening"})");
    Write("Prefabs/GameManager", R"({"name": "GameManager", "components": [
      {"type": "GameManager", "playerConfig": "Config/PlayerConfig"}]})");
    Write("Scenes/Town",
          R"({"objects": [{"name": "GameUICanvas_MainScene", "children": [{"name": "Canvas_UI_game"}]}]})");
    Remount();
    Engine::Scenes::Load("Town");
  }
  ~GameManagerTest() override {
    Player::instance.reset();
    Match3Manager::DestroyInstance();
  }

  GameManager& Make() {
    return *Engine::Instantiate(Engine::Templates::Load("Prefabs/GameManager"))->GetComponent<GameManager>();
  }
};

TEST_F(GameManagerTest, MakesThePlayerFromTheDefaultsAndTheLevelBridge) {
  Make();
  ASSERT_TRUE(Player::instance);
  EXPECT_EQ(Player::instance->firstLaunchStory, "Opening");
  EXPECT_TRUE(Match3Manager::DoesInstanceExist());
}

TEST_F(GameManagerTest, KeepsAPlayerThatExists) {
  PlayerConfig config;
  config.firstLaunchStory = "Earlier";
  Player::instance = std::make_unique<Player>(config);
  const Player* existing = Player::instance.get();
  Make();
  EXPECT_EQ(Player::instance.get(), existing);
}

TEST_F(GameManagerTest, ShowsAndHidesTheGameCanvasAndReportsABarkNamedTwice) {
  GameManager& manager = Make();
  Engine::Object& canvas = *Engine::FindObject("GameUICanvas_MainScene/Canvas_UI_game");
  manager.ToggleMainUI(false);
  EXPECT_FALSE(canvas.IsActiveSelf());
  manager.ToggleMainUI(true);
  EXPECT_TRUE(canvas.IsActiveSelf());

  manager.AddCharacterBarkCheck("Wave");
  manager.AddCharacterBarkCheck("Nod");
  manager.AddCharacterBarkCheck("Wave");
  EXPECT_THAT(manager.characterBarks, ElementsAre("Wave", "Nod"));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("Character bark with the name Wave already exists!")));
}

} // namespace
