#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/type.h"

#include <memory>

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tessellary::Game::PuzzleCharacter {

class Character;

/// One companion's button in the selection popup: a copy of the companion, and, while it is the chosen one, a larger
/// button with its name and the special piece it brings.
class CharacterButton : public Engine::Component {
public:
  static void Describe(Engine::Type<CharacterButton>& type) {
    type.Field("specialAbility", &CharacterButton::specialAbility)
        .Field("specialAbilityImage", &CharacterButton::specialAbilityImage)
        .Field("characterName", &CharacterButton::characterName)
        .Field("characterPlacement", &CharacterButton::characterPlacement);
  }

  void Setup(const Character& character);
  /// Grows the button by a quarter and shows the name and the picture of the special piece.
  void OnSelected(std::shared_ptr<const Engine::Sprite> sprite);
  void UnSelected();

  Engine::Ref<Engine::Object> specialAbility;
  Engine::Ref<Engine::Image> specialAbilityImage;
  Engine::Ref<Engine::Label> characterName;
  Engine::Ref<Engine::Object> characterPlacement;

protected:
  void OnCreate() override;

private:
  void ShowName(bool shown) const;
};

} // namespace Tessellary::Game::PuzzleCharacter
