#pragma once

#include "engine/scene/type.h"

namespace Tessellary::Game::Common {

/// Plays one level on its own, without the town: `--scene LevelPreview`. It makes the level engine's managers when
/// no start-up made them, gives them the level, coins and lives of its fields, and loads "GameScene" beside itself;
/// it stands in for the town as host, so that leaving the level plays it again and "Next" goes on to the next one.
class LevelPreview : public Engine::Component {
public:
  static void Describe(Engine::Type<LevelPreview>& type) {
    type.Field("managers", &LevelPreview::managers)
        .Field("level", &LevelPreview::level)
        .Field("coins", &LevelPreview::coins)
        .Field("lives", &LevelPreview::lives);
  }

  /// The template of the level engine's managers.
  Engine::Ref<Engine::Object> managers;
  int level = 1;
  int coins = 0;
  int lives = 0;

protected:
  void OnStart() override;

private:
  Engine::Routine Reload(int nextLevel);
};

} // namespace Tessellary::Game::Common
