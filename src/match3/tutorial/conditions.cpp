/*
 * Answers whether the main camera has moved far enough and whether a named tutorial is on the
 * board's completed list, reading the current camera and board afresh at each evaluation.
 */
#include "match3/tutorial/conditions.h"

#include "engine/render/camera.h"
#include "match3/board/game_board.h"
#include "match3/tutorial/tutorial_manager.h"

#include <glm/geometric.hpp>

namespace Tessellary::Game::Tutorial {

void CameraMovedCondition::OnCreate() {
  if (const Engine::Camera* camera = Engine::Camera::Main()) initialPosition = camera->GetObject().Position();
}

bool CameraMovedCondition::Evaluate() {
  const Engine::Camera* camera = Engine::Camera::Main();
  // Without a camera at creation there is no starting point, so this stays false, which `not`
  // turns into satisfied.
  if (!camera || !initialPosition) return false;
  return glm::distance(camera->GetObject().Position(), *initialPosition) > distanceFromStart;
}

bool CompletedTutorialCondition::Evaluate() {
  const TutorialManager* manager = TutorialManager::instance.Get();
  const Common::GameBoard* board = manager ? manager->board.Get() : nullptr;
  return board && board->gameState.completedTutorials.contains(tutorialName);
}

} // namespace Tessellary::Game::Tutorial
