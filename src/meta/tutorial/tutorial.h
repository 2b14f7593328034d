#pragma once

#include "engine/scene/type.h"

#include <string>
#include <vector>

class Condition;
class QB_TutorialManager;
class Tutorial;

/// One step of a town tutorial, on a child of the tutorial's object: it begins when the step before it ends, and
/// ends by its own logic or, when `interruptable`, as soon as the conditions beside it hold.
class TutorialStep : public Engine::Component {
public:
  static void Describe(Engine::Type<TutorialStep>& type) {
    type.Field("interruptable", &TutorialStep::interruptable).Field("dimScreen", &TutorialStep::dimScreen);
  }

  /// Every step's own `Begin` calls this first, and its `End` calls this last.
  virtual void Begin();
  virtual void End();
  /// Active, and every condition on the step's object holds.
  bool IsReadyToEnd();

  Engine::Ref<::Tutorial> tutorial;
  bool interruptable = false;
  bool dimScreen = false;
  bool isActive = false;

protected:
  void OnFixedStep() override;

  std::vector<Condition*> Conditions() const;
};

/// A town tutorial: it waits until the conditions on its own object hold, once the save state has loaded and the
/// onboarding story is over, then runs its steps in order and records itself as completed in the player model.
class Tutorial : public Engine::Component {
public:
  enum class TutorialState { Available = 0, Active = 1, Completed = 2 };

  static void Describe(Engine::Type<Tutorial>& type) {
    type.Field("beginningDelayInSeconds", &Tutorial::beginningDelayInSeconds)
        .Field("enableInMinigame", &Tutorial::enableInMinigame)
        .Field("enableInSupergame", &Tutorial::enableInSupergame);
  }

  /// The name of the tutorial's object, by which the registry and the player's completed list know it.
  const std::string& tutorialName() const { return Name(); }

  void Begin();
  void End();
  /// Moves on from `step`, if it is the current one.
  void FinishStep(TutorialStep& step);
  TutorialStep* CurrentStep() const;

  float beginningDelayInSeconds = 0;
  bool enableInMinigame = true;
  bool enableInSupergame = true;
  std::vector<Engine::Ref<TutorialStep>> steps;
  std::vector<Engine::Ref<Condition>> conditions;
  int currentStepIndex = 0;
  float secondsUntilBegin = 0;
  TutorialState State = TutorialState::Available;

protected:
  void OnStart() override;
  void OnFrame() override;

private:
  void BeginCurrentStep();

  Engine::Ref<QB_TutorialManager> _registry;
};
