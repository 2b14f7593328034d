/*
 * Sets up the level engine's one manager and gives the host its hooks into a level. Creation
 * claims `instance`, then reads the configuration and the stored preferences. The logging and
 * currency setters forward to `EventLogger` and `CurrencyManager`, which hold those callbacks in
 * place of this object.
 */
#include "match3/session/puzzle_match_manager.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "match3/board/file_utils.h"
#include "match3/level/base_scene.h"
#include "match3/level/popups.h"
#include "match3/session/coins_system.h"
#include "match3/session/currency_manager.h"
#include "match3/session/event_logger.h"
#include "match3/session/lives_system.h"

namespace Tessellary::Game::Common {

void PuzzleMatchManager::OnCreate() {
  // A second manager removes itself before it touches anything shared, so the first one keeps its
  // place.
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    return;
  }
  instance = this;
  if (!GetObject().Parent()) Engine::Scenes::KeepAcrossLoads(GetObject());
  livesSystem = GetComponent<LivesSystem>();
  coinsSystem = GetComponent<CoinsSystem>();
  // A configuration that fails to load is logged and leaves `gameConfig` as constructed; the
  // preferences below are still set up.
  try {
    const Core::JsonSerializer serializer;
    if (auto config = Core::FileUtils::LoadJsonFile<GameConfiguration>(serializer, "game_configuration"))
      gameConfig = std::move(*config);
    else
      Engine::Log::Error("game_configuration holds no configuration.");
  } catch (const Engine::Error& error) {
    Engine::Log::Error(error.what());
  }
  for (const char* key : {"sound_enabled", "music_enabled"}) {
    // Written only when the key is absent, so a stored 0 survives the next start.
    if (!Engine::Preferences::HasKey(key)) Engine::Preferences::SetInt(key, 1);
  }
  // Without the key, `lastSelectedLevel` keeps its initial 1.
  if (Engine::Preferences::HasKey("editor_selected_level"))
    lastSelectedLevel = Engine::Preferences::GetInt("editor_selected_level");
}

// Relies on `OnCreate` of the new object to set `instance`, so a template without this component
// gives null.
PuzzleMatchManager* PuzzleMatchManager::MakeIfMissing(const Engine::Ref<Engine::Object>& managersTemplate) {
  if (!instance && managersTemplate) {
    Engine::Ref<Engine::Object> made = Engine::Instantiate(*managersTemplate);
    made->SetName("Match3Managers");
    Engine::Scenes::KeepAcrossLoads(*made);
  }
  return instance.Get();
}

void PuzzleMatchManager::OnDestroy() {
  // A duplicate being destroyed must leave the first manager's entry alone.
  if (instance.Get() == this) instance = nullptr;
}

void PuzzleMatchManager::OpenBuyLivesPopUp(Core::BaseScene& scene, PopupOpened onOpened) {
  // The host's shop replaces the popup entirely and receives `onOpened`, which is not called here
  // on that path.
  if (BuyLivesSupergameCallback) {
    BuyLivesSupergameCallback(scene, std::move(onOpened));
    return;
  }
  scene.OpenPopup<Popups::BuyLivesPopup>(
      "Popups/BuyLivesPopup",
      [onOpened = std::move(onOpened)](Popups::BuyLivesPopup& popup) {
        // The callback is optional, and calling an empty `std::function` would throw.
        if (onOpened) onOpened(popup);
      },
      true, 220, false, 0.2f);
}

void PuzzleMatchManager::SetLoggingCallback(std::function<void(const std::string&, const Engine::Json&)> callback) {
  EventLogger::instance().loggingCallback = std::move(callback);
}

void PuzzleMatchManager::SetChangeCurrencyCallback(std::function<void(const std::string&, bool, int, bool)> callback) {
  // Replaces the earlier callback, so setting it at each entry does not book a change twice.
  CurrencyManager::instance().changeCurrencyCallback = std::move(callback);
}

void PuzzleMatchManager::SetInitialCurrency(const std::string& currency, int amount) {
  CurrencyManager::instance().SetInitialCurrency(CurrencyManager::GetCurrencyTypeFromName(currency), amount);
}

} // namespace Tessellary::Game::Common
