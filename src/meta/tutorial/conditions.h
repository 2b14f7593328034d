#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"
#include "shell/menus/app_menu_manager.h"

#include <optional>
#include <string>

namespace Engine {
class Camera;
} // namespace Engine

/// Something a tutorial or one of its steps waits for, placed beside it in the tutorial manager's template. `not`
/// turns it round.
class Condition : public Engine::Component {
public:
  static void Describe(Engine::Type<Condition>& type) { type.Field("not", &Condition::not_); }

  virtual bool Evaluate() = 0;
  virtual void Initialize() {}
  bool IsSatisfied() { return Evaluate() != not_; }

  bool not_ = false;
};

/// The player has moved the town camera further than `distanceFromStart` from where it was at first.
class CameraMovedCondition : public Condition {
public:
  static void Describe(Engine::Type<CameraMovedCondition>& type) {
    type.Extends<Condition>().Field("distanceFromStart", &CameraMovedCondition::distanceFromStart);
  }

  bool Evaluate() override;

  float distanceFromStart = 0;
  std::optional<Engine::Vec3> initialPosition;

protected:
  void OnCreate() override;

private:
  /// Remembers where the main camera is now; false without one.
  bool Record();

  /// The camera whose place `initialPosition` is: another camera's place says nothing about this one's moves.
  Engine::Ref<Engine::Camera> _recordedCamera;
};

/// A character's remark of this name has been played to its end.
class CharacterResponseCondition : public Condition {
public:
  static void Describe(Engine::Type<CharacterResponseCondition>& type) {
    type.Extends<Condition>().Field("characterResponseID", &CharacterResponseCondition::characterResponseID);
  }

  bool Evaluate() override;

  std::string characterResponseID;
};

/// The tutorial of this name has been completed.
class CompletedTutorialCondition : public Condition {
public:
  static void Describe(Engine::Type<CompletedTutorialCondition>& type) {
    type.Extends<Condition>().Field("tutorialName", &CompletedTutorialCondition::tutorialName);
  }

  bool Evaluate() override;

  std::string tutorialName;
};

/// The player has chosen a look for the design spot of that location.
class DesignSpotChosenCondition : public Condition {
public:
  static void Describe(Engine::Type<DesignSpotChosenCondition>& type) {
    type.Extends<Condition>()
        .Field("locationID", &DesignSpotChosenCondition::locationID)
        .Field("designSpotID", &DesignSpotChosenCondition::designSpotID);
  }

  bool Evaluate() override;

  std::string locationID;
  std::string designSpotID;
};

/// A menu or HUD of this type is on screen.
class MenuVisibleCondition : public Condition {
public:
  static void Describe(Engine::Type<MenuVisibleCondition>& type) {
    type.Extends<Condition>().Field("menuType", &MenuVisibleCondition::menuType);
  }

  bool Evaluate() override;
  /// Whether the menu manager shows a menu or HUD of that type; false before there is one.
  static bool IsVisible(AppMenuManager::MenuType type);

  AppMenuManager::MenuType menuType = AppMenuManager::MenuType::PlayerTask;
};

/// Carries the minigame it names; no minigame is ever active.
class MinigameActiveCondition : public Condition {
public:
  static void Describe(Engine::Type<MinigameActiveCondition>& type) {
    type.Extends<Condition>().Field("minigameID", &MinigameActiveCondition::minigameID);
  }

  bool Evaluate() override { return false; }

  std::string minigameID;
};

/// Carries the item and quantity it names; it never holds.
class OwnItemCondition : public Condition {
public:
  static void Describe(Engine::Type<OwnItemCondition>& type) {
    type.Extends<Condition>()
        .Field("itemIdentifier", &OwnItemCondition::itemIdentifier)
        .Field("quantityRequired", &OwnItemCondition::quantityRequired);
  }

  bool Evaluate() override { return false; }

  std::string itemIdentifier;
  int quantityRequired = 0;
};

/// The puzzle level of this number has been won: the level engine's next level lies beyond it.
class PuzzleLevelCompleteCondition : public Condition {
public:
  static void Describe(Engine::Type<PuzzleLevelCompleteCondition>& type) {
    type.Extends<Condition>().Field("PuzzleLevelNumber", &PuzzleLevelCompleteCondition::PuzzleLevelNumber);
  }

  bool Evaluate() override;

  int PuzzleLevelNumber = 0;
};

/// The story script of this name was the last to play, and it has ended.
class StoryScriptCompleteCondition : public Condition {
public:
  static void Describe(Engine::Type<StoryScriptCompleteCondition>& type) {
    type.Extends<Condition>().Field("StoryScriptName", &StoryScriptCompleteCondition::StoryScriptName);
  }

  bool Evaluate() override;

  std::string StoryScriptName;
};

/// The object is active in the hierarchy.
class VisibleCondition : public Condition {
public:
  static void Describe(Engine::Type<VisibleCondition>& type) {
    type.Extends<Condition>().Field("obj", &VisibleCondition::obj);
  }

  bool Evaluate() override;

  Engine::Ref<Engine::Object> obj;

private:
  bool _reportedMissing = false;
};
