/*
 * Sets up the level scene for tests: mounts the shipped content together with a folder of the
 * test's own, creates the managers with known currencies and records their callbacks in lists. A
 * test writes its level first, then opens the scene, which plays it as level 901.
 */
#include "match3/level/level_fixture.h"

#include "engine/assets/resources.h"
#include "engine/scene/scene.h"

namespace Testing {

using namespace Tessellary::Game;

LevelSceneTest::LevelSceneTest() {
  Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
  Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/Match3Managers"));
  manager = Common::PuzzleMatchManager::instance.Get();
  manager->lastSelectedLevel = 901;
  manager->supergameModeEnabled = true;
  manager->SetInitialCurrency("num_coins", 5000);
  manager->SetInitialCurrency("num_lives", 3);
  manager->SetInitialCurrency("num_stars", 0);
  manager->SetChangeCurrencyCallback([this](const std::string& currency, bool consumed, int amount, bool pending) {
    changes.emplace_back(currency, consumed, amount, pending);
  });
  manager->RecordWinOnCompleteRoundCallback = [this](bool won) { wins.push_back(won); };
  manager->CompleteRewardScreenCallback = [this](Engine::Object*, Engine::Object*, bool back) {
    rewardScreens.push_back(back);
  };
}

void LevelSceneTest::WriteLevel(const std::string& goals, const std::string& limitType, int limit) {
  std::string cells;
  // All 25 cells ask for a random candy; the comma goes before every entry but the first.
  for (int index = 0; index < 25; ++index)
    cells += std::string(index ? ", " : "") + R"({"$type": "Tessellary.Game.Common.CandyTile", "type": "RandomCandy"})";
  // Doubled braces are literal ones; {0} to {3} are filled in.
  content.Write("Levels/901.json",
                Engine::Format(R"({{"id": 901, "width": 5, "height": 5, "tiles": [{0}], "limitType": "{1}",
                                   "limit": {2}, "goals": [{3}], "cash": 40,
                                   "availableColorWeights": {{"Blue": 1, "Green": 1, "Red": 1}},
                                   "availableBoosters": {{"Lollipop": true, "Bomb": false}}}})",
                               cells, limitType, limit, goals));
  Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
}

void LevelSceneTest::Open(bool start) {
  Engine::Scenes::Load("GameScene", Engine::LoadMode::Additive);
  Run(0.1f);
  // Together 2.9 seconds, enough for the goals popup to close and the level to start.
  if (start) Run(2.8f);
}

Scenes::GameScene& LevelSceneTest::Scene() const {
  auto* scene = Engine::FindComponent<Scenes::GameScene>();
  // Throws, since the caller needs a reference and an unopened scene has none to give.
  if (!scene) throw std::runtime_error("The level scene is not loaded.");
  return *scene;
}

} // namespace Testing
