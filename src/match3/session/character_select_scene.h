#pragma once

#include "engine/scene/type.h"

namespace Tessellary::Game::PuzzleCharacter {

/// The level engine's scene before a level, on its own: `--scene LevelScene` opens the companion selection for the
/// next level, whose Play goes into the level. It makes the level engine's managers when no start-up made them, gives
/// them the coins and lives of its fields, and stands in for the town as host: after a win's rewards it comes back
/// here, for the level after.
class CharacterSelectScene : public Engine::Component {
public:
  static void Describe(Engine::Type<CharacterSelectScene>& type) {
    type.Field("managers", &CharacterSelectScene::managers)
        .Field("popupParent", &CharacterSelectScene::popupParent)
        .Field("coins", &CharacterSelectScene::coins)
        .Field("lives", &CharacterSelectScene::lives);
  }

  static constexpr const char* SceneName = "LevelScene";

  /// The template of the level engine's managers.
  Engine::Ref<Engine::Object> managers;
  /// Where the popup opens.
  Engine::Ref<Engine::Object> popupParent;
  int coins = 0;
  int lives = 0;

protected:
  void OnStart() override;
};

} // namespace Tessellary::Game::PuzzleCharacter
