#pragma once

#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "engine/scene/routine.h"
#include "engine/scene/type.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

/// One page of the avatar creator: the looks that one story character can take, in order (look n is entry n - 1).
class AvatarCreatorStep : public Engine::Component {
public:
  enum class Character { ELLIOT = 0, YOU = 1 };

  static void Describe(Engine::Type<AvatarCreatorStep>& type) {
    type.Field("character", &AvatarCreatorStep::character)
        .Field("avatarChoiceText", &AvatarCreatorStep::avatarChoiceText)
        .Field("defaultAvatarChoice", &AvatarCreatorStep::defaultAvatarChoice)
        .Field("imageScale", &AvatarCreatorStep::imageScale)
        .Field("avatarChoices", &AvatarCreatorStep::avatarChoices);
  }

  /// One dot each, so no page holds more.
  static constexpr int MaxChoices = 20;

  std::string CharacterName() const;
  int ChoiceCount() const { return static_cast<int>(avatarChoices.size()); }

  Character character = Character::ELLIOT;
  std::string avatarChoiceText;
  int defaultAvatarChoice = 1;
  float imageScale = 1;
  std::vector<std::shared_ptr<const Engine::Sprite>> avatarChoices;
};

/// The looks the player chose for the customisable story characters, by character name ("ELLIOT", "YOU") and
/// 1-based look number. Its children are the creator's pages. The choices go into the player model and the save
/// file; the story, the town and the levels pick their art by them.
class AvatarManager : public Engine::Component {
public:
  static void Describe(Engine::Type<AvatarManager>& type) {
    type.Field("useAvatarCreator", &AvatarManager::useAvatarCreator);
  }

  /// The player's look for the character; a character without one is an `ArgumentError`.
  int GetChoice(const std::string& character) const;
  /// The address of the character's picture in that appearance and the player's look, such as
  /// "StoryScript/Characters/ELLIOT/Smirk_2"; look 1 when the player has none.
  std::string GetAppearance(const std::string& character, const std::string& appearance) const;
  /// Records the look for the page's character. A character that has one already keeps it: false.
  bool SaveChoice(int step, int choice);
  /// Hands the choices to the player, marks avatar selection finished, fades and raises `avatarCreationComplete`.
  /// Returns at once.
  void SaveChoices();
  void CallComplete();

  /// The pages, taken again from the children: a child without a page gets one.
  void OnChildrenChanged();

  /// Leaves out looks whose picture is missing, with an error each, and says why the pages cannot be shown, or
  /// nothing when they can.
  std::string CheckContent();

  using AvatarCreationCompletionHandler = Engine::Event<>::Function;
  Engine::Event<> avatarCreationComplete;

  bool useAvatarCreator = true;
  std::vector<Engine::Ref<AvatarCreatorStep>> avatarCreationSteps;
  std::map<std::string, int> avatarChoices;

protected:
  void OnCreate() override { OnChildrenChanged(); }

private:
  Engine::Routine Saving();

  bool _saving = false;
};

/// A story character's portrait in the look the player chose for it: Elliot's "Happy_1" is "Happy_3" once the player
/// took his third look. A portrait stays as it is when the player chose no look for the character, or when that look
/// has no such picture.
std::shared_ptr<const Engine::Sprite> PortraitInChosenLook(const std::string& character,
                                                           std::shared_ptr<const Engine::Sprite> portrait);

/// Marks an object whose look follows the avatar choices; it has no behaviour of its own.
class AvatarAppearanceSync : public Engine::Component {
public:
  static void Describe(Engine::Type<AvatarAppearanceSync>&) {}
};
