/*
 * Checks that the game manager sets up the player and the level bridge, shows and hides the town's
 * bars and refuses a repeated bark name. The fixture writes the config, prefab and scene as
 * content and loads the town, and a test calls Make when it is ready for the manager. That delay
 * lets a test put a player in place first. The player and the level bridge are reached through
 * statics, so the destructor removes them before the next test.
 */
#include "engine/scene/scene_fixture.h"
#include "match3/session/match3_manager.h"
#include "meta/player/player.h"
#include "shell/game_manager.h"
#include "shell/hud/bottom_hud.h"
#include "shell/hud/top_hud.h"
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
    // A second top bar of the same name lies outside the game canvas: only the canvas's own bars are the town's.
    Write("Scenes/Town", R"({"objects": [
      {"name": "Elsewhere", "children": [{"name": "HUD_top", "components": [{"type": "TopHud"}]}]},
      {"name": "GameUICanvas_MainScene", "children": [{"name": "Canvas_UI_game", "active": false, "children": [
        {"name": "HUD_top", "components": [{"type": "TopHud"}]},
        {"name": "HUD_bottom", "components": [{"type": "BottomHud"}]}]}]}]})");
    // Mounted again after the writes, so that the load below finds the new files.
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
  // The player has to exist before Make, since a missing one is created from the prefab's config,
  // with the story Opening.
  Player::instance = std::make_unique<Player>(config);
  const Player* existing = Player::instance.get();
  Make();
  EXPECT_EQ(Player::instance.get(), existing);
}

TEST_F(GameManagerTest, ShowsTheGameCanvasWithItsBarsAndHidesItAndReportsABarkNamedTwice) {
  GameManager& manager = Make();
  Engine::Object& canvas = *Engine::FindObject("GameUICanvas_MainScene")->Find("Canvas_UI_game");
  TopHud& top = *canvas.Find("HUD_top")->GetComponent<TopHud>();
  BottomHud& bottom = *canvas.Find("HUD_bottom")->GetComponent<BottomHud>();
  // Shares its name with the canvas's top bar, so it would show if the manager picked bars by name
  // from the whole scene.
  TopHud& other = *Engine::FindObject("Elsewhere/HUD_top")->GetComponent<TopHud>();

  manager.ToggleMainUI(true);
  EXPECT_TRUE(canvas.IsActiveSelf());
  EXPECT_TRUE(top.IsVisible());
  EXPECT_TRUE(bottom.IsVisible());
  EXPECT_FALSE(other.IsVisible());

  // Hidden behind a story, the bars do not count as showing.
  top.Hide();
  bottom.Hide();
  manager.ToggleMainUI(false);
  EXPECT_FALSE(canvas.IsActiveSelf());
  EXPECT_FALSE(top.IsVisible());
  EXPECT_FALSE(bottom.IsVisible());

  manager.AddCharacterBarkCheck("Wave");
  manager.AddCharacterBarkCheck("Nod");
  // The repeat is dropped with one error, so three calls leave two names in the order of their
  // first use.
  manager.AddCharacterBarkCheck("Wave");
  EXPECT_THAT(manager.characterBarks, ElementsAre("Wave", "Nod"));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("Character bark with the name Wave already exists!")));
}

} // namespace
