/*
 * Runs the steps of a player's task, each of which ends by telling the task manager through
 * `TryFinishAction`. Stories and remarks wait for the story player's ended event, and design spots
 * for the menu's confirm button; their `FinishAction` drops the listener before reporting. The
 * other actions report at once. Steps that cannot start log the problem and still report, so the
 * task is not left waiting.
 */
#include "meta/tasks/player_action.h"

#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/town/design_spot_menu.h"
#include "meta/town/location_manager.h"
#include "meta/town/town_lookups.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_control.h"
#include "shell/loading/fade_manager.h"
#include "shell/menus/app_menu_manager.h"
#include "story/story_player.h"

PlayerAction::PlayerAction(PlayerActionType type) : actionType(Engine::EnumName(type)) {}

void PlayerAction::PerformAction() {
  TryFinishAction();
}

void PlayerAction::TryFinishAction() {
  // Without a task manager there is nobody to tell, and the call does nothing.
  if (const auto& manager = AppInterface::Instance().PlayerTaskManager) manager->TryFinishAction();
}

// Story script.

void StoryScriptAction::PerformAction() {
  if (storyID.empty()) {
    Engine::Log::Warning("Cannot trigger a story script action with an empty story ID.");
    TryFinishAction();
    return;
  }
  Play(this);
}

// The routine takes a `Ref` rather than using `this`, because the action may be destroyed while
// the fade is awaited; the check after the wait relies on that.
Engine::Task<> StoryScriptAction::Play(Engine::Ref<StoryScriptAction> action) {
  if (FadeManager* fade = FadeManager::Instance.Get()) {
    fade->ToggleFade(true, true);
    co_await fade->WaitForFade();
  }
  if (!action) co_return;
  StoryPlayer* story = AppInterface::Instance().StoryPlayer.Get();
  if (!story) {
    Engine::Log::Error("Story " + action->storyID + " cannot play: there is no story player.");
    // Lifts the fade begun above, since no script will run behind it. The manager is looked up
    // again because the earlier pointer dates from before the wait.
    if (FadeManager* fade = FadeManager::Instance.Get()) fade->ToggleFade(false, false);
    TryFinishAction();
    co_return;
  }
  // Added before `PlayScript`, so an end raised while the script plays is not missed.
  action->_storyEnded =
      StoryPlayer::StoryScriptEndedEvent.Add(action.Get(), [target = action.Get()] { target->FinishAction(); });
  co_await story->PlayScript(action->storyID);
  if (FadeManager* fade = FadeManager::Instance.Get()) fade->ToggleFade(false, false);
}

void StoryScriptAction::FinishAction() {
  // The event is shared by all scripts and remarks. Were the listener to stay, the end of a later
  // one would finish this action a second time.
  StoryPlayer::StoryScriptEndedEvent.Remove(_storyEnded);
  _storyEnded = {};
  TryFinishAction();
}

// Design spot.

void DesignSpotAction::PerformAction() {
  AppInterface& app = AppInterface::Instance();
  DesignSpot* spot =
      app.LocationManager ? app.LocationManager->GetDesignSpotFromCurrentLocation(designSpotID) : nullptr;
  // The order of the tests matters: `ShowDesignSpotMenu` opens the menu as part of the condition,
  // and it is reached only with a spot and a menu manager. If it returns false, the action takes
  // the same way out.
  if (!spot || !app.AppMenuManager || !app.AppMenuManager->ShowDesignSpotMenu(*spot, false)) {
    // With no spot to furnish the task goes on, rather than wait for a choice that cannot come.
    Engine::Log::Error("Design spot " + designSpotID + " is not in the current location.");
    TryFinishAction();
    return;
  }
  // Reached only once the menu is showing, so a spot that could not be offered is not unlocked.
  Player::instance->UnlockDesignSpot(designSpotID);
  _confirmed = DesignSpotMenu::OnConfirmButtonTapped.Add(this, [this] { FinishAction(); });
}

void DesignSpotAction::FinishAction() {
  DesignSpotMenu::OnConfirmButtonTapped.Remove(_confirmed);
  _confirmed = {};
  if (AppMenuManager* menus = AppInterface::Instance().AppMenuManager.Get()) menus->HideDesignSpotMenu();
  TryFinishAction();
}

// Character response.

std::optional<std::string> CharacterResponseAction::ChooseLine() const {
  // With no spot to check, the remark uses its first line.
  size_t index = 0;
  if (!designSpotIDToCheck.empty()) {
    const std::optional<int> choice =
        TownLookups::DesignChoiceNum(designSpotIDToCheck, Player::instance->GetItemIDForSpot(designSpotIDToCheck));
    if (!choice) {
      Engine::Log::Error("The remark " + Name() + " checks design spot " + designSpotIDToCheck +
                         ", which is not in the current location.");
      return std::nullopt;
    }
    // The number of the chosen design picks the line: 2 takes the third. A negative number becomes
    // 0, since casting it to `size_t` directly would give a huge index.
    index = static_cast<size_t>(std::max(*choice, 0));
  }
  // Also catches an empty list of lines, where even index 0 is out of range.
  if (index >= characterDialogues.size()) {
    Engine::Log::Error("The remark " + Name() + " has no line " + std::to_string(index) + ".");
    return std::nullopt;
  }
  return characterDialogues[index];
}

void CharacterResponseAction::PerformAction() {
  CameraControl* camera = CameraControl::Instance.Get();
  StoryPlayer* story = AppInterface::Instance().StoryPlayer.Get();
  // The line is chosen before the camera is locked or a listener added, so the early exit has
  // neither to undo.
  const std::optional<std::string> line = ChooseLine();
  if (!line || !story) {
    // Without its line the remark ends at once, as if heard, so that nothing waits for it.
    if (line) Engine::Log::Error("The remark " + Name() + " cannot play: there is no story player.");
    FinishAction();
    return;
  }
  // Camera control stays off while the remark plays; `FinishAction` gives it back.
  if (camera) camera->canControlCam = false;
  _storyEnded = StoryPlayer::StoryScriptEndedEvent.Add(this, [this] { FinishAction(); });
  charDialogue = *line;
  story->PlayCharacterResponse(characterName, charDialogue, characterData);
  if (panCamToCharacter && camera) {
    // The pan is optional: if the character has no known position the remark plays without it.
    if (const std::optional<Engine::Vec3> position = TownLookups::CharacterPosition(charToPanTo))
      camera->StartRoutine(camera->PanCameraTo(*position + Engine::Vec3(13, 0, 13), panTime));
  }
}

// Runs both when the remark has been heard and when it could not play, so either way its name
// joins `CompletedBarks`. In the second case no listener was added and `_storyEnded` is still
// empty.
void CharacterResponseAction::FinishAction() {
  if (CameraControl* camera = CameraControl::Instance.Get()) camera->canControlCam = true;
  Player::instance->CompletedBarks.push_back(Name());
  StoryPlayer::StoryScriptEndedEvent.Remove(_storyEnded);
  _storyEnded = {};
  TryFinishAction();
}

// The actions that only pass.

void AddItemAction::PerformAction() {
  // A missing item is only logged; the action finishes either way, and so does `LocationAction`
  // with an empty id.
  if (!item) Engine::Log::Warning("Cannot add empty item to current location.");
  TryFinishAction();
}

void LocationAction::PerformAction() {
  if (locationID.empty()) Engine::Log::Warning("Cannot to transit to location with empty location ID.");
  TryFinishAction();
}

void RemoveItemAction::PerformAction() {
  TryFinishAction();
}
