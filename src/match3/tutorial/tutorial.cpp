/*
 * Runs tutorials step by step. A tutorial waits as Available until its conditions hold, turns
 * Active and begins the step at `currentStepIndex`. A step's End starts FinishStep on the
 * tutorial, which moves the index on, waits until the board's input is unlocked and begins the
 * next step; when none is left, the tutorial's name goes into the board's completed list.
 * AddStepsForLevelTutorial rebuilds the level tutorial's steps and may run before OnStart or in
 * the middle of a running tutorial. Speech steps share one bubble, mask and finger, looked up at
 * each use and skipped when absent.
 */
#include "match3/tutorial/tutorial.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "match3/board/game_board.h"
#include "match3/level/game_scene.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/tutorial/conditions.h"
#include "match3/tutorial/tutorial_finger.h"
#include "match3/tutorial/tutorial_manager.h"
#include "match3/tutorial/tutorial_mask.h"
#include "match3/tutorial/ui_speech.h"

#include <algorithm>

namespace Tessellary::Game::Tutorial {

namespace {

Common::GameBoard* Board() {
  TutorialManager* manager = TutorialManager::instance.Get();
  return manager ? manager->board.Get() : nullptr;
}

} // namespace

// Steps.

void TutorialStep::Begin() {
  isActive = true;
  for (Condition* condition : Conditions())
    condition->Initialize();
}

void TutorialStep::End() {
  isActive = false;
  if (Tutorial* owner = tutorial.Get()) owner->StartRoutine(owner->FinishStep(this));
}

bool TutorialStep::IsReadyToEnd() const {
  if (!isActive) return false;
  // With no conditions on the object this is true, so an interruptable step without any ends on
  // the first fixed step after it begins.
  return std::ranges::all_of(Conditions(), [](Condition* condition) { return condition->IsSatisfied(); });
}

void TutorialStep::OnFixedStep() {
  if (interruptable && IsReadyToEnd()) End();
}

std::vector<Condition*> TutorialStep::Conditions() const {
  return GetObject().GetComponents<Condition>();
}

void TutorialStep::SetupMaskForCurrentTutorialStep() const {
  TutorialMask* mask = TutorialMask::instance.Get();
  if (!mask) return;
  // Goals and moves are only switched on below, never off, so the reset must come first for a step
  // that leaves them masked.
  mask->ResetMask();
  mask->SetCandiesMask(unmaskedCoords);
  if (unmaskGoal) mask->SetGoalsMask();
  if (unmaskMoves) mask->SetMovesMask();
  mask->SetToolsMask(unmaskedTools);
}

void SpeechStep::Describe(Engine::Type<SpeechStep>& type) {
  type.Extends<TutorialStep>()
      .Field("characterProfile", &SpeechStep::characterProfile)
      .Field("expression", &SpeechStep::expression)
      .Field("speechText", &SpeechStep::speechText)
      .Field("showInCenter", &SpeechStep::showInCenter);
}

void SpeechStep::Begin() {
  TutorialStep::Begin();
  if (UISpeech* speech = UISpeech::instance.Get()) speech->Show(*this, !interruptable);
  SetupMaskForCurrentTutorialStep();
  if (TutorialMask* mask = TutorialMask::instance.Get()) mask->Show();
  // Two empty cell lists make Show return silently, so a step that only speaks has no finger.
  if (UITutorialFinger* finger = UITutorialFinger::instance.Get()) finger->Show(onlyValidMoveStart, onlyValidMoveEnd);
}

void SpeechStep::End() {
  if (UISpeech* speech = UISpeech::instance.Get()) speech->Hide();
  if (TutorialMask* mask = TutorialMask::instance.Get()) mask->Hide();
  if (UITutorialFinger* finger = UITutorialFinger::instance.Get()) finger->Hide();
  TutorialStep::End();
}

// The tutorial.

void Tutorial::AddStepsForLevelTutorial(const Common::Level& level) {
  // A step of the level before stays on screen no longer than its level.
  if (const TutorialStep* current = CurrentStep(); current && current->isActive) {
    // The step's own End would also start FinishStep and move the tutorial on, so just its
    // displays are put away here.
    if (UISpeech* speech = UISpeech::instance.Get()) speech->Hide();
    if (TutorialMask* mask = TutorialMask::instance.Get()) mask->Hide();
    if (UITutorialFinger* finger = UITutorialFinger::instance.Get()) finger->Hide();
  }
  for (const Engine::Ref<Engine::Object>& made : _levelSteps) {
    if (made) Engine::Destroy(made.Get());
  }
  _levelSteps.clear();
  steps.clear();
  // A tutorial cut off by a restart begins again once the level starts anew: its old steps are gone, and one that
  // stayed active with none of them begun would hold the board for good. A completed one stays completed.
  StopAllRoutines();
  if (State == TutorialState::Active) {
    State = TutorialState::Available;
    currentStepIndex = 0;
    secondsUntilBegin = 0;
  }
  // Checked after the clearing, so that even without a template no step of the old level remains.
  // It is an error only when the level has steps to show.
  if (!speechStepTemplate) {
    if (!level.tutorialSteps.empty())
      Engine::Log::Error("The level tutorial has no speech step template; level " + std::to_string(level.id) +
                         " shows no tutorial.");
    return;
  }
  for (const LevelTutorialStep& entry : level.tutorialSteps) {
    SpeechStep& step = Engine::Instantiate(*speechStepTemplate, &GetObject());
    // Fields not set here, such as the portrait, the expression and `interruptable`, keep the
    // template's values.
    step.speechText = entry.dialog;
    step.showInCenter = entry.displayInCenter;
    step.type = entry.type;
    step.unmaskedCoords = entry.unmaskedCoords;
    step.unmaskGoal = entry.unmaskGoal;
    step.unmaskMoves = entry.unmaskMoves;
    step.unmaskedTools = entry.unmaskedTools;
    step.onlyValidMoveStart = entry.onlyValidMoveStart;
    step.onlyValidMoveEnd = entry.onlyValidMoveEnd;
    // OnStart sets this too, but only for steps that exist when it runs. Without it, End would
    // find no owner and the tutorial would never move past this step.
    step.tutorial = this;
    steps.emplace_back(&step);
    _levelSteps.emplace_back(&step.GetObject());
  }
}

void Tutorial::OnStart() {
  if (TutorialManager* manager = TutorialManager::instance.Get()) {
    // The first tutorial keeps the name. A later one is only logged and left out of the registry,
    // yet still gets its steps and conditions below and runs.
    if (manager->DoesTutorialExist(tutorialName()))
      Engine::Log::Error("There are multiple tutorials with the same name: " + tutorialName());
    else
      manager->SetTutorial(tutorialName(), *this);
  }
  conditions.clear();
  for (Condition* condition : GetObject().GetComponents<Condition>())
    conditions.emplace_back(condition);
  steps.clear();
  for (TutorialStep* step : GetObject().GetComponentsInChildren<TutorialStep>()) {
    // The template's copies that a level set up before this frame are steps of this tutorial too.
    steps.emplace_back(step);
    step->tutorial = this;
  }
  currentStepIndex = 0;
  const Common::GameBoard* board = Board();
  State = board && board->gameState.completedTutorials.contains(tutorialName()) ? TutorialState::Completed
                                                                                : TutorialState::Available;
}

void Tutorial::OnFrame() {
  switch (State) {
  case TutorialState::Available:
    if (!LevelHasStarted()) return;
    // A condition that has since been destroyed counts as met, and a tutorial without conditions
    // begins as soon as the level has started.
    if (std::ranges::all_of(
            conditions, [](const Engine::Ref<Condition>& condition) { return !condition || condition->IsSatisfied(); }))
      Begin();
    break;
  case TutorialState::Active:
    if (secondsUntilBegin > 0) {
      // With a delay of 0.5 s and frames of 0.2 s the rest goes 0.3, 0.1, -0.1, so the first step
      // begins on the third frame. BeginStep then sets it to 0, which keeps this branch idle.
      secondsUntilBegin -= Engine::Time::DeltaTime();
      if (secondsUntilBegin <= 0) BeginStep(0);
    }
    break;
  case TutorialState::Completed: break;
  }
}

bool Tutorial::LevelHasStarted() const {
  const TutorialManager* manager = TutorialManager::instance.Get();
  if (!manager || manager->levelTutorial.Get() != this) return true;
  const Common::GameBoard* board = manager->board.Get();
  return board && board->gameScene && board->gameScene->gameStarted;
}

void Tutorial::Begin() {
  currentStepIndex = 0;
  // Must be set before BeginStep: with no delay and no steps that call goes straight to End, and
  // setting Active afterwards would overwrite Completed.
  State = TutorialState::Active;
  BeginStep(beginningDelayInSeconds);
}

void Tutorial::BeginStep(float delay) {
  if (delay > 0) {
    secondsUntilBegin = delay;
    return;
  }
  secondsUntilBegin = 0;
  if (TutorialStep* step = CurrentStep())
    step->Begin();
  else
    End();
}

Engine::Routine Tutorial::FinishStep(Engine::Ref<TutorialStep> step) {
  // Ending the same step twice moves on only once: the first call takes the index from 2 to 3, and
  // the second finds another step current.
  if (!step || step.Get() != CurrentStep()) co_return;
  // Advanced before the wait, so the next step is already current but not yet active, and
  // EndCurrentTutorialStep leaves it alone until it begins.
  ++currentStepIndex;
  co_await Engine::Until{[] {
    const Common::GameBoard* board = Board();
    return !board || !board->inputLocked;
  }};
  BeginStep(0);
}

void Tutorial::End() {
  State = TutorialState::Completed;
  if (Common::GameBoard* board = Board()) board->gameState.completedTutorials.insert(tutorialName());
  PuzzleCharacter::PuzzleCharacterManager::Raise(PuzzleCharacter::EventNames::TutorialFinished);
}

TutorialStep* Tutorial::CurrentStep() const {
  // With three steps the index ends at 3, which gives null and tells BeginStep to end the
  // tutorial.
  if (currentStepIndex < 0 || currentStepIndex >= static_cast<int>(steps.size())) return nullptr;
  return steps[static_cast<size_t>(currentStepIndex)].Get();
}

bool Tutorial::CurrentTutorialStepIsType(TutorialStep::TutorialStepType type) const {
  const TutorialStep* step = CurrentStep();
  return step && step->type == type;
}

bool Tutorial::IsWhitelistedCellSet() const {
  const TutorialStep* step = CurrentStep();
  // Both cells need an x and a y: {3, 4} and {4, 4} name a swap, while an empty list leaves the
  // player's choice of piece unrestricted.
  return step && step->onlyValidMoveStart.size() == 2 && step->onlyValidMoveEnd.size() == 2;
}

bool Tutorial::IsWhitelistedCell(const std::vector<int>& xy) const {
  const TutorialStep* step = CurrentStep();
  return step && (xy == step->onlyValidMoveStart || xy == step->onlyValidMoveEnd);
}

} // namespace Tessellary::Game::Tutorial
