/*
 * Decides, for each kind of tutorial condition, whether it holds at the moment of asking. Each
 * Evaluate reads live state from the player model, the preferences, the menu manager or the scene,
 * and IsSatisfied then applies `not`. A missing player, camera or menu manager reads as false,
 * which `not` turns into satisfied.
 */
#include "meta/tutorial/conditions.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/render/camera.h"
#include "meta/player/player.h"
#include "shell/app_interface.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::ranges::find(list, name) != list.end();
}

} // namespace

void CameraMovedCondition::OnCreate() {
  Record();
}

bool CameraMovedCondition::Record() {
  Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) return false;
  _recordedCamera = camera;
  initialPosition = camera->GetObject().Position();
  return true;
}

bool CameraMovedCondition::Evaluate() {
  Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) return false;
  // Without a camera at first, or after the main camera changed, the place to measure from is where it is now.
  if (!initialPosition || _recordedCamera.Get() != camera) {
    Record();
    return false;
  }
  // This is the straight distance from the start, not the path travelled, so moving back makes the
  // condition false again.
  return glm::distance(camera->GetObject().Position(), *initialPosition) > distanceFromStart;
}

bool CharacterResponseCondition::Evaluate() {
  return Player::instance && Contains(Player::instance->CompletedBarks, characterResponseID);
}

bool CompletedTutorialCondition::Evaluate() {
  return Player::instance && Contains(Player::instance->CompletedTutorials, tutorialName);
}

bool DesignSpotChosenCondition::Evaluate() {
  if (!Player::instance) return false;
  const Player::SpotChoices& choices = Player::instance->DesignSpotItemChoices();
  // An unknown location, an unknown spot and an empty item ID all count as not chosen.
  const auto location = choices.find(locationID);
  if (location == choices.end()) return false;
  const auto spot = location->second.find(designSpotID);
  return spot != location->second.end() && !spot->second.empty();
}

bool MenuVisibleCondition::IsVisible(AppMenuManager::MenuType type) {
  AppInterface* app = AppInterface::TryInstance();
  return app && app->AppMenuManager && app->AppMenuManager->IsMenuVisible(type);
}

bool MenuVisibleCondition::Evaluate() {
  return IsVisible(menuType);
}

bool PuzzleLevelCompleteCondition::Evaluate() {
  // An unset preference reads as 1, so level 0 counts as won at once, and level 1 only when the
  // stored value reaches 2.
  return PuzzleLevelNumber < Engine::Preferences::GetInt("next_level", 1);
}

bool StoryScriptCompleteCondition::Evaluate() {
  if (!Player::instance) return false;
  const Player& player = *Player::instance;
  // Only the latest script is compared, so the condition lapses when another name takes its place.
  // The empty test keeps a condition without a name from matching a player who has no script
  // recorded.
  return !player.lastPlayedStoryScriptName.empty() && player.lastPlayedStoryScriptName == StoryScriptName &&
         player.lastPlayedStoryScriptState == StoryPlayer::StoryState::IsCompleted;
}

bool VisibleCondition::Evaluate() {
  const Engine::Object* object = obj.Get();
  if (!object) {
    if (!_reportedMissing) Engine::Log::Error("The visibility condition on {0} names no object.", GetObject().Path());
    _reportedMissing = true;
    return false;
  }
  return object->IsActiveInHierarchy();
}
