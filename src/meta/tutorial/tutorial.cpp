/*
 * Carries a town tutorial from waiting to completed. OnStart gathers its conditions and steps and
 * enters it in the registry; OnFrame holds it back until the save state is ready, begins it and
 * counts down its delay. From then on the steps drive it: a step's End calls FinishStep, which
 * begins the next one, until none is left and the tutorial's own End adds its name to the player's
 * list.
 */
#include "meta/tutorial/tutorial.h"

#include "engine/core/log.h"
#include "engine/scene/time.h"
#include "meta/player/player.h"
#include "meta/tutorial/conditions.h"
#include "meta/tutorial/tutorial_manager.h"
#include "meta/tutorial/tutorial_steps.h"
#include "shell/app_interface.h"
#include "shell/game_manager.h"
#include "shell/save/save_state_manager.h"

#include <algorithm>

namespace {

bool IsCompleted(const std::string& name) {
  if (!Player::instance) return false;
  const std::vector<std::string>& completed = Player::instance->CompletedTutorials;
  return std::ranges::find(completed, name) != completed.end();
}

/// The registry that holds the tutorial: the manager above it, else the game's.
QB_TutorialManager* RegistryOf(const Engine::Object& object) {
  if (auto* manager = object.GetComponentInParent<QB_TutorialManager>()) return manager;
  AppInterface* app = AppInterface::TryInstance();
  return app ? app->TutorialManager.Get() : nullptr;
}

} // namespace

void TutorialStep::Begin() {
  Engine::Log::Info("Tutorial Step Started: " + Name());
  isActive = true;
  for (Condition* condition : Conditions())
    condition->Initialize();
}

void TutorialStep::End() {
  Engine::Log::Info("Tutorial Step Ended: " + Name());
  // Cleared before the owner is told, because FinishStep begins the next step, or ends the
  // tutorial, within this call.
  isActive = false;
  if (::Tutorial* owner = tutorial.Get()) owner->FinishStep(*this);
}

bool TutorialStep::IsReadyToEnd() {
  if (!isActive) return false;
  // With no conditions this is true, so an interruptable step without them ends at its first fixed
  // step after beginning.
  return std::ranges::all_of(Conditions(), [](Condition* condition) { return condition->IsSatisfied(); });
}

void TutorialStep::OnFixedStep() {
  if (interruptable && IsReadyToEnd()) End();
}

std::vector<Condition*> TutorialStep::Conditions() const {
  return GetObject().GetComponents<Condition>();
}

void Tutorial::OnStart() {
  _registry = RegistryOf(GetObject());
  if (QB_TutorialManager* registry = _registry.Get()) {
    // The first tutorial to start under a name keeps it; a later one is logged and not entered.
    if (registry->DoesTutorialExist(tutorialName())) {
      Engine::Log::Error("There are multiple tutorials with the same name: " + tutorialName());
    } else {
      registry->SetTutorial(tutorialName(), *this);
    }
  }
  conditions.clear();
  for (Condition* condition : GetObject().GetComponents<Condition>())
    conditions.emplace_back(condition);
  steps.clear();
  for (TutorialStep* step : GetObject().GetComponentsInChildren<TutorialStep>()) {
    steps.emplace_back(step);
    step->tutorial = this;
  }
  AppInterface* app = AppInterface::TryInstance();
  for (const Engine::Ref<TutorialStep>& step : steps) {
    if (!step.As<CharacterResponseStep>()) continue;
    if (GameManager* game = app ? app->GameManager.Get() : nullptr) game->AddCharacterBarkCheck(step->Name());
  }
  currentStepIndex = 0;
  // The save file may not have been read yet. For a registered tutorial, TakeSaveState sets State
  // again before OnFrame acts on it.
  State = IsCompleted(tutorialName()) ? TutorialState::Completed : TutorialState::Available;
}

void Tutorial::OnFrame() {
  const SaveStateManager* save = SaveStateManager::instance.Get();
  if (!save || !save->IsLoaded() || !save->hasFinishedOnboarding) return;
  // Must come before the switch: it can turn Available into Completed, and without it a tutorial
  // finished in an earlier session could begin again.
  if (QB_TutorialManager* registry = _registry.Get()) registry->TakeSaveState();
  switch (State) {
  case TutorialState::Available:
    // A condition that no longer exists does not hold the tutorial back, and a tutorial without
    // conditions begins at once.
    if (std::ranges::all_of(
            conditions, [](const Engine::Ref<Condition>& condition) { return !condition || condition->IsSatisfied(); }))
      Begin();
    break;
  case TutorialState::Active:
    // Above zero only while the starting delay runs. With a delay of 0.5 s and frames of 0.2 s it
    // goes 0.3, 0.1, -0.1, and the first step begins on the third frame.
    if (secondsUntilBegin > 0) {
      secondsUntilBegin -= Engine::Time::DeltaTime();
      if (secondsUntilBegin <= 0) BeginCurrentStep();
    }
    break;
  case TutorialState::Completed: break;
  }
}

void Tutorial::Begin() {
  Engine::Log::Info("Tutorial Beginning: " + tutorialName());
  currentStepIndex = 0;
  State = TutorialState::Active;
  if (beginningDelayInSeconds > 0) {
    secondsUntilBegin = beginningDelayInSeconds;
  } else {
    BeginCurrentStep();
  }
}

void Tutorial::BeginCurrentStep() {
  // There is no current step past the end of the list, so finishing the last step ends the
  // tutorial, and one without steps ends as soon as it begins.
  if (TutorialStep* step = CurrentStep()) {
    step->Begin();
  } else {
    End();
  }
}

void Tutorial::FinishStep(TutorialStep& step) {
  // A step that is not the current one must not advance the index, or the step in progress would
  // be skipped.
  if (&step != CurrentStep()) return;
  ++currentStepIndex;
  BeginCurrentStep();
}

void Tutorial::End() {
  Engine::Log::Info("Tutorial Finished: " + tutorialName());
  State = TutorialState::Completed;
  if (Player::instance) Player::instance->CompletedTutorials.push_back(tutorialName());
}

TutorialStep* Tutorial::CurrentStep() const {
  if (currentStepIndex < 0 || currentStepIndex >= static_cast<int>(steps.size())) return nullptr;
  return steps[currentStepIndex].Get();
}
