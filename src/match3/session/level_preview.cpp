/*
 * Acts as the host for a single level: it hands its settings to the managers, installs the
 * callback for the end of the level, and starts loading the level scene. That callback picks the
 * next level and runs a routine that unloads the scene and loads it again.
 */
#include "match3/session/level_preview.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "match3/session/currency_manager.h"
#include "match3/session/puzzle_match_manager.h"

namespace Tessellary::Game::Common {

void LevelPreview::OnStart() {
  PuzzleMatchManager* manager = PuzzleMatchManager::MakeIfMissing(managers);
  if (!manager) {
    Engine::Log::Error("The level preview has no level engine managers to play with.");
    return;
  }
  manager->lastSelectedLevel = level;
  manager->supergameModeEnabled = true;
  manager->SetInitialCurrency(CurrencyManager::COINS_ID, coins);
  manager->SetInitialCurrency(CurrencyManager::LIVES_ID, lives);
  // The callback is kept by the manager and may outlive this component, so it holds a reference
  // that it can test before use.
  Engine::Ref<LevelPreview> self = this;
  manager->CompleteRewardScreenCallback = [self](Engine::Object*, Engine::Object*, bool returnToSupergame) {
    if (!self || !PuzzleMatchManager::instance) return;
    const int played = PuzzleMatchManager::instance->lastSelectedLevel;
    const bool hasNext = Engine::Resources::Exists("Levels/" + std::to_string(played + 1));
    // After level 4, going on loads 5 if "Levels/5" exists; returning, or having no level 5, loads
    // 4 again.
    self->StartRoutine(self->Reload(!returnToSupergame && hasNext ? played + 1 : played));
  };
  Engine::Scenes::LoadAsync(PuzzleMatchManager::Match3SceneName);
}

Engine::Routine LevelPreview::Reload(int nextLevel) {
  Engine::SceneOperation unload = Engine::Scenes::UnloadAsync(PuzzleMatchManager::Match3SceneName);
  // The same scene name is unloaded and loaded, so the old scene must be gone before the new load
  // starts.
  co_await Engine::Until{[unload] { return unload.IsDone(); }};
  if (PuzzleMatchManager::instance) PuzzleMatchManager::instance->lastSelectedLevel = nextLevel;
  Engine::Scenes::LoadAsync(PuzzleMatchManager::Match3SceneName);
}

} // namespace Tessellary::Game::Common
