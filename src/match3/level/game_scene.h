#pragma once

#include "engine/ui/label.h"
#include "match3/board/game_board.h"
#include "match3/board/level.h"
#include "match3/level/base_scene.h"
#include "match3/level/game_ui.h"
#include "match3/ui/fx_pool.h"

#include <functional>
#include <map>
#include <string>

namespace Tessellary::Game::UI {
class BuyBoosterButton;
} // namespace Tessellary::Game::UI

namespace Tessellary::Game::Scenes {

/// The level scene's controller: sets the board up, lets the player's input through to it while the level runs and no
/// popup is open, switches booster mode, applies the end-of-level rules after each settled turn, and opens the win,
/// lose and out-of-moves popups. It lives on the scene object "GameScene".
class GameScene : public Core::BaseScene {
public:
  static void Describe(Engine::Type<GameScene>& type) {
    type.Extends<Core::BaseScene>()
        .Field("gameBoard", &GameScene::gameBoard)
        .Field("gameUi", &GameScene::gameUi)
        .Field("fxPool", &GameScene::fxPool)
        .Field("ingameBoosterPanel", &GameScene::ingameBoosterPanel)
        .Field("ingameBoosterText", &GameScene::ingameBoosterText)
        .Operation("OnPauseButtonPressed", &GameScene::OnPauseButtonPressed);
  }

  void StartGame();
  void EndGame();
  /// The end-of-level rules, after each settled turn and when a timed level's seconds have run out.
  void CheckEndGame();
  /// Goes on after a paid continue, with the configuration's extra moves or seconds.
  void Continue();
  /// Plays the level again from the start.
  void RestartGame();

  void OpenWinPopup();
  Engine::Routine OpenWinPopupAsync();
  void OpenNoMovesOrTimePopup();
  Engine::Routine OpenNoMovesOrTimePopupAsync();
  void OpenLosePopup();
  void OnPauseButtonPressed();

  void EnableBoosterMode(UI::BuyBoosterButton& button);
  void DisableBoosterMode();

  /// Whether this attempt at the level has been won, or already cost its life, so that leaving it costs nothing more.
  bool AttemptSettled() const { return won || lifeCharged; }
  /// Whether leaving the level now takes a life: after a move, unless the attempt is settled.
  bool LeavingCostsALife() const;
  /// A life was taken for this attempt other than through the lose popup.
  void MarkLifeCharged() { lifeCharged = true; }

  // What the telemetry asks.
  int GetMovesRemaining() const;
  int GetLoadedLevel() const;
  /// Goal key to target, and to what is left; the first goal of a key is the one reported.
  std::map<std::string, int> GetGoalsForLoadedLevel() const;
  std::map<std::string, int> GetGoalsRemaining() const;

  Engine::Ref<Common::GameBoard> gameBoard;
  Engine::Ref<Common::GameUi> gameUi;
  Engine::Ref<Common::FxPool> fxPool;
  Common::Level level;
  Engine::Ref<Engine::Object> ingameBoosterPanel;
  Engine::Ref<Engine::Label> ingameBoosterText;

  bool gameStarted = false;
  bool gameFinished = false;
  bool boosterMode = false;
  Engine::Ref<UI::BuyBoosterButton> currentBoosterButton;
  int ingameBoosterBgTweenId = 0;
  Engine::Ref<Engine::Object> settingsButton;

protected:
  void OnStart() override;
  void OnFrame() override;

private:
  /// Sets the board up for the level and hands the level to the HUD and the booster bar.
  void SetupLevel();
  /// Answers the board's calls on the scene: its popups, booster mode and the bonus's skip text.
  void LinkBoard();
  Engine::Routine ShowLevelGoalsPopup(float delay);
  void OpenLevelGoalsPopup();
  void FadeBoosterOverlay(float from, float to, float seconds, bool blockWhenDone);

  bool won = false;
  bool lifeCharged = false;
};

} // namespace Tessellary::Game::Scenes
