/*
 * Keeps the scene's tutorials by name and answers, for the level tutorial, whether a piece may be
 * taken or a tap let through. The answers are worked out at each call from the tutorial's state,
 * its current step and the mask. Tutorials enter through SetTutorial when they start, and Reload
 * brings their states back in line with the board's completed list.
 */
#include "match3/tutorial/tutorial_manager.h"

#include "engine/core/log.h"
#include "match3/board/game_board.h"
#include "match3/tutorial/tutorial_mask.h"

namespace Tessellary::Game::Tutorial {

void TutorialManager::OnCreate() {
  instance = this;
}

void TutorialManager::SetLevelTutorial(const Common::Level& level) {
  if (Tutorial* tutorial = levelTutorial.Get()) tutorial->AddStepsForLevelTutorial(level);
}

bool TutorialManager::IsLevelTutorialActive() const {
  const Tutorial* tutorial = levelTutorial.Get();
  return tutorial && tutorial->State == Tutorial::TutorialState::Active;
}

bool TutorialManager::IsLevelTutorialWhitelistingTileObject(const Engine::Object* tileObject) const {
  const Tutorial* tutorial = levelTutorial.Get();
  if (!tutorial || !tutorial->CurrentTutorialStepIsType(TutorialStep::TutorialStepType::SwapOrDoubleTap) ||
      !tutorial->IsWhitelistedCellSet())
    return true;
  const Common::GameBoard* gameBoard = board.Get();
  // From here on one move is demanded, so a piece that cannot be located is refused. The width
  // test also keeps the divisions below from dividing by zero.
  if (!gameBoard || gameBoard->Width() <= 0) return false;
  const int index = gameBoard->IndexOf(tileObject);
  if (index < 0) return false;
  // The index runs row by row: at width 9, index 21 is cell {3, 2}.
  return tutorial->IsWhitelistedCell({index % gameBoard->Width(), index / gameBoard->Width()});
}

bool TutorialManager::CurrentTutorialStepIsType(TutorialStep::TutorialStepType type) const {
  const Tutorial* tutorial = levelTutorial.Get();
  return tutorial && tutorial->CurrentTutorialStepIsType(type);
}

void TutorialManager::EndCurrentTutorialStep() {
  const Tutorial* tutorial = levelTutorial.Get();
  TutorialStep* step = tutorial ? tutorial->CurrentStep() : nullptr;
  if (step && step->isActive) step->End();
}

bool TutorialManager::AllowsTapAt(Engine::Vec2 screen) const {
  // A tutorial with steps holds the board from its start, also while it waits to begin and between its steps; one
  // with none has nothing to show, and the player may move while it waits out its delay.
  if (!IsLevelTutorialActive() || levelTutorial->steps.empty()) return true;
  const TutorialMask* mask = TutorialMask::instance.Get();
  // Without a mask on screen every tap is refused, which covers the delay and the waits between
  // steps.
  return mask && mask->IsShown() && mask->IsInHole(screen);
}

bool TutorialManager::DoesTutorialExist(const std::string& tutorialName) const {
  const auto found = tutorialsByName.find(tutorialName);
  // A name whose reference has gone null counts as free, so a new tutorial can take it.
  return found != tutorialsByName.end() && found->second;
}

void TutorialManager::SetTutorial(const std::string& tutorialName, Tutorial& tutorial) {
  tutorialsByName[tutorialName] = &tutorial;
}

void TutorialManager::EndAll() {
  for (const auto& [name, tutorial] : tutorialsByName) {
    if (!tutorial || tutorial->State != Tutorial::TutorialState::Active) continue;
    if (TutorialStep* step = tutorial->CurrentStep()) step->End();
  }
}

void TutorialManager::Reload() {
  // Must come before the states are rewritten, since EndAll passes over tutorials that are not
  // Active.
  EndAll();
  const Common::GameBoard* gameBoard = board.Get();
  for (const auto& [name, tutorial] : tutorialsByName) {
    if (!tutorial) continue;
    const bool completed = gameBoard && gameBoard->gameState.completedTutorials.contains(name);
    tutorial->State = completed ? Tutorial::TutorialState::Completed : Tutorial::TutorialState::Available;
  }
}

} // namespace Tessellary::Game::Tutorial
