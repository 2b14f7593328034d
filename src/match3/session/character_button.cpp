/*
 * Drives the look of one companion's button: Setup fills it, then OnSelected and UnSelected switch
 * it between its enlarged and plain states.
 */
#include "match3/session/character_button.h"

#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/session/character.h"

namespace Tessellary::Game::PuzzleCharacter {

namespace {

constexpr float selectedScale = 1.25f;

} // namespace

void CharacterButton::OnCreate() {
  if (specialAbility) specialAbility->SetActive(false);
  if (characterPlacement) {
    // Empties the placement of what the template brought. This has to happen before Setup, whose
    // copy of the companion goes to the same place.
    for (const auto& child : characterPlacement->Children())
      Engine::Destroy(child.get());
  }
}

void CharacterButton::Setup(const Character& character) {
  GetObject().SetLocalScale(Engine::Vec3(1));
  if (characterPlacement) Engine::Instantiate(character.GetObject(), characterPlacement.Get());
  if (characterName) characterName->text = character.identifier;
}

void CharacterButton::OnSelected(std::shared_ptr<const Engine::Sprite> sprite) {
  // Multiplies the present scale, so UnSelected must come between two selections: from 1 it gives
  // 1.25, but a second call in a row would give 1.5625.
  GetObject().SetLocalScale(GetObject().LocalScale() * selectedScale);
  if (specialAbility) specialAbility->SetActive(true);
  ShowName(true);
  if (specialAbilityImage) specialAbilityImage->sprite = std::move(sprite);
}

void CharacterButton::UnSelected() {
  GetObject().SetLocalScale(Engine::Vec3(1));
  if (specialAbility) specialAbility->SetActive(false);
  ShowName(false);
}

void CharacterButton::ShowName(bool shown) const {
  // Switches the label's parent, so whatever else sits under that parent appears and vanishes with
  // the name.
  if (characterName && characterName->GetObject().Parent()) characterName->GetObject().Parent()->SetActive(shown);
}

} // namespace Tessellary::Game::PuzzleCharacter
