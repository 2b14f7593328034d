#pragma once

#include "engine/scene/routine.h"
#include "engine/scene/type.h"
#include "match3/board/level.h"

#include <string>
#include <vector>

namespace Tessellary::Game::Tutorial {

class CharacterProfile;
class Condition;
class SpeechStep;
class Tutorial;

/// The face a speaking character makes.
enum class Expression { Neutral = 0, Happy = 1, Blush = 2, Think = 3, Explain = 4 };

/// One step of a level tutorial, on a child of the tutorial's object: it begins when the step before it has ended
/// and the board has settled, and ends when the player does what it asks or, when `interruptable`, as soon as the
/// conditions beside it hold. While it is current, the board takes only what the step allows.
class TutorialStep : public Engine::Component {
public:
  using TutorialStepType = LevelTutorialStep::TutorialStepType;

  static void Describe(Engine::Type<TutorialStep>& type) {
    type.Field("dimScreen", &TutorialStep::dimScreen)
        .Field("interruptable", &TutorialStep::interruptable)
        .Field("type", &TutorialStep::type)
        .Field("unmaskGoal", &TutorialStep::unmaskGoal)
        .Field("unmaskMoves", &TutorialStep::unmaskMoves)
        .Field("unmaskedTools", &TutorialStep::unmaskedTools)
        .Field("unmaskedCoords", &TutorialStep::unmaskedCoords)
        .Field("onlyValidMoveStart", &TutorialStep::onlyValidMoveStart)
        .Field("onlyValidMoveEnd", &TutorialStep::onlyValidMoveEnd);
  }

  /// Every step's own `Begin` calls this first, and its `End` calls this last.
  virtual void Begin();
  virtual void End();
  /// Active, and every condition on the step's object holds.
  bool IsReadyToEnd() const;
  /// Cuts the mask's holes for the step: its cells, and the goal panel, limit counter and boosters it names.
  void SetupMaskForCurrentTutorialStep() const;

  Engine::Ref<Tutorial> tutorial;
  bool dimScreen = false;
  bool interruptable = false;
  TutorialStepType type = TutorialStepType::Speech;
  bool unmaskGoal = false;
  bool unmaskMoves = false;
  Common::EnumMap<Common::ToolType, bool> unmaskedTools;
  std::vector<std::vector<int>> unmaskedCoords;
  std::vector<int> onlyValidMoveStart;
  std::vector<int> onlyValidMoveEnd;
  bool isActive = false;

protected:
  void OnFixedStep() override;

  std::vector<Condition*> Conditions() const;
};

/// A step that speaks: the bubble with a character's portrait, the mask with its holes, and the finger that shows the
/// move to make. Every step of a level file becomes one.
class SpeechStep : public TutorialStep {
public:
  static void Describe(Engine::Type<SpeechStep>& type);

  void Begin() override;
  void End() override;

  Engine::Ref<CharacterProfile> characterProfile;
  Expression expression = Expression::Neutral;
  std::string speechText;
  bool showInCenter = false;
};

/// A tutorial of the level scene: it waits until the level has started and the conditions on its own object hold,
/// then runs its steps in order and records itself as completed on the board. The level tutorial takes its steps from
/// the level file.
class Tutorial : public Engine::Component {
public:
  enum class TutorialState { Available = 0, Active = 1, Completed = 2 };

  static void Describe(Engine::Type<Tutorial>& type) {
    type.Field("beginningDelayInSeconds", &Tutorial::beginningDelayInSeconds)
        .Field("speechStepTemplate", &Tutorial::speechStepTemplate)
        .Field("shardsThatSkipThisTutorial", &Tutorial::shardsThatSkipThisTutorial);
  }

  /// The name of the tutorial's object, by which the registry and the board's completed list know it.
  const std::string& tutorialName() const { return Name(); }

  /// Replaces the steps with one speech step for each tutorial step of the level, in order.
  void AddStepsForLevelTutorial(const Common::Level& level);
  void Begin();
  void End();
  /// Waits `delay` seconds before the current step begins; with none, begins it now, or ends the tutorial when no
  /// step is left.
  void BeginStep(float delay);
  /// Moves on from `step`, if it is the current one, once the board's input is free again.
  Engine::Routine FinishStep(Engine::Ref<TutorialStep> step);
  /// The step at `currentStepIndex`, or null before the first and after the last.
  TutorialStep* CurrentStep() const;
  bool CurrentTutorialStepIsType(TutorialStep::TutorialStepType type) const;
  /// Whether the current step names the one swap that the player may make.
  bool IsWhitelistedCellSet() const;
  bool IsWhitelistedCell(const std::vector<int>& xy) const;

  float beginningDelayInSeconds = 0;
  Engine::Ref<SpeechStep> speechStepTemplate;
  /// Carried from the content; it changes nothing.
  std::vector<std::string> shardsThatSkipThisTutorial;
  std::vector<Engine::Ref<TutorialStep>> steps;
  std::vector<Engine::Ref<Condition>> conditions;
  int32_t currentStepIndex = 0;
  float secondsUntilBegin = 0;
  TutorialState State = TutorialState::Available;

protected:
  void OnStart() override;
  void OnFrame() override;

private:
  /// The level tutorial waits for the level to start, after its goals have been shown.
  bool LevelHasStarted() const;

  /// The steps made from the level file, which the next level's steps replace.
  std::vector<Engine::Ref<Engine::Object>> _levelSteps;
};

} // namespace Tessellary::Game::Tutorial
