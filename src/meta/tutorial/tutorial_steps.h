#pragma once

#include "characters/town/character_control.h"
#include "engine/core/event.h"
#include "meta/tutorial/tutorial.h"
#include "meta/tutorial/ui_speech.h"
#include "shell/menus/app_menu_manager.h"
#include "story/story_script_data.h"

#include <string>
#include <vector>

class TutorialTarget;

/// Points the arrow at the target of the last of its target references whose conditions hold, and ends as soon as
/// its own conditions hold. A tap on that last reference's target continues it too.
class ArrowStep : public TutorialStep {
public:
  static void Describe(Engine::Type<ArrowStep>& type) { type.Extends<TutorialStep>(); }

  void Begin() override;
  void End() override;
  void UpdateTarget();

  Engine::Ref<TutorialTarget> currentTarget;

protected:
  void OnFixedStep() override;
};

/// Shows the hand dragging from one target to another until its conditions hold.
class DragHandStep : public TutorialStep {
public:
  static void Describe(Engine::Type<DragHandStep>& type) {
    type.Extends<TutorialStep>()
        .Field("startTargetObject", &DragHandStep::startTargetObject)
        .Field("endTargetObject", &DragHandStep::endTargetObject);
  }

  void Begin() override;
  void End() override;
  void UpdateTarget();

  /// Objects that carry a target reference each.
  Engine::Ref<Engine::Object> startTargetObject;
  Engine::Ref<Engine::Object> endTargetObject;
  bool isShowing = false;

protected:
  void OnFixedStep() override;
};

/// A character says something in the speech bubble. Unless the step is interruptable, a tap continues it.
class SpeechStep : public TutorialStep {
public:
  static void Describe(Engine::Type<SpeechStep>& type) {
    type.Extends<TutorialStep>()
        .Field("characterProfile", &SpeechStep::characterProfile)
        .Field("expression", &SpeechStep::expression)
        .Field("speechText", &SpeechStep::speechText)
        .Field("showInCenter", &SpeechStep::showInCenter);
  }

  static constexpr float secondsToWaitForBubble = 5;

  void Begin() override;
  void End() override;

  Engine::Ref<CharacterProfile> characterProfile;
  CharacterProfile::Expression expression = CharacterProfile::Expression::Neutral;
  std::string speechText;
  bool showInCenter = false;
  float timeout = 0;

private:
  Engine::Routine ShowWhenTheBubbleIsThere();

  Engine::RoutineHandle _showing;
};

/// Opens a menu and ends once it has closed again.
class ShowMenuStep : public TutorialStep {
public:
  static void Describe(Engine::Type<ShowMenuStep>& type) {
    type.Extends<TutorialStep>().Field("menuType", &ShowMenuStep::menuType);
  }

  /// Raised when the step begins for one of the two HUDs.
  static inline Engine::Event<> OnShowHudTutorialStepBegan;

  void Begin() override;

  AppMenuManager::MenuType menuType = AppMenuManager::MenuType::PlayerTask;
  bool waitingForObjectToDisappear = false;

protected:
  void OnFixedStep() override;
};

/// A character's remark, played by the story player over the town; it ends when the remark does. The line may
/// depend on the look that the player chose for a design spot.
class CharacterResponseStep : public TutorialStep {
public:
  static void Describe(Engine::Type<CharacterResponseStep>& type) {
    type.Extends<TutorialStep>()
        .Field("characterName", &CharacterResponseStep::characterName)
        .Field("designSpotIDToCheck", &CharacterResponseStep::designSpotIDToCheck)
        .Field("characterDialogues", &CharacterResponseStep::characterDialogues)
        .Field("characterData", &CharacterResponseStep::characterData)
        .Field("panCamToCharacter", &CharacterResponseStep::panCamToCharacter)
        .Field("charToPanTo", &CharacterResponseStep::charToPanTo)
        .Field("panTime", &CharacterResponseStep::panTime);
  }

  void Begin() override;
  void End() override;

  std::string characterName;
  std::string designSpotIDToCheck;
  std::vector<std::string> characterDialogues;
  StoryScriptData characterData;
  bool panCamToCharacter = false;
  CharacterControl::CharacterName charToPanTo = CharacterControl::CharacterName::Billionaire;
  float panTime = 1;
  std::string charDialogue;

private:
  Engine::Routine Bark();
  /// The line for the player's choice; nothing, with an error, when the spot or the line is missing.
  std::optional<std::string> ChooseLine() const;

  Engine::RoutineHandle _barking;
};
