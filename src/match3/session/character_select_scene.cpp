/*
 * Prepares a companion choice that can run by itself: it gets the managers, seeds the currencies
 * on the first visit, installs the callback that leads back to this scene, then opens the popup
 * for the saved level.
 */
#include "match3/session/character_select_scene.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "match3/session/currency_manager.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/session/puzzle_match_manager.h"
#include "match3/ui/transition.h"

namespace Tessellary::Game::PuzzleCharacter {

void CharacterSelectScene::OnStart() {
  using Common::CurrencyManager;
  using Common::PuzzleMatchManager;
  // Read before `MakeIfMissing`, which may create the instance; read after it, a first visit would
  // look like a return and the coins and lives would not be seeded.
  const bool firstVisit = !PuzzleMatchManager::instance;
  PuzzleMatchManager* match = PuzzleMatchManager::MakeIfMissing(managers);
  PuzzleCharacterManager* companions = PuzzleCharacterManager::instance.Get();
  if (!match || !companions) {
    Engine::Log::Error("The companion selection has no level engine managers to play with.");
    return;
  }
  match->supergameModeEnabled = true;
  // Coming back after a level keeps what the level left.
  if (firstVisit) {
    match->SetInitialCurrency(CurrencyManager::COINS_ID, coins);
    match->SetInitialCurrency(CurrencyManager::LIVES_ID, lives);
  }
  // Captures nothing, so it stays usable after this scene is gone.
  match->CompleteRewardScreenCallback = [](Engine::Object*, Engine::Object*, bool) {
    Core::Transition::LoadLevel(SceneName, 0, Engine::Color{0, 0, 0, 1});
  };
  int next = Engine::Preferences::GetInt("next_level");
  // A stored 0 opens level 1; a stored 7 opens level 7.
  if (next == 0) next = 1;
  companions->OpenCharacterSelectPopupAsync(popupParent, next, companions->allCharacters);
}

} // namespace Tessellary::Game::PuzzleCharacter
