/*
 * Runs the limit and the hints of a level. With a time limit a routine lowers currentLimit once a
 * second and asks the scene to check for the end at zero; its handle is kept so that ending or
 * continuing can stop it.
 */
#include "engine/core/format.h"
#include "match3/board/game_board.h"
#include "match3/level/game_scene.h"
#include "match3/level/game_ui.h"

// The course of a level on the board: its start, its end, a continue after a loss, and the limit on the HUD.

namespace Tessellary::Game::Common {

void GameBoard::StartGame() {
  if (level.limitType == LimitType::Time) countdownRoutine = StartRoutine(StartCountdown());
  StartHintRoutine();
}

void GameBoard::EndGame() {
  if (countdownRoutine) StopRoutine(countdownRoutine);
  countdownRoutine = {};
  StopHintRoutine();
}

void GameBoard::Continue() {
  if (level.limitType == LimitType::Moves) {
    currentLimit = gameConfig.numExtraMoves;
    UpdateLimitText();
  } else {
    currentLimit = gameConfig.numExtraTime;
    UpdateLimitText();
    if (countdownRoutine) StopRoutine(countdownRoutine);
    countdownRoutine = StartRoutine(StartCountdown());
  }
  StartHintRoutine();
}

void GameBoard::UpdateLimitText() {
  if (!gameUi) return;
  if (level.limitType == LimitType::Time) {
    const int seconds = std::max(currentLimit, 0);
    // 125 seconds show as 02:05.
    gameUi->SetLimit(Engine::Format("{0:02}:{1:02}", (seconds / 60) % 60, seconds % 60));
  } else {
    gameUi->SetLimit(currentLimit);
  }
}

Engine::Routine GameBoard::StartCountdown() {
  while (true) {
    if (currentLimit <= 0) {
      // Cleared first, so that an EndGame reached from CheckEndGame does not try to stop the
      // routine it is running in.
      countdownRoutine = {};
      if (gameScene) gameScene->CheckEndGame();
      co_return;
    }
    --currentLimit;
    UpdateLimitText();
    co_await Engine::Seconds{1};
  }
}

} // namespace Tessellary::Game::Common
