#pragma once

#include "characters/town/character_control.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/scene/type.h"
#include "story/story_script_data.h"

#include <optional>
#include <string>
#include <vector>

/// One step of a task, on one of the task's child objects. The task engine calls `PerformAction`; the action calls
/// `PlayerTaskManager::TryFinishAction` once it is done, which moves the task on. The base only passes.
class PlayerAction : public Engine::Component {
public:
  enum class PlayerActionType {
    DesignSpot = 0,
    StoryScript = 1,
    RemoveItem = 2,
    AddItem = 3,
    Location = 4,
    CharacterResponse = 5
  };

  static void Describe(Engine::Type<PlayerAction>&) {}

  PlayerAction() = default;
  explicit PlayerAction(PlayerActionType type);

  virtual void PerformAction();
  virtual void FinishAction() {}

  /// The name of the action's kind, for the funnel steps.
  std::string actionType;

protected:
  /// Tells the task engine that this action is done.
  static void TryFinishAction();
};

/// Plays a story script under a fade, and is done when the story ends.
class StoryScriptAction : public PlayerAction {
public:
  static void Describe(Engine::Type<StoryScriptAction>& type) {
    type.Extends<PlayerAction>().Field("storyID", &StoryScriptAction::storyID);
  }

  StoryScriptAction() : PlayerAction(PlayerActionType::StoryScript) {}

  void PerformAction() override;
  void FinishAction() override;

  std::string storyID;

private:
  static Engine::Task<> Play(Engine::Ref<StoryScriptAction> action);

  Engine::HandlerId _storyEnded{};
};

/// Opens the design menu on a spot of the current location and is done when the player confirms a look.
class DesignSpotAction : public PlayerAction {
public:
  static void Describe(Engine::Type<DesignSpotAction>& type) {
    type.Extends<PlayerAction>()
        .Field("locationID", &DesignSpotAction::locationID)
        .Field("designSpotID", &DesignSpotAction::designSpotID);
  }

  DesignSpotAction() : PlayerAction(PlayerActionType::DesignSpot) {}

  void PerformAction() override;
  void FinishAction() override;

  std::string locationID;
  std::string designSpotID;

private:
  Engine::HandlerId _confirmed{};
};

/// A town character's one-line remark, chosen by what the player put on a design spot; the town camera may pan to the
/// character meanwhile. Done when the remark ends, which counts the remark, by its object's name, as heard.
class CharacterResponseAction : public PlayerAction {
public:
  /// The town's characters that a remark can pan to.
  using CharacterName = CharacterControl::CharacterName;

  static void Describe(Engine::Type<CharacterResponseAction>& type) {
    type.Extends<PlayerAction>()
        .Field("characterName", &CharacterResponseAction::characterName)
        .Field("designSpotIDToCheck", &CharacterResponseAction::designSpotIDToCheck)
        .Field("characterDialogues", &CharacterResponseAction::characterDialogues)
        .Field("characterData", &CharacterResponseAction::characterData)
        .Field("panCamToCharacter", &CharacterResponseAction::panCamToCharacter)
        .Field("charToPanTo", &CharacterResponseAction::charToPanTo)
        .Field("panTime", &CharacterResponseAction::panTime);
  }

  CharacterResponseAction() : PlayerAction(PlayerActionType::CharacterResponse) {}

  void PerformAction() override;
  void FinishAction() override;

  std::string characterName;
  std::string designSpotIDToCheck;
  std::vector<std::string> characterDialogues;
  StoryScriptData characterData;
  bool panCamToCharacter = false;
  CharacterName charToPanTo = CharacterName::Billionaire;
  float panTime = 1;
  std::string charDialogue;

private:
  /// The line for the spot's chosen option; nothing when the spot or the line is missing.
  std::optional<std::string> ChooseLine() const;

  Engine::HandlerId _storyEnded{};
};

/// Puts an item into the current location. Items are not kept per location, so an action with one only passes.
class AddItemAction : public PlayerAction {
public:
  static void Describe(Engine::Type<AddItemAction>& type) {
    type.Extends<PlayerAction>().Field("item", &AddItemAction::item);
  }

  AddItemAction() : PlayerAction(PlayerActionType::AddItem) {}

  void PerformAction() override;
  void FinishAction() override {}

  std::optional<std::string> item;
};

/// Moves to another location. The town has one, so an action with an id only passes.
class LocationAction : public PlayerAction {
public:
  static void Describe(Engine::Type<LocationAction>& type) {
    type.Extends<PlayerAction>().Field("locationID", &LocationAction::locationID);
  }

  LocationAction() : PlayerAction(PlayerActionType::Location) {}

  void PerformAction() override;
  void FinishAction() override {}

  std::string locationID;
};

/// Takes an object out of the current location. Items are not kept per location, so it only passes.
class RemoveItemAction : public PlayerAction {
public:
  static void Describe(Engine::Type<RemoveItemAction>& type) {
    type.Extends<PlayerAction>().Field("objectID", &RemoveItemAction::objectID);
  }

  RemoveItemAction() : PlayerAction(PlayerActionType::RemoveItem) {}

  void PerformAction() override;
  void FinishAction() override {}

  std::string objectID;
};
