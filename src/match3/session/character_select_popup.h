#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/routine.h"
#include "engine/scene/type.h"
#include "match3/board/level_types.h"
#include "match3/level/popup.h"

#include <memory>
#include <vector>

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Tessellary::Game::PuzzleCharacter {
class Character;
class CharacterButton;
} // namespace Tessellary::Game::PuzzleCharacter

/// Before a level: its number and goals, and a button for each companion. The player picks the companion that will
/// play beside the board, then Play loads the level. The choice stays with the companion manager.
class CharacterSelectPopup : public Tessellary::Core::Popup {
public:
  /// The picture of one kind of special piece.
  struct BoosterMapping {
    static void Describe(Engine::Fields<BoosterMapping>& fields) {
      fields.Field("type", &BoosterMapping::type).Field("sprite", &BoosterMapping::sprite);
    }

    Tessellary::Game::Common::SpecialCandyType type =
        Tessellary::Game::Common::SpecialCandyType::HorizontalUniversalRocket;
    std::shared_ptr<const Engine::Sprite> sprite;
  };

  static void Describe(Engine::Type<CharacterSelectPopup>& type) {
    type.Extends<Tessellary::Core::Popup>()
        .Field("playDelay", &CharacterSelectPopup::playDelay)
        .Field("levelNumberText", &CharacterSelectPopup::levelNumberText)
        .Field("characterButtonTemplate", &CharacterSelectPopup::characterButtonTemplate)
        .Field("characterButtonContainer", &CharacterSelectPopup::characterButtonContainer)
        .Field("goalTemplate", &CharacterSelectPopup::goalTemplate)
        .Field("goalContainer", &CharacterSelectPopup::goalContainer)
        .Field("noBoosterImage", &CharacterSelectPopup::noBoosterImage)
        .Field("boosterMappings", &CharacterSelectPopup::boosterMappings)
        .Operation("OnPlayButtonPressed", &CharacterSelectPopup::OnPlayButtonPressed);
  }

  using CharacterRef = Engine::Ref<Tessellary::Game::PuzzleCharacter::Character>;

  /// Shows the level's number and goals (not a score goal), and a button for each companion; then selects the
  /// companion selected before, or else the second (the only one, when there is one).
  void LoadLevelData(int levelNum, const std::vector<CharacterRef>& characters);
  void SelectCharacter(CharacterRef character, Tessellary::Game::PuzzleCharacter::CharacterButton& characterButton);
  /// Tells the chosen companion, and after `playDelay` leaves the popup for the level. A press while that is under way
  /// is ignored.
  void OnPlayButtonPressed();
  /// Removes the goals and the companions' buttons.
  void Clear();

  float playDelay = 0.5f;
  Engine::Ref<Engine::Label> levelNumberText;
  Engine::Ref<Engine::Object> characterButtonTemplate;
  Engine::Ref<Engine::Object> characterButtonContainer;
  Engine::Ref<Engine::Object> goalTemplate;
  Engine::Ref<Engine::Object> goalContainer;
  std::vector<Engine::Ref<Engine::Button>> characterButtons;
  int numLevel = 0;
  std::shared_ptr<const Engine::Sprite> noBoosterImage;
  std::vector<BoosterMapping> boosterMappings;

protected:
  void OnCreate() override;
  void OnDisable() override;

private:
  /// Runs on the companion manager: hiding the popup would end a routine of its own.
  static Engine::Routine Play(Engine::Ref<CharacterSelectPopup> self, float delay, int level);

  bool playing = false;
};
