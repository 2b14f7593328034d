/*
 * Fills the popup shown before a level with its goals and a button for each companion, and starts
 * the level when play is pressed. LoadLevelData clears the old content, reads the level, builds
 * the buttons and clicks one of them in code. A click unselects the buttons, then SelectCharacter
 * marks the chosen one and stores its companion in the character manager. Play waits, hides the
 * popup, which clears it through OnDisable, and loads the level scene.
 */
#include "match3/session/character_select_popup.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "match3/board/file_utils.h"
#include "match3/board/level.h"
#include "match3/level/game_ui.h"
#include "match3/session/character.h"
#include "match3/session/character_button.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/session/puzzle_match_manager.h"
#include "match3/ui/transition.h"

#include <algorithm>
#include <cmath>

using Tessellary::Game::PuzzleCharacter::CharacterButton;
using Tessellary::Game::PuzzleCharacter::EventNames;
using Tessellary::Game::PuzzleCharacter::PuzzleCharacterManager;

namespace {

void DestroyChildren(Engine::Object* parent) {
  if (!parent) return;
  for (const auto& child : parent->Children())
    Engine::Destroy(child.get());
}

} // namespace

void CharacterSelectPopup::OnCreate() {
  Popup::OnCreate();
  // Emptied before Clear, so that Clear removes goals here but destroys no buttons.
  characterButtons.clear();
  Clear();
}

void CharacterSelectPopup::OnDisable() {
  Clear();
}

void CharacterSelectPopup::Clear() {
  DestroyChildren(goalContainer.Get());
  for (const Engine::Ref<Engine::Button>& button : characterButtons) {
    if (!button) continue;
    // Handlers go before the object, so a late click no longer reaches the lambda that
    // LoadLevelData added.
    button->Clicked.Clear();
    Engine::Destroy(&button->GetObject());
  }
  characterButtons.clear();
}

void CharacterSelectPopup::LoadLevelData(int levelNum, const std::vector<CharacterRef>& characters) {
  // A second filling while the popup is open starts afresh too: no goal twice, no click on a button that is going.
  Clear();
  // Clear covers the buttons in the list; this also removes other children of the container, such
  // as those the template came with.
  DestroyChildren(characterButtonContainer.Get());
  // Lets play be pressed again after an earlier start.
  playing = false;
  numLevel = levelNum;
  if (levelNumberText) levelNumberText->text = "Level " + std::to_string(numLevel);

  const std::string key = "Levels/" + std::to_string(numLevel);
  // The same checks as the board's, so that a bad level file gives the same error here as in the level.
  const Tessellary::Game::Common::Level level =
      Tessellary::Game::Common::Level::Read(Tessellary::Core::FileUtils::LoadJson(key), key);
  for (const auto& goal : level.goals) {
    // Empty entries and score goals get no display.
    if (!goal || dynamic_cast<const Tessellary::Game::Common::ReachScoreGoal*>(goal.get())) continue;
    // Without a template no goal can be shown, but the companions below are still set up.
    if (!goalTemplate) break;
    Engine::Ref<Engine::Object> display = Engine::Instantiate(*goalTemplate, goalContainer.Get());
    if (auto* element = display->GetComponent<Tessellary::Game::Common::GoalUiElement>()) element->Fill(goal);
  }

  for (const CharacterRef& character : characters) {
    if (!character || !characterButtonTemplate) continue;
    Engine::Ref<Engine::Object> made = Engine::Instantiate(*characterButtonTemplate, characterButtonContainer.Get());
    // The name is what the preselection further down compares with the chosen companion's
    // identifier.
    made->SetName(character->identifier);
    Engine::Ref<CharacterButton> characterButton = made->GetComponent<CharacterButton>();
    Engine::Ref<Engine::Button> button = made->GetComponent<Engine::Button>();
    if (!characterButton || !button) {
      Engine::Log::Error("The companion button {0} needs a button and a companion button.", made->Path());
      Engine::Destroy(made.Get());
      continue;
    }
    characterButton->Setup(*character);
    // The handler holds references and tests them at the click, since the companion or button may
    // be gone by then. It unselects every listed button, the clicked one included, which brings
    // the scale back to 1 before OnSelected multiplies it; clicking the same button twice
    // therefore leaves it at 1.25.
    button->Clicked.Add(this, [this, character, characterButton] {
      for (const Engine::Ref<Engine::Button>& each : characterButtons) {
        if (auto* other = each ? each->GetComponent<CharacterButton>() : nullptr) other->UnSelected();
      }
      if (character && characterButton) SelectCharacter(character, *characterButton);
    });
    characterButtons.push_back(button);
  }

  // Preselection: the companion chosen before, by name; else the second button, or the only one.
  const PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get();
  if (manager && manager->selectedCharacter) {
    const std::string& chosen = manager->selectedCharacter->identifier;
    const auto found = std::ranges::find_if(characterButtons, [&chosen](const Engine::Ref<Engine::Button>& button) {
      return button && button->GetObject().Name() == chosen;
    });
    // Preselection uses Click, as the two cases below do, so it takes the handler's path: the
    // button is marked, the manager updated and Selected raised.
    if (found != characterButtons.end()) (*found)->Click();
  } else if (characterButtons.size() >= 2) {
    characterButtons[1]->Click();
  } else if (characterButtons.size() == 1) {
    characterButtons[0]->Click();
  }
}

void CharacterSelectPopup::SelectCharacter(CharacterRef character, CharacterButton& characterButton) {
  const auto mapping = std::ranges::find(boosterMappings, character->initialBooster, &BoosterMapping::type);
  // A companion whose piece has no mapping, or whose number of pieces is 0, gets the picture for
  // no booster.
  const bool brings = mapping != boosterMappings.end() && character->numOfInitialBoosters > 0;
  characterButton.OnSelected(brings ? mapping->sprite : noBoosterImage);
  if (PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get()) {
    // Stored before the event goes out, so a reaction that reads selectedCharacter finds the new
    // companion.
    manager->selectedCharacter = character;
    manager->EventHandler(EventNames::Selected);
  }
}

void CharacterSelectPopup::OnPlayButtonPressed() {
  // A second press while the first is under way is ignored, so the level is not loaded twice.
  if (playing) return;
  playing = true;
  PuzzleCharacterManager::Raise(EventNames::PlayPressed);
  // Rounds to whole milliseconds: 0.12345 becomes 0.123.
  const float delay = std::round(playDelay * 1000.0f) / 1000.0f;
  // Play disables this popup partway through, so it runs on the manager, where that does not end
  // it. The level number is passed by value because the popup may be gone when it is needed.
  if (PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get())
    manager->StartRoutine(Play(this, delay, numLevel));
  else
    StartRoutine(Play(this, delay, numLevel));
}

Engine::Routine CharacterSelectPopup::Play(Engine::Ref<CharacterSelectPopup> self, float delay, int level) {
  using Tessellary::Game::Common::PuzzleMatchManager;
  co_await Engine::Seconds{delay};
  if (self) self->GetObject().SetActive(false);
  const auto loaded = [] {
    const Engine::Scene* scene = Engine::Scenes::Find(PuzzleMatchManager::Match3SceneName);
    return scene && scene->IsLoaded();
  };
  // Nothing is left to do when the level scene is already there.
  if (loaded()) co_return;
  co_await Engine::NextFrame{};
  // Set before the load begins, so the number is in place when the level scene comes up.
  if (PuzzleMatchManager::instance) PuzzleMatchManager::instance->lastSelectedLevel = level;
  Tessellary::Core::Transition::LoadLevel(PuzzleMatchManager::Match3SceneName, 0, Engine::Color{0, 0, 0, 1});
  co_await Engine::Until{loaded};
}
