/*
 * Runs the tutorial steps that act on screen: an arrow, a dragging hand, a speech bubble, an
 * opened menu and a character's remark. Each Begin calls the base first and each End calls the
 * base last, with the step's own work beside it. The arrow, hand and menu steps poll in
 * OnFixedStep and call End themselves once IsReadyToEnd agrees. Speech and remarks start a routine
 * that waits for a singleton to exist, and keep its handle so that End can stop it. A remark ends
 * when the story player's script-ended event calls End.
 */
#include "meta/tutorial/tutorial_steps.h"

#include "engine/core/log.h"
#include "engine/scene/time.h"
#include "meta/player/player.h"
#include "meta/town/town_lookups.h"
#include "meta/tutorial/conditions.h"
#include "meta/tutorial/tutorial_target.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_control.h"
#include "story/story_player.h"

#include <algorithm>

namespace {

// An object without any Condition passes, since all_of is true for an empty range, so a target
// reference with no conditions always qualifies.
bool AllHold(const Engine::Object& object) {
  return std::ranges::all_of(object.GetComponents<Condition>(),
                             [](Condition* condition) { return condition->IsSatisfied(); });
}

/// The first target whose object is active in the hierarchy.
TutorialTarget* FirstActive(TutorialTargetReference& reference) {
  for (const Engine::Ref<TutorialTarget>& target : reference.GetTutorialTargets()) {
    if (target && target->GetObject().IsActiveInHierarchy()) return target.Get();
  }
  return nullptr;
}

} // namespace

void ArrowStep::Begin() {
  TutorialStep::Begin();
  UpdateTarget();
}

void ArrowStep::OnFixedStep() {
  if (isActive) {
    UpdateTarget();
    if (IsReadyToEnd()) End();
  }
  TutorialStep::OnFixedStep();
}

void ArrowStep::End() {
  // Cleared because UpdateTarget shows the arrow only for a target other than this one; a step
  // begun again on the same target would otherwise leave the arrow hidden.
  currentTarget = nullptr;
  if (UITutorialArrow* arrow = UITutorialArrow::instance.Get()) arrow->Hide();
  TutorialStep::End();
}

void ArrowStep::UpdateTarget() {
  const std::vector<TutorialTargetReference*> references =
      GetObject().GetComponentsInChildren<TutorialTargetReference>();
  UITutorialArrow* arrow = UITutorialArrow::instance.Get();
  // Later references win: with three whose conditions all hold, the index runs 2, 1, 0, and
  // reference 1 is tried only when 2 has no active target. Testing before the decrement keeps the
  // unsigned index from wrapping, also when there are no references.
  for (size_t index = references.size(); index-- > 0;) {
    TutorialTargetReference& reference = *references[index];
    if (!AllHold(reference.GetObject())) continue;
    for (const Engine::Ref<TutorialTarget>& target : reference.GetTutorialTargets()) {
      if (!target) continue;
      if (!target->GetObject().IsActiveInHierarchy()) {
        // Forgetting the target lets the arrow be shown afresh when the same one becomes active
        // again.
        currentTarget = nullptr;
        if (arrow) arrow->Hide();
        continue;
      }
      if (target != currentTarget) {
        currentTarget = target;
        if (arrow) arrow->Show(*target, *this, index == references.size() - 1);
      }
      return;
    }
  }
}

void DragHandStep::Begin() {
  TutorialStep::Begin();
  UpdateTarget();
}

void DragHandStep::OnFixedStep() {
  // Retries each tick until both ends have been found once; after that the pair on show is kept.
  if (isActive && !isShowing) UpdateTarget();
  if (isActive && IsReadyToEnd()) End();
  TutorialStep::OnFixedStep();
}

void DragHandStep::End() {
  if (UITutorialDragHand* hand = UITutorialDragHand::instance.Get()) hand->Hide();
  TutorialStep::End();
}

// Any missing piece, be it a reference, a condition that fails, an active target or the hand
// itself, leaves isShowing unset, so OnFixedStep tries again on the next tick.
void DragHandStep::UpdateTarget() {
  UITutorialDragHand* hand = UITutorialDragHand::instance.Get();
  auto* startReference = startTargetObject ? startTargetObject->GetComponent<TutorialTargetReference>() : nullptr;
  auto* endReference = endTargetObject ? endTargetObject->GetComponent<TutorialTargetReference>() : nullptr;
  if (startReference && endReference && AllHold(startReference->GetObject()) && AllHold(endReference->GetObject())) {
    TutorialTarget* start = FirstActive(*startReference);
    TutorialTarget* end = FirstActive(*endReference);
    if (start && end && hand) {
      hand->ShowDrag(*start, *end);
      isShowing = true;
      return;
    }
  }
  if (hand) hand->Hide();
}

void SpeechStep::Begin() {
  TutorialStep::Begin();
  _showing = StartRoutine(ShowWhenTheBubbleIsThere());
}

void SpeechStep::End() {
  // Stopped first, so that a bubble which appears after the step has ended is not given its text.
  StopRoutine(_showing);
  if (UISpeech* bubble = UISpeech::instance.Get()) bubble->Hide();
  TutorialStep::End();
}

Engine::Routine SpeechStep::ShowWhenTheBubbleIsThere() {
  timeout = 0;
  while (!UISpeech::instance && timeout < secondsToWaitForBubble) {
    timeout += Engine::Time::DeltaTime();
    co_await Engine::NextFrame{};
  }
  if (timeout >= secondsToWaitForBubble) {
    Engine::Log::Error("UISpeech instance has not initialized after 5 seconds.");
    co_return;
  }
  UISpeech::instance->Show(*this, !interruptable);
}

void ShowMenuStep::Begin() {
  TutorialStep::Begin();
  using MenuType = AppMenuManager::MenuType;
  switch (menuType) {
  case MenuType::PlayerTask:
    if (AppInterface* app = AppInterface::TryInstance(); app && app->AppMenuManager) {
      app->AppMenuManager->ShowPlayerGoalsMenu();
    }
    break;
  case MenuType::RefillLives:
    if (AppInterface* app = AppInterface::TryInstance(); app && app->AppMenuManager) {
      app->AppMenuManager->ShowRefillLivesMenu();
    }
    break;
  case MenuType::BottomHUD:
  case MenuType::TopHUD:
    if (OnShowHudTutorialStepBegan.HasHandlers()) OnShowHudTutorialStepBegan();
    break;
  case MenuType::DesignSpot:
    Engine::Log::Warning(
        "Showing design spot menu via ShowMenuStep is not implemented yet. Needs to know the design spot.");
    break;
  case MenuType::ApparelSpot:
  case MenuType::PuzzleScreen: break;
  }
  waitingForObjectToDisappear = true;
}

void ShowMenuStep::OnFixedStep() {
  // The flag falls on the first tick without the menu, so this check ends the step at most once
  // for each Begin.
  if (waitingForObjectToDisappear && !MenuVisibleCondition::IsVisible(menuType)) {
    waitingForObjectToDisappear = false;
    if (IsReadyToEnd()) End();
  }
  TutorialStep::OnFixedStep();
}

void CharacterResponseStep::Begin() {
  TutorialStep::Begin();
  _barking = StartRoutine(Bark());
}

Engine::Routine CharacterResponseStep::Bark() {
  // The camera is used unchecked on the next line, so the routine waits for it, without a time
  // limit.
  co_await Engine::Until{[] { return CameraControl::Instance.Get() != nullptr; }};
  CameraControl::Instance->canControlCam = false;
  // Subscribed before the remark is played, so that an end raised at once is still heard.
  StoryPlayer::StoryScriptEndedEvent.Add(this, &CharacterResponseStep::End);
  const std::optional<std::string> line = ChooseLine();
  if (line) charDialogue = *line;
  AppInterface* app = AppInterface::TryInstance();
  StoryPlayer* player = app ? app->StoryPlayer.Get() : nullptr;
  if (line && !player) Engine::Log::Error("The remark {0} cannot play: there is no story player.", Name());
  if (!line || !player) {
    // The remark cannot play, so nothing would end it: the step ends as if it had been heard.
    End();
    co_return;
  }
  player->PlayCharacterResponse(characterName, charDialogue, characterData);
  if (!panCamToCharacter) co_return;
  if (const std::optional<Engine::Vec3> position = TownLookups::CharacterPosition(charToPanTo)) {
    CameraControl& camera = *CameraControl::Instance;
    // Started on the camera and not on this step, whose End stops only _barking. The aim is 13 off
    // in x and z: a figure at (10, 0, 20) gives (23, 0, 33).
    camera.StartRoutine(camera.PanCameraTo(*position + Engine::Vec3(13, 0, 13), panTime));
  }
}

std::optional<std::string> CharacterResponseStep::ChooseLine() const {
  size_t index = 0;
  if (!designSpotIDToCheck.empty()) {
    const std::string choice = Player::instance ? Player::instance->GetItemIDForSpot(designSpotIDToCheck) : "";
    const std::optional<int> found = TownLookups::DesignChoiceNum(designSpotIDToCheck, choice);
    if (!found) {
      Engine::Log::Error("The remark {0} names the design spot {1}, which the current location does not have.", Name(),
                         designSpotIDToCheck);
      return std::nullopt;
    }
    index = static_cast<size_t>(std::max(*found, 0));
  }
  if (index >= characterDialogues.size()) {
    Engine::Log::Error("The remark {0} has no line {1}.", Name(), static_cast<int>(index) + 1);
    return std::nullopt;
  }
  return characterDialogues[index];
}

// Undoes what Bark set up. It also runs when the remark could not play, so the name is recorded as
// completed then too. Removing the handler keeps the end of a later script from ending this step
// again and adding the name twice.
void CharacterResponseStep::End() {
  StopRoutine(_barking);
  StoryPlayer::StoryScriptEndedEvent.Remove(this, &CharacterResponseStep::End);
  if (CameraControl* camera = CameraControl::Instance.Get()) camera->canControlCam = true;
  if (Player::instance) Player::instance->CompletedBarks.push_back(Name());
  TutorialStep::End();
}
