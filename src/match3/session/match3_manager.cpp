/*
 * Drives the round trip between the town and a level scene that is loaded beside it. Entry takes
 * the load lock, gives the level engine its callbacks and starting balances, loads the scene and
 * switches off the town's camera and event system. While the level runs, the engine reports
 * currency changes and the round's result, which end up in the player's inventory and in
 * `lastPlayedMatch3LevelState`. That state steers the way out: after a win the star flies first,
 * then the pending winnings are released and the win is marked as claimed, which moves the player
 * on to the next level number.
 */
#include "match3/session/match3_manager.h"

#include "characters/avatars/avatar_manager.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "match3/session/puzzle_match_manager.h"
#include "meta/player/player.h"
#include "meta/ui/doober_manager.h"
#include "meta/ui/reward_container.h"
#include "platform/narrative/runtime.h"
#include "services/analytics/data_logging_manager.h"
#include "services/analytics/logging_util.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_manager.h"
#include "shell/game_config.h"
#include "shell/hud/hud_buttons.h"
#include "shell/hud/top_hud.h"
#include "shell/hud/ui_currency_display.h"

#include <algorithm>
#include <string_view>

using Tessellary::Game::Common::PuzzleMatchManager;

namespace {

constexpr const char* TutorialUIRootName = "Tutorial UI";

// Looked up at each call rather than kept; callers skip their event when it is null.
DataLoggingManager* Analytics() {
  AppInterface* app = AppInterface::TryInstance();
  return app ? app->DataLoggingManager.get() : nullptr;
}

// An app or config that cannot be reached counts as production, so debug output stays off when the
// kind of build is unknown.
bool IsProduction() {
  AppInterface* app = AppInterface::TryInstance();
  return !app || !app->Config || app->Config->IsProduction();
}

/// How a level-engine currency shows in the town.
struct CurrencyMapping {
  std::string_view levelCurrency;
  std::string_view inventoryCurrency;
  std::string_view spendTypeGained;
  std::string_view spendTypeConsumed;
};

// A level currency without a row here makes `ChangeCurrencyPlayerInventory` throw, so a new one
// needs its row before the engine reports it. One change uses one of the two spend types: gained
// "num_stars" are booked as "star" with `REWARD_FOR_PUZZLE_WIN`, consumed ones with
// `STARS_FOR_PUZZLE`.
constexpr CurrencyMapping CurrencyMappings[] = {
    {"num_coins", "cash", LoggingUtil::REWARD_FOR_PUZZLE_WIN, LoggingUtil::COINS_FOR_PLUS_5_MOVES},
    {"num_lives", "lives", LoggingUtil::FREE_LIVES_REFILL_PUZZLE, LoggingUtil::LIFE_FOR_PUZZLE_LOSS},
    {"num_stars", "star", LoggingUtil::REWARD_FOR_PUZZLE_WIN, LoggingUtil::STARS_FOR_PUZZLE},
};

/// Whether the object is drawn on a screen-space canvas, where its position is already a point on the screen.
bool IsOnScreenCanvas(const Engine::Object& object) {
  const Engine::Canvas* canvas = object.GetComponentInParent<Engine::Canvas>();
  // An object under no canvas counts as off screen, so its position is not taken for a screen
  // point.
  return canvas && canvas->mode == Engine::CanvasMode::Overlay;
}

} // namespace

// Goes one further only when the win has been claimed: with level 7 last played, `InProgress`,
// `Win` and `Lose` all give 7, and `WinRewardsClaimed` gives 8. A caller that stores the result as
// the last level must change the state too, or the next call would give 9.
int Match3Manager::GetNextLevelToPlay() const {
  const Player& player = *Player::instance;
  return player.lastPlayedMatch3Level + (player.lastPlayedMatch3LevelState == LevelState::WinRewardsClaimed ? 1 : 0);
}

bool Match3Manager::DoesLevelJSONExist(int levelNo) {
  return Engine::Resources::Exists(Engine::Format("Levels/{0}", levelNo));
}

// Judges by the state at the time of the call: between a win and its claim it still looks for the
// file of the level just won.
bool Match3Manager::CouldStartMatch3() const {
  if (Player::instance->inventory.Lives() <= 0) return false;
  return DoesLevelJSONExist(GetNextLevelToPlay());
}

// Changes the state alone. The level number stays until the next level is started, as
// `GetNextLevelToPlay` needs both.
void Match3Manager::OnCompleteCurrentMatch3Round(LevelState state) {
  Player::instance->lastPlayedMatch3LevelState = state;
}

// Finds the manager when called, so a call without one is dropped. A win is stored as `Win`, not
// as claimed, because its winnings are still held as pending.
void Match3Manager::RecordWinOnRoundComplete(bool didWinLevel) {
  if (Match3Manager* manager = TryInstance())
    manager->OnCompleteCurrentMatch3Round(didWinLevel ? LevelState::Win : LevelState::Lose);
}

// Runs at each entry from the town and replaces the callbacks set before. It needs
// `PuzzleMatchManager::instance`, which `TransitToMatch3` checks first.
void Match3Manager::InitializeMatch3Engine() {
  PuzzleMatchManager& engine = *PuzzleMatchManager::instance;
  engine.supergameModeEnabled = true;
  engine.SetLoggingCallback([](const std::string& table, const Engine::Json& fields) {
    if (DataLoggingManager* analytics = Analytics()) analytics->RecordPuzzleEvents(table, fields);
  });
  engine.SetChangeCurrencyCallback(&Match3Manager::ChangeCurrencyPlayerInventory);
  AppInterface* app = AppInterface::TryInstance();
  const GameConfig* config = app ? app->Config.get() : nullptr;
  // The test menu needs a config that is not production and that enables it; without a config it
  // is off.
  engine.testMenuDisabled = !config || config->IsProduction() || !config->AreTestMenusEnabled();
  engine.RecordWinOnCompleteRoundCallback = &Match3Manager::RecordWinOnRoundComplete;
  engine.CompleteRewardScreenCallback = [](Engine::Object* star, Engine::Object* cash, bool returnToSupergame) {
    if (Match3Manager* manager = TryInstance()) manager->CompleteMatch3RewardScreen(star, cash, returnToSupergame);
  };
}

bool Match3Manager::TransitToMatch3() {
  if (CannotLoadMatch3()) return false;
  // Once the level is entered, the lock is kept for the whole stay, so that a second request is
  // refused. The early returns below must give it back, or no level could be entered again.
  AcquireLoadMatch3Lock();
  if (!CouldStartMatch3()) {
    ReleaseLoadMatch3Lock();
    return false;
  }
  if (!PuzzleMatchManager::instance) {
    Engine::Log::Error("A level cannot start: the level engine's managers are missing.");
    ReleaseLoadMatch3Lock();
    return false;
  }
  InitializeMatch3Engine();

  Player& player = *Player::instance;
  // Has to be read before the state changes: after a claimed win on level 7 it gives 8, but with
  // `InProgress` already stored it would give 7.
  const int level = GetNextLevelToPlay();
  _stateBeforeEntry = player.lastPlayedMatch3LevelState;
  player.lastPlayedMatch3Level = level;
  player.lastPlayedMatch3LevelState = LevelState::InProgress;
  PuzzleMatchManager& engine = *PuzzleMatchManager::instance;
  engine.lastSelectedLevel = level;
  // Balances go to the engine at entry; changes during the level come back one by one through
  // `ChangeCurrencyPlayerInventory`.
  engine.SetInitialCurrency("num_coins", player.inventory.Cash());
  engine.SetInitialCurrency("num_lives", player.inventory.Lives());
  _pendingWinnings.clear();
  _rewardScreenCompleting = false;

  const Engine::Ref<Match3Manager> self = this;
  Engine::Scenes::LoadAsync(Match3SceneName, Engine::LoadMode::Additive).WhenDone([self](Engine::Scene* scene) {
    if (self) self->OnLevelSceneLoaded(scene);
  });
  // True means that the load has begun, not that the level is on screen; `OnMatch3Start` tells
  // that.
  return true;
}

void Match3Manager::OnLevelSceneLoaded(Engine::Scene* scene) {
  if (!scene) {
    // The load has logged why. The player stays in the town, and the level counts as not entered.
    Player::instance->lastPlayedMatch3LevelState = _stateBeforeEntry;
    ReleaseLoadMatch3Lock();
    return;
  }
  ShowAvatarBackground();
  SetupObjectsOnTransition(true);
  OnMatch3Start();
}

// Works in two steps: the image is found at once, and its sprite is set when the asset has loaded.
// While `avatarBG` still refers to an image nothing happens, so an old level's image must be gone
// before a new one can be found.
void Match3Manager::ShowAvatarBackground() {
  if (avatarBG) return;
  Engine::Object* holder = Engine::FindObject(Match3BGAvatarName);
  Engine::Image* image = holder ? holder->GetComponent<Engine::Image>() : nullptr;
  if (!image) {
    Engine::Log::Error("Match3 BG image not found.");
    return;
  }
  avatarBG = image;
  AppInterface* app = AppInterface::TryInstance();
  if (!app || !app->avatarManager) {
    Engine::Log::Error("The level's companion picture cannot be chosen: there is no avatar manager.");
    return;
  }
  // The handle lives in a member to keep the sprite for as long as the level shows it; it is
  // released after the level scene is unloaded.
  _avatarSprite.Release();
  _avatarSprite = Engine::Addressed::LoadAsset<Engine::Sprite>(app->avatarManager->GetAppearance("ELLIOT", "Smirk"));
  const Engine::Ref<Match3Manager> self = this;
  _avatarSprite.WhenDone([self] {
    // The level may have been left while the sprite was loading, so both the manager and the image
    // are checked again.
    if (!self || !self->avatarBG) return;
    if (const auto sprite = self->_avatarSprite.Result()) self->avatarBG->sprite = sprite;
  });
}

void Match3Manager::SetupObjectsOnTransition(bool fromSuperToMatch3) {
  if (const auto& cameras = Managers::CameraManager::instance) {
    if (cameras->MainSceneGameCamera) cameras->MainSceneGameCamera->SetEnabled(!fromSuperToMatch3);
    if (cameras->MainSceneEventSystem) cameras->MainSceneEventSystem->SetEnabled(!fromSuperToMatch3);
  }
  if (fromSuperToMatch3) {
    if (Engine::Object* camera = Engine::FindObject("Main Camera")) {
      if (auto* component = camera->GetComponent<Engine::Camera>()) component->SetDepth(1);
    }
    // Looked up on the way in and kept, because the way out must switch on the same objects that
    // were switched off here.
    storyScriptRoot = Engine::FindObject(Platform::Narrative::Runtime::RootName);
    tutorialUIRoot = Engine::FindObject(TutorialUIRootName);
    // The level's popup canvas keeps its own sorting. Screen canvases sort by layer first, and the top layer would put
    // the level's popups over the town's menus, alerts and flying icons, which then could be neither seen nor tapped.
  }
  if (storyScriptRoot) storyScriptRoot->SetActive(!fromSuperToMatch3);
  if (tutorialUIRoot) tutorialUIRoot->SetActive(!fromSuperToMatch3);
}

// The name is checked before anything else, so an unknown currency throws with the inventory, the
// tally and analytics untouched.
void Match3Manager::ChangeCurrencyPlayerInventory(const std::string& currency, bool isConsumed, int deltaAmount,
                                                  bool modifyPendingQuantity) {
  const auto* mapping = std::ranges::find(CurrencyMappings, currency, &CurrencyMapping::levelCurrency);
  if (mapping == std::end(CurrencyMappings))
    throw Engine::ArgumentError(
        Engine::Format("Invalid currencyID in ChangeCurrencyPlayerInventory ('{0}')", currency));
  const std::string inventoryCurrency(mapping->inventoryCurrency);
  Player& player = *Player::instance;

  int amount = deltaAmount;
  if (inventoryCurrency == "lives" && !isConsumed) {
    // The town's own refill timer may have brought a life back while the level ran: only the room that is left can
    // be filled, or the inventory would refuse the whole gain.
    amount = std::min(amount, std::max(player.MaxLives() - player.inventory.Lives(), 0));
    // With a maximum of 5 lives and 4 held, a gain of 3 becomes 1. With 5 held nothing is left to
    // add, and neither the inventory nor analytics hears of it.
    if (amount <= 0) return;
  }

  player.inventory.ChangeCurrency(inventoryCurrency, isConsumed, amount, modifyPendingQuantity);
  if (modifyPendingQuantity) {
    // Adds up the amount after the cap, since `ReleaseWinnings` later takes exactly this tally off
    // the pending quantity.
    if (Match3Manager* manager = TryInstance()) manager->_pendingWinnings[inventoryCurrency] += amount;
  }
  if (DataLoggingManager* analytics = Analytics()) {
    // Without the engine's manager the event is still sent, with level 0.
    const int level = PuzzleMatchManager::instance ? PuzzleMatchManager::instance->lastSelectedLevel : 0;
    analytics->RecordCurrencyChangeEvent(inventoryCurrency, amount,
                                         LoggingUtil::CreateContextForPuzzles("puzzle_level", level),
                                         isConsumed ? mapping->spendTypeConsumed : mapping->spendTypeGained,
                                         isConsumed ? LoggingUtil::SPEND : LoggingUtil::REWARD);
  }
  if (!IsProduction()) {
    Engine::Log::Info(Engine::Format("Change currencyID = {0} isConsumed = {1} amount = {2}", currency,
                                     isConsumed ? "True" : "False", deltaAmount));
  }
}

void Match3Manager::CompleteMatch3RewardScreen(Engine::Object* starRewardTransform, Engine::Object* cashRewardTransform,
                                               bool returnToSupergame) {
  if (_rewardScreenCompleting) return;
  // Set before either way starts: `TransitionToNextLevel` takes no lock of its own, so a second
  // tap during the star's flight would otherwise begin a second swap.
  _rewardScreenCompleting = true;
  match3StarRewardTransform = starRewardTransform;
  match3CashRewardTransform = cashRewardTransform;
  if (returnToSupergame)
    TransitToSupergame();
  else
    TransitionToNextLevel();
}

// Hands `completion` to the flight, or runs it at once when the flight cannot be shown. Callers
// claim the win in it, so a new early return must run it too, or the winnings would stay pending
// and the player would stay in the level.
void Match3Manager::StartMatch3RewardDooberSequence(std::function<void()> completion) {
  if (!IsTownLoaded()) {
    // No town, no bar for the star to fly to: the win is claimed at once.
    completion();
    return;
  }
  TopHud* hud = TopHud::Instance.Get();
  if (hud) hud->TempForceShow();
  DooberManager* doobers = DooberManager::instance.Get();
  // Without the popup's star the doober manager gives the starting point. That may be missing as
  // well, which the check below catches.
  const bool fallback = !match3StarRewardTransform;
  Engine::Object* start =
      fallback && doobers ? doobers->d1TempM3VictoryStarTransform.Get() : match3StarRewardTransform.Get();
  const UICurrencyDisplay* display = hud ? hud->CurrencyDisplayForId("star") : nullptr;
  Engine::Object* target = display && display->currencyIcon ? &display->currencyIcon->GetObject() : nullptr;
  if (!doobers || !start || !target) {
    Engine::Log::Error("The win's star cannot fly to the town's bar: {0} is missing.", !doobers ? "the icon manager"
                                                                                       : !start ? "its start"
                                                                                                : "the bar's star");
    completion();
    return;
  }
  // The win popup's icon and the fallback both sit on screen-space canvases here: their positions are screen points.
  const bool fromUI = fallback || IsOnScreenCanvas(*start);
  doobers->SpawnTieredDoobers(start->Position(), 0.25f, 1, DooberManager::DooberTierListForCharge(1), target, 1,
                              std::move(completion), CurrencyIcon("star"), fromUI, 0.65f, 0.35f, -100, 100, 80, 160);
}

void Match3Manager::ReleaseWinnings() {
  Inventory& inventory = Player::instance->inventory;
  // The exchange empties the tally while reading it, so a second call takes nothing off. After a
  // win that held back 50 cash and 1 star, the pending amounts drop by 50 and 1, and anything else
  // pending stays.
  for (const auto& [currency, amount] : std::exchange(_pendingWinnings, {}))
    inventory.ModifyPendingQuantity(currency, -amount);
}

bool Match3Manager::IsTownLoaded() {
  const auto& cameras = Managers::CameraManager::instance;
  return cameras && cameras->MainSceneGameCamera;
}

void Match3Manager::RelaunchToTown() {
  Engine::Log::Info("The town is no longer loaded: the game starts again to return to it.");
  // Has to happen before the relaunch: a game saved with `Win` would offer the level just won
  // again.
  if (Player::instance->lastPlayedMatch3LevelState == LevelState::Win) {
    ReleaseWinnings();
    OnCompleteCurrentMatch3Round(LevelState::WinRewardsClaimed);
  }
  // The quit hooks save the claimed win before everything ends; the new launch finds it in the saved game.
  Engine::Application::Relaunch();
}

bool Match3Manager::TransitToSupergame() {
  if (CannotUnloadMatch3()) return false;
  // Held through the star's flight and the unloading, so a second request to leave returns false.
  AcquireUnloadMatch3Lock();
  if (!IsTownLoaded()) {
    RelaunchToTown();
    return true;
  }
  // Other states have no star to fly and are left as they are, so after a loss the same level is
  // offered again.
  if (Player::instance->lastPlayedMatch3LevelState == LevelState::Win) {
    const Engine::Ref<Match3Manager> self = this;
    StartMatch3RewardDooberSequence([self] {
      if (!self) return;
      self->ReleaseWinnings();
      self->UnloadToSupergame();
      self->OnCompleteCurrentMatch3Round(LevelState::WinRewardsClaimed);
    });
  } else {
    UnloadToSupergame();
  }
  return true;
}

// When the scene is gone, the town is switched on, then `OnMatch3End` is raised, and only then are
// the locks released. A listener that tried to enter a level from within that event would be
// refused.
void Match3Manager::UnloadToSupergame() {
  const Engine::Ref<Match3Manager> self = this;
  Engine::Scenes::UnloadAsync(Match3SceneName).WhenDone([self](Engine::Scene*) {
    if (!self) return;
    self->_avatarSprite.Release();
    self->SetupObjectsOnTransition(false);
    OnMatch3End();
    self->ReleaseLoadMatch3Lock();
    self->ReleaseUnloadMatch3Lock();
    self->_rewardScreenCompleting = false;
  });
}

// The load lock from entry stays held, as the player does not return to the town between levels.
// The result is true even when it turns out that no next level can start.
bool Match3Manager::TransitionToNextLevel() {
  const Engine::Ref<Match3Manager> self = this;
  StartMatch3RewardDooberSequence([self] {
    if (!self) return;
    self->ReleaseWinnings();
    // Must precede the checks below: with level 7 just won, they look at level 8 only once the win
    // is claimed.
    self->OnCompleteCurrentMatch3Round(LevelState::WinRewardsClaimed);
    if (!self->CouldStartMatch3()) {
      // The alert's button leaves the level; the win popup's own ways out are open again meanwhile.
      self->_rewardScreenCompleting = false;
      PlayMatch3Button::ShowOutOfLevelsPopup(true);
      return;
    }
    if (TopHud* hud = TopHud::Instance.Get()) hud->TempForceHideImmediate();
    Player& player = *Player::instance;
    const int level = self->GetNextLevelToPlay();
    player.lastPlayedMatch3Level = level;
    player.lastPlayedMatch3LevelState = LevelState::InProgress;
    if (PuzzleMatchManager::instance) PuzzleMatchManager::instance->lastSelectedLevel = level;
    self->StartRoutine(self->ReplaceLevelScene());
  });
  return true;
}

// The old scene has to be fully unloaded before the new one loads: both share one name, and
// `ShowAvatarBackground` would stop at the old image.
Engine::Routine Match3Manager::ReplaceLevelScene() {
  co_await Engine::Seconds{0.6f};
  const Engine::SceneOperation unload = Engine::Scenes::UnloadAsync(Match3SceneName);
  co_await Engine::Until{[unload] { return unload.IsDone(); }};
  _avatarSprite.Release();
  // The old win popup is gone by now, so the next level's popup may choose its way again.
  _rewardScreenCompleting = false;
  const Engine::Ref<Match3Manager> self = this;
  Engine::Scenes::LoadAsync(Match3SceneName, Engine::LoadMode::Additive).WhenDone([self](Engine::Scene* scene) {
    if (!self) return;
    // `OnMatch3Start` marks the entry from the town and is not raised again for a swapped level.
    if (scene) {
      self->ShowAvatarBackground();
      return;
    }
    // The load has logged why; the player goes back to the town rather than stay before an empty screen.
    self->SetupObjectsOnTransition(false);
    // `TransitionToNextLevel` hid the HUD before the swap, so this way back has to show it.
    if (TopHud* hud = TopHud::Instance.Get()) hud->TempForceShow();
    OnMatch3End();
    self->ReleaseLoadMatch3Lock();
    self->ReleaseUnloadMatch3Lock();
  });
}
