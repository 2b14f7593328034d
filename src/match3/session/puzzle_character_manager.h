#pragma once

#include "engine/scene/routine.h"
#include "engine/scene/type.h"
#include "match3/session/character.h"
#include "match3/session/event_names.h"

#include <vector>

namespace Tessellary::Game::Common {
class GameBoard;
} // namespace Tessellary::Game::Common

namespace Tessellary::Game::PuzzleCharacter {

/// Keeps the companions: those that can be offered, those on screen now, the one the player chose, and the board of
/// the level being played, and tells the companions on screen of each moment of the level. One for the whole run, on
/// the level engine's managers object.
class PuzzleCharacterManager : public Engine::Component {
public:
  static void Describe(Engine::Type<PuzzleCharacterManager>& type) {
    type.Field("allCharacters", &PuzzleCharacterManager::allCharacters)
        .Field("LowOnMovesThreshold", &PuzzleCharacterManager::LowOnMovesThreshold)
        .Field("defaultCharacter", &PuzzleCharacterManager::defaultCharacter);
  }

  static inline Engine::Ref<PuzzleCharacterManager> instance;

  /// Tells the companions on screen of one moment: each runs its first reaction to it. The companions that are not
  /// the selected one (all of them while none is) skip `PlayPressed`, and hear `Selected` as `Deselected`.
  void EventHandler(EventNames eventName);
  /// The same through the one manager, if there is one.
  static void Raise(EventNames eventName);

  /// Opens the selection popup for the level, with a button for each companion, under `parent`; it is made on first
  /// use and kept for later openings. Runs over frames.
  void OpenCharacterSelectPopupAsync(Engine::Ref<Engine::Object> parent, int level,
                                     std::vector<Engine::Ref<Character>> characters);

  /// Selects `defaultCharacter` when no companion is selected, so that a player who never chose still meets one.
  void SelectDefaultCharacterIfNone();

  std::vector<Engine::Ref<Character>> allCharacters;
  /// The companions whose objects are enabled, in the order they were enabled.
  std::vector<Engine::Ref<Character>> activeCharacters;
  Engine::Ref<Character> selectedCharacter;
  Engine::Ref<Engine::Object> characterSelectPopup;
  /// The board of the level being played; the level scene sets it when it starts.
  Engine::Ref<Common::GameBoard> gameBoard;
  /// A move that leaves this many moves tells the companions `LowOnMoves`.
  int LowOnMovesThreshold = 0;
  Engine::Ref<Character> defaultCharacter;

protected:
  void OnCreate() override;
  void OnDestroy() override;

private:
  Engine::Routine OpenCharacterSelectPopup(Engine::Ref<Engine::Object> parent, int level,
                                           std::vector<Engine::Ref<Character>> characters);
};

} // namespace Tessellary::Game::PuzzleCharacter
