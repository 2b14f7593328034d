/*
 * Passes the moments of a level on to the companions on screen and opens the popup for choosing
 * one. `Raise` reaches the one manager and does nothing without it; `EventHandler` then compares
 * each listener with the selected companion to pick its reaction. The popup object is made once
 * and filled anew at each opening.
 */
#include "match3/session/puzzle_character_manager.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "match3/session/character.h"
#include "match3/session/character_select_popup.h"

#include <algorithm>

namespace Tessellary::Game::PuzzleCharacter {

namespace {

constexpr const char* popupKey = "CharacterSelectPopup";

/// The companion's first reaction to the moment.
const Character::Event* ReactionOf(const Character& character, EventNames eventName) {
  const auto found = std::ranges::find(character.events, eventName, &Character::Event::eventName);
  return found == character.events.end() ? nullptr : &*found;
}

} // namespace

void PuzzleCharacterManager::OnCreate() {
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    return;
  }
  instance = this;
  if (!GetObject().Parent()) Engine::Scenes::KeepAcrossLoads(GetObject());
}

void PuzzleCharacterManager::OnDestroy() {
  // A duplicate that `OnCreate` turned away ends here too, and must not clear the reference to the
  // manager that stays.
  if (instance.Get() == this) instance = nullptr;
}

void PuzzleCharacterManager::Raise(EventNames eventName) {
  if (instance) instance->EventHandler(eventName);
}

void PuzzleCharacterManager::EventHandler(EventNames eventName) {
  // With none selected, no companion is the selected one.
  const std::string* selected = selectedCharacter ? &selectedCharacter->identifier : nullptr;
  // A copy, because a reaction may enable or disable companions and so change `activeCharacters`
  // during the loop.
  const std::vector<Engine::Ref<Character>> listeners = activeCharacters;
  for (const Engine::Ref<Character>& character : listeners) {
    if (!character) continue;
    const Character::Event* reaction = ReactionOf(*character, eventName);
    // With two companions on screen and the first one selected, `Selected` runs the first one's
    // own reaction and the second one's `Deselected`. A companion without a matching reaction does
    // nothing.
    if (!selected || character->identifier != *selected) {
      if (eventName == EventNames::PlayPressed) continue;
      if (eventName == EventNames::Selected) reaction = ReactionOf(*character, EventNames::Deselected);
    }
    if (reaction) Engine::InvokeAll(reaction->actions);
  }
}

void PuzzleCharacterManager::SelectDefaultCharacterIfNone() {
  if (!selectedCharacter && defaultCharacter) selectedCharacter = defaultCharacter;
}

void PuzzleCharacterManager::OpenCharacterSelectPopupAsync(Engine::Ref<Engine::Object> parent, int level,
                                                           std::vector<Engine::Ref<Character>> characters) {
  StartRoutine(OpenCharacterSelectPopup(std::move(parent), level, std::move(characters)));
}

// Takes its arguments by value, since a routine can outlive the call that started it.
Engine::Routine PuzzleCharacterManager::OpenCharacterSelectPopup(Engine::Ref<Engine::Object> parent, int level,
                                                                 std::vector<Engine::Ref<Character>> characters) {
  if (characterSelectPopup) {
    characterSelectPopup->SetActive(true);
  } else {
    if (!Engine::Templates::Exists(popupKey)) {
      Engine::Log::Error("There is no companion selection popup \"{0}\".", popupKey);
      co_return;
    }
    characterSelectPopup = Engine::Instantiate(Engine::Templates::Load(popupKey), parent.Get());
  }
  auto* popup = characterSelectPopup->GetComponent<CharacterSelectPopup>();
  if (!popup) {
    Engine::Log::Error("\"{0}\" is not a companion selection popup.", popupKey);
    co_return;
  }
  // Runs for a reused popup as well, which would otherwise still show the level and companions of
  // its last opening.
  popup->LoadLevelData(level, characters);
}

} // namespace Tessellary::Game::PuzzleCharacter
