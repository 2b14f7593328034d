#pragma once

#include "engine/scene/type.h"

namespace Tessellary::Game::PuzzleCharacter {

class Character;

/// Shows a copy of the selected companion under its object, and a new copy whenever another is selected. A level's
/// spawner selects the default companion when none is selected yet, and shows it from the moment the level loads, so
/// that it hears the level's set-up.
class CharacterSpawner : public Engine::Component {
public:
  static void Describe(Engine::Type<CharacterSpawner>&) {}

  /// Replaces the copy with one of the selected companion, or with none.
  void Refresh();

  Engine::Ref<Character> spawnedCharacter;

protected:
  void OnEnable() override;
  void OnFrame() override;

private:
  void RefreshIfStale();
};

} // namespace Tessellary::Game::PuzzleCharacter
