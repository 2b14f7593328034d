#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/type.h"

/// Marks a story character's place in the town, where the camera pans when the character speaks.
class CharacterControl : public Engine::Component {
public:
  enum class CharacterName { Billionaire = 0, Player = 1 };

  static void Describe(Engine::Type<CharacterControl>& type) {
    type.Field("characterName", &CharacterControl::characterName);
  }

  CharacterName characterName = CharacterName::Billionaire;
  Engine::Ref<Engine::Animator> charAnim;

protected:
  void OnCreate() override { charAnim = GetComponent<Engine::Animator>(); }
};
