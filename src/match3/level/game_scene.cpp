/*
 * Runs one level from loading to its win or lose popup. OnStart ties the board, the HUD and the
 * scene together, loads the level and shows its goals; after StartGame, OnFrame passes input to
 * the board each frame. The board reports each finished cascade step, and CheckEndGame then
 * decides whether the attempt goes on, is won or has run out. `gameStarted` and `gameFinished`
 * gate input and checks, and RestartGame resets them. Booster mode redirects input to the chosen
 * tool, and the last methods supply figures for telemetry.
 */
#include "match3/level/game_scene.h"

#include "engine/core/enum_names.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/motion/tween.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "match3/board/game_board.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/level/booster_bar.h"
#include "match3/level/game_ui.h"
#include "match3/level/popups.h"
#include "match3/session/character.h"
#include "match3/session/currency_manager.h"
#include "match3/session/event_logger.h"
#include "match3/session/lives_system.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/session/puzzle_match_manager.h"
#include "match3/tutorial/tutorial_manager.h"
#include "match3/tutorial/tutorial_mask.h"

#include <algorithm>

namespace Tessellary::Game::Scenes {

namespace {

using Common::CurrencyManager;
using Common::EventLogger;
using Common::PuzzleMatchManager;
using Event = EventLogger::Match3LoggingEvent;
using PuzzleCharacter::PuzzleCharacterManager;
using CompanionEvent = PuzzleCharacter::EventNames;

/// The telemetry key of a goal, with its target and what is left of it; nothing for a score goal.
struct GoalFigures {
  std::string key;
  int target = 0;
  // Never below zero, even when more was collected than the goal asked for.
  int remaining = 0;
};

// Tries the goal types in turn and returns at the first match. Goals about a certain kind of piece
// use the enum's name as key, the others the goal's own text. A candy goal of 20 with 23 collected
// gives target 20 and remaining 0.
std::optional<GoalFigures> FiguresOf(const Common::Goal& goal, const Common::GameState& state) {
  const auto left = [](int target, int done) { return std::max(0, target - done); };
  if (const auto* candy = dynamic_cast<const Common::CollectCandyGoal*>(&goal))
    return GoalFigures{Engine::EnumName(candy->candyType), candy->amount,
                       left(candy->amount, state.collectedCandies.Get(candy->candyType))};
  if (const auto* obstacle = dynamic_cast<const Common::CollectObstacleGoal*>(&goal))
    return GoalFigures{Engine::EnumName(obstacle->obstacleType), obstacle->amount,
                       left(obstacle->amount, state.collectedObstacles.Get(obstacle->obstacleType))};
  if (const auto* block = dynamic_cast<const Common::CollectSpecialBlockGoal*>(&goal))
    return GoalFigures{Engine::EnumName(block->specialBlockType), block->amount,
                       left(block->amount, state.collectedSpecialBlocks.Get(block->specialBlockType))};
  if (const auto* collectable = dynamic_cast<const Common::CollectCollectableGoal*>(&goal))
    return GoalFigures{Engine::EnumName(collectable->collectableType), collectable->amount,
                       left(collectable->amount, state.collectedCollectables.Get(collectable->collectableType))};
  // This goal has no amount, so it counts as one thing to do: 1 left until it is complete, then 0.
  if (dynamic_cast<const Common::DestroyAllChocolateGoal*>(&goal))
    return GoalFigures{goal.ToString(), 1, goal.IsComplete(state) ? 0 : 1};
  if (const auto* apple = dynamic_cast<const Common::CollectCherryAppleGoal*>(&goal))
    return GoalFigures{goal.ToString(), apple->amount, left(apple->amount, state.collectedCherryApples)};
  if (const auto* cookie = dynamic_cast<const Common::CollectCookieGoal*>(&goal))
    return GoalFigures{goal.ToString(), cookie->amount, left(cookie->amount, state.collectedCookies)};
  return std::nullopt;
}

std::string BoosterInstruction(Common::ToolType tool) {
  switch (tool) {
  case Common::ToolType::Lollipop: return "Select a tile for the lollipop:";
  case Common::ToolType::Bomb: return "Select a tile for the bomb:";
  case Common::ToolType::Switch: return "Swap two tiles:";
  case Common::ToolType::ColorBomb: return "Select a tile for the color bomb:";
  }
  // Reached only by a value outside the enum; the overlay text is then empty.
  return {};
}

} // namespace

// The order matters: the board gets its links and listeners first, so they are in place when
// LoadLevelData and SetupLevel run. Listeners are added here and not in SetupLevel, because
// RestartGame runs SetupLevel again and would add them twice.
void GameScene::OnStart() {
  PuzzleMatchManager* manager = PuzzleMatchManager::instance.Get();
  if (!gameBoard || !gameUi || !manager) {
    Engine::Log::Error("The level scene needs its board, its HUD and the level engine's managers.");
    return;
  }
  if (PuzzleCharacterManager::instance) PuzzleCharacterManager::instance->gameBoard = gameBoard;
  gameBoard->gameScene = this;
  gameBoard->gameUi = gameUi;
  LinkBoard();
  // The HUD follows the board.
  gameBoard->limitChanged.Add(this, [this](int) { gameBoard->UpdateLimitText(); });
  gameBoard->goalsChanged.Add(this, [this](const Common::GameState& state) {
    if (gameUi) gameUi->UpdateGoals(state);
  });
  gameBoard->cascadeStepEnded.Add(this, [this] { CheckEndGame(); });
  // Holds a checked reference to the HUD instead of `this`, and gives null when the HUD is gone or
  // shows no goal for the tile.
  gameBoard->goalTargetForTile = [ui = Engine::Ref<Common::GameUi>(gameUi)](const Common::Tile& tile) {
    Common::GoalUiElement* element = ui ? ui->GoalUiElementForTile(&tile) : nullptr;
    return element ? Engine::Ref<Engine::Object>(&element->GetObject()) : nullptr;
  };
  // An engine error in loading, pooling or setup ends the start here: no goals popup opens and
  // `settingsButton` stays unset.
  try {
    gameBoard->LoadLevelData(manager->lastSelectedLevel);
    gameBoard->InitializeObjectPools();
    SetupLevel();
  } catch (const Engine::Error& error) {
    Engine::Log::Error(Engine::Format("Level {0} cannot be played: {1}", manager->lastSelectedLevel, error.what()));
    return;
  }
  if (manager->supergameModeEnabled)
    StartRoutine(ShowLevelGoalsPopup(0));
  else
    OpenLevelGoalsPopup();
  settingsButton = Engine::FindObject("SettingsButton");
}

// Fills the board's table of callbacks, through which it reaches popups, booster mode and the
// tutorial without calling this class directly. The tutorial callbacks look up their instance on
// each call, so a manager that appears or goes away later is handled.
void GameScene::LinkBoard() {
  Common::LevelSceneLink& link = gameBoard->scene;
  link.openPopup = [this](const std::string& name) { OpenPopup<Core::Popup>(name, nullptr, true, 220, false, 0.2f); };
  link.closeCurrentPopup = [this] { CloseCurrentPopup(); };
  link.disableBoosterMode = [this] { DisableBoosterMode(); };
  link.openWinPopup = [this] { OpenWinPopup(); };
  link.openWinPopupAfterDelay = [this] { StartRoutine(OpenWinPopupAsync()); };
  link.setTapToSkipTextActive = [this](bool active) {
    if (gameUi) gameUi->SetTapToSkipTextActive(active);
  };
  link.tapToSkipTextActive = [this] { return gameUi && gameUi->TapToSkipTextActive(); };

  // The level tutorial: the scene's manager answers, and with none no tutorial runs.
  using Tutorial::TutorialManager;
  link.setLevelTutorial = [board = Engine::Ref<Common::GameBoard>(gameBoard)](const Common::Level& level) {
    // The mask gets its board even when there is no tutorial manager.
    if (TutorialMask* mask = TutorialMask::instance.Get()) mask->board = board;
    TutorialManager* manager = TutorialManager::instance.Get();
    if (!manager) return;
    manager->board = board;
    manager->SetLevelTutorial(level);
  };
  link.isLevelTutorialActive = [] {
    // Without a manager the questions about a running tutorial answer false, while the two
    // permission checks below answer true, so that a scene without tutorials blocks no taps or
    // tiles.
    return TutorialManager::instance && TutorialManager::instance->IsLevelTutorialActive();
  };
  link.currentTutorialStepIsType = [](Common::LevelSceneLink::StepType type) {
    return TutorialManager::instance && TutorialManager::instance->CurrentTutorialStepIsType(type);
  };
  link.hideTutorialMask = [] {
    if (TutorialMask* mask = TutorialMask::instance.Get()) mask->Hide();
  };
  link.endCurrentTutorialStep = [] {
    if (TutorialManager* manager = TutorialManager::instance.Get()) manager->EndCurrentTutorialStep();
  };
  link.tutorialAllowsTapAt = [](Engine::Vec2 screen) {
    return !TutorialManager::instance || TutorialManager::instance->AllowsTapAt(screen);
  };
  link.tutorialWhitelistsTile = [](const Engine::Object& piece) {
    return !TutorialManager::instance || TutorialManager::instance->IsLevelTutorialWhitelistingTileObject(&piece);
  };
  link.setLevelTutorialDelay = [](float seconds) {
    TutorialManager* manager = TutorialManager::instance.Get();
    // The delay is dropped unless a level tutorial is already chosen, so setLevelTutorial has to
    // come first.
    if (manager && manager->levelTutorial) manager->levelTutorial->beginningDelayInSeconds = seconds;
  };
}

// Shared by the first start and by each restart. The board sets itself up first, since the booster
// bar, limit and goals below are filled from its level. LevelLoadBegin is logged before that work
// and LevelLoaded after it.
void GameScene::SetupLevel() {
  EventLogger::instance().LogCustomEvent(Event::LevelLoadBegin, *this);
  gameBoard->SetupLevel();
  // Taken after the board's own setup; the goals popup, CheckEndGame and the reward code read
  // `level` from here on.
  level = gameBoard->level;
  // A bar below this object is preferred; the search through the scene is the fallback, and a
  // level without any bar still runs.
  if (auto* bar = GetObject().GetComponentInChildren<UI::BoosterBar>(true))
    bar->SetData(level);
  else if (auto* anywhere = Engine::FindComponent<UI::BoosterBar>(true))
    anywhere->SetData(level);
  gameUi->SetLimitType(level.limitType);
  gameBoard->UpdateLimitText();
  gameUi->SetGoals(level.goals, true);
  EventLogger::instance().LogCustomEvent(Event::LevelLoaded, *this);
  EventLogger::instance().LogCustomEvent(Event::LevelInfo, *this);
}

Engine::Routine GameScene::ShowLevelGoalsPopup(float delay) {
  co_await Engine::Seconds{delay};
  OpenLevelGoalsPopup();
}

void GameScene::OpenLevelGoalsPopup() {
  OpenPopup<Popups::LevelGoalsPopup>(
      "Popups/LevelGoalsPopup", [this](Popups::LevelGoalsPopup& popup) { popup.SetGoals(level.goals); }, true, 220,
      false, 0.2f);
}

// Input passes only once the game has started and while no popup is open. After the end it still
// passes as long as the board is awarding.
void GameScene::OnFrame() {
  if (!gameStarted || !gameBoard) return;
  if (gameFinished && !gameBoard->CurrentlyAwarding()) return;
  if (HasOpenPopup()) return;
  if (!boosterMode) {
    gameBoard->HandleInput();
    return;
  }
  // If the button's object is gone, the frame is skipped rather than treated as normal play.
  if (!currentBoosterButton) return;
  // The switch tool has a handler of its own, as it works on two tiles and the others on one.
  if (currentBoosterButton->toolType == Common::ToolType::Switch)
    gameBoard->HandleSwitchBoosterInput(*currentBoosterButton);
  else
    gameBoard->HandleBoosterInput(*currentBoosterButton);
}

void GameScene::StartGame() {
  // Until this is set OnFrame drops all input, so the board cannot be played behind the goals
  // popup.
  gameStarted = true;
  gameBoard->StartGame();
  PuzzleCharacterManager::Raise(CompanionEvent::Start);
}

void GameScene::EndGame() {
  // Also stops CheckEndGame, which would otherwise judge the same attempt again at the next
  // cascade step.
  gameFinished = true;
  gameBoard->EndGame();
}

// Runs after each cascade step. The limit is tested before the goals, but completed goals win even
// when the limit is 0: a last move that completes them is a victory, not a loss.
void GameScene::CheckEndGame() {
  if (gameFinished || !gameBoard) return;
  // An empty goal slot counts as complete, and a level with no goals at all is complete at the
  // first check.
  const bool allComplete = std::ranges::all_of(
      level.goals, [this](const auto& goal) { return !goal || goal->IsComplete(gameBoard->gameState); });
  if (settingsButton) settingsButton->SetActive(!allComplete);
  if (gameBoard->currentLimit == 0) EndGame();
  if (allComplete) {
    CloseCurrentPopup();
    EndGame();
    won = true;
    PuzzleCharacterManager::Raise(CompanionEvent::Win);
    int next = Engine::Preferences::GetInt("next_level");
    // The preference reads 0 before any level was won, which stands for level 1.
    if (next == 0) next = 1;
    PuzzleMatchManager* manager = PuzzleMatchManager::instance.Get();
    // Only a win on the newest level moves progress: with next_level at 7, winning level 7 stores
    // 8, while replaying level 3 stores nothing and clears the unlocked flag.
    if (level.id == next) {
      Engine::Preferences::SetInt("next_level", next + 1);
      if (manager) manager->unlockedNextLevel = true;
    } else if (manager) {
      manager->unlockedNextLevel = false;
    }
    EventLogger::instance().LogCustomEvent(Event::VictoryScreen, *this);
    // With moves left, say 5, the board awards special candies first and no popup is started here;
    // the board holds links for opening it. With 0 moves left, or in a level not limited by moves,
    // the popup follows after its delay.
    if (level.limitType == Common::LimitType::Moves && gameBoard->currentLimit >= 1) {
      gameBoard->AwardSpecialCandies();
      return;
    }
    StartRoutine(OpenWinPopupAsync());
    return;
  }
  // `gameFinished` was false on entry, so it is true here only because the limit just reached 0
  // with goals still open.
  if (gameFinished) {
    PuzzleCharacterManager::Raise(CompanionEvent::Lose);
    StartRoutine(OpenNoMovesOrTimePopupAsync());
  }
}

bool GameScene::LeavingCostsALife() const {
  // Nothing is at stake before the first move, nor once the attempt counts as settled.
  return gameBoard && gameBoard->madeMove && !AttemptSettled();
}

void GameScene::Continue() {
  // Reopens the attempt for OnFrame and CheckEndGame. `gameStarted` is still set, so StartGame is
  // not needed again.
  gameFinished = false;
  gameBoard->Continue();
}

// Resets the flags and goes through SetupLevel and the goals popup again, while the listeners from
// OnStart stay. Input waits until StartGame is called once more.
void GameScene::RestartGame() {
  gameStarted = false;
  gameFinished = false;
  won = false;
  lifeCharged = false;
  // A new attempt: leaving it before its first move costs nothing.
  gameBoard->madeMove = false;
  // Done before SetupLevel, so the overlay and the board leave booster mode before the new attempt
  // is built.
  if (boosterMode) DisableBoosterMode();
  if (gameUi && gameUi->boardGroup) gameUi->boardGroup->SetActive(true);
  SetupLevel();
  if (PuzzleMatchManager::instance && PuzzleMatchManager::instance->supergameModeEnabled)
    StartRoutine(ShowLevelGoalsPopup(0));
  else
    OpenLevelGoalsPopup();
}

Engine::Routine GameScene::OpenWinPopupAsync() {
  // The wait leaves the finished board in view for a moment; OpenNoMovesOrTimePopupAsync uses the
  // same delay.
  co_await Engine::Seconds{Common::VFXTimingManager::Current().endGamePopupDelay};
  OpenWinPopup();
}

Engine::Routine GameScene::OpenNoMovesOrTimePopupAsync() {
  co_await Engine::Seconds{Common::VFXTimingManager::Current().endGamePopupDelay};
  OpenNoMovesOrTimePopup();
}

// Clears the stage and pays the reward. Stars, coins, the win record and the best score are all
// written inside the popup's filler, so they depend on the popup really opening as a RewardPopup,
// and opening it twice would pay twice.
void GameScene::OpenWinPopup() {
  gameUi->FadeGameUI();
  if (PuzzleCharacterManager::instance) {
    for (const Engine::Ref<PuzzleCharacter::Character>& companion : PuzzleCharacterManager::instance->activeCharacters)
      if (companion) Engine::Destroy(&companion->GetObject());
  }
  OpenPopup<Popups::RewardPopup>(
      "Popups/RewardPopup",
      [this](Popups::RewardPopup& popup) {
        popup.gameScene = this;
        Engine::Preferences::SetInt("level_stars_" + std::to_string(level.id), 1);
        // Each win is worth one star, while the coins come from the level's data.
        const int stars = 1, coins = level.cash;
        popup.SetRewards(stars, coins);
        CurrencyManager& store = CurrencyManager::instance();
        store.ChangeCurrency(CurrencyManager::CurrencyType::Stars, false, stars, true);
        store.ChangeCurrency(CurrencyManager::CurrencyType::Coins, false, coins, true);
        if (PuzzleMatchManager::instance && PuzzleMatchManager::instance->RecordWinOnCompleteRoundCallback)
          PuzzleMatchManager::instance->RecordWinOnCompleteRoundCallback(true);
        const std::string scoreKey = "level_score_" + std::to_string(level.id);
        // Keeps the best score: 900 after a stored 1200 changes nothing.
        if (Engine::Preferences::GetInt(scoreKey) < gameBoard->gameState.score)
          Engine::Preferences::SetInt(scoreKey, gameBoard->gameState.score);
      },
      true, 192, true, 0.5f);
}

// Unlike the win, the life and the round record are settled before the popup is requested, so they
// count even if it does not open.
void GameScene::OpenLosePopup() {
  if (PuzzleMatchManager::instance && PuzzleMatchManager::instance->livesSystem)
    PuzzleMatchManager::instance->livesSystem->RemoveLife();
  // Set whether or not a lives system exists; RestartGame clears it for the next attempt.
  lifeCharged = true;
  if (PuzzleMatchManager::instance && PuzzleMatchManager::instance->RecordWinOnCompleteRoundCallback)
    PuzzleMatchManager::instance->RecordWinOnCompleteRoundCallback(false);
  OpenPopup<Popups::LosePopup>(
      "Popups/LosePopup",
      [this](Popups::LosePopup& popup) {
        popup.SetLevel(level.id);
        popup.SetScore(gameBoard->gameState.score);
        if (gameUi && gameUi->goalGroup) popup.SetGoals(*gameUi->goalGroup);
      },
      true, 220, false, 0.2f);
}

// Offered when the limit runs out. No life is taken at this point; OpenLosePopup does that.
void GameScene::OpenNoMovesOrTimePopup() {
  OpenPopup<Popups::NoMovesOrTimePopup>(
      "Popups/NoMovesOrTimePopup",
      [this](Popups::NoMovesOrTimePopup& popup) {
        popup.SetGameScene(*this);
        EventLogger::instance().LogCustomEvent(Event::OutOfMoves, *this);
      },
      true, 220, false, 0.2f);
}

void GameScene::OnPauseButtonPressed() {
  // With a popup open the button works as a close button, so it never stacks the settings on top
  // of another popup.
  if (HasOpenPopup()) {
    CloseCurrentPopup();
    return;
  }
  EventLogger::instance().LogCustomEvent(Event::Settings, *this);
  OpenPopup<Popups::InGameSettingsPopup>("Popups/InGameSettingsPopup", nullptr, true, 220, false, 0.2f);
}

// Booster mode.

void GameScene::EnableBoosterMode(UI::BuyBoosterButton& button) {
  boosterMode = true;
  // OnFrame reads the tool from this button to choose the board's handler.
  currentBoosterButton = &button;
  FadeBoosterOverlay(0, 1, 0.4f, true);
  if (gameBoard) gameBoard->OnBoosterModeEnabled();
  // Choosing the booster is what a tool-select step asks: that step ends, and only that one.
  if (gameBoard && gameBoard->scene.CurrentTutorialStepIsType(Common::LevelSceneLink::StepType::ToolSelect))
    gameBoard->EndCurrentTutorialStepIfExists();
  if (ingameBoosterText) ingameBoosterText->text = BoosterInstruction(button.toolType);
}

void GameScene::DisableBoosterMode() {
  // From the next frame on, OnFrame sends input to normal play again and no longer looks at
  // `currentBoosterButton`.
  boosterMode = false;
  FadeBoosterOverlay(1, 0, 0.2f, false);
  if (gameBoard) gameBoard->OnBoosterModeDisabled();
}

// Fades the panel and its text together; the text is optional, and without a panel nothing
// happens. The fade starts at `from`, not at the current alpha.
void GameScene::FadeBoosterOverlay(float from, float to, float seconds, bool blockWhenDone) {
  if (!ingameBoosterPanel) return;
  // Stops a fade still running; otherwise, when booster mode is switched quickly, two tweens would
  // write the same alpha.
  Engine::Tween::Cancel(ingameBoosterBgTweenId);
  Engine::Ref<Engine::CanvasGroup> panel = ingameBoosterPanel->GetComponent<Engine::CanvasGroup>();
  Engine::Ref<Engine::CanvasGroup> text =
      ingameBoosterText ? ingameBoosterText->GetComponent<Engine::CanvasGroup>() : nullptr;
  // Activated only for a fade towards visible. After a fade to 0 the panel stays active but
  // transparent, which is why it must stop blocking raycasts.
  if (to > 0) ingameBoosterPanel->SetActive(true);
  Engine::TweenHandle tween =
      Engine::Tween::Value(ingameBoosterPanel.Get(), from, to, seconds, [panel, text](float value) {
        if (panel) panel->alpha = value;
        if (text) text->alpha = value;
      });
  tween.OnComplete([panel, blockWhenDone] {
    // Changes only when the fade completes, so during the 0.4 s fade-in the panel keeps its
    // earlier blocking state.
    if (panel) panel->blocksRaycasts = blockWhenDone;
  });
  ingameBoosterBgTweenId = tween.Id();
}

// Telemetry.

int GameScene::GetMovesRemaining() const {
  // This is the level's limit of whatever type, so in a level not limited by moves it is no count
  // of moves.
  return gameBoard ? gameBoard->currentLimit : 0;
}

int GameScene::GetLoadedLevel() const {
  return gameBoard ? gameBoard->loadedLevel : 0;
}

std::map<std::string, int> GameScene::GetGoalsForLoadedLevel() const {
  std::map<std::string, int> goals;
  if (!gameBoard) return goals;
  for (const auto& goal : gameBoard->level.goals) {
    if (!goal) continue;
    // `emplace` keeps the first entry for a key: two goals for the same candy, of 10 and then 20,
    // report 10. Goals without figures, such as a score goal, are left out.
    if (const auto figures = FiguresOf(*goal, gameBoard->gameState)) goals.emplace(figures->key, figures->target);
  }
  return goals;
}

std::map<std::string, int> GameScene::GetGoalsRemaining() const {
  std::map<std::string, int> goals;
  if (!gameBoard) return goals;
  for (const auto& goal : gameBoard->level.goals) {
    if (!goal) continue;
    // Uses the same keys as GetGoalsForLoadedLevel, so the two maps can be compared entry by
    // entry; the figures reflect the game state at the time of the call.
    if (const auto figures = FiguresOf(*goal, gameBoard->gameState)) goals.emplace(figures->key, figures->remaining);
  }
  return goals;
}

} // namespace Tessellary::Game::Scenes
