/*
 * Keeps the shown copy in step with the manager's selection by comparing the two when enabled and
 * again on each frame, so selecting code need not notify the spawner.
 */
#include "match3/session/character_spawner.h"

#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "match3/session/character.h"
#include "match3/session/puzzle_character_manager.h"

namespace Tessellary::Game::PuzzleCharacter {

void CharacterSpawner::OnEnable() {
  if (PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get()) manager->SelectDefaultCharacterIfNone();
  RefreshIfStale();
}

void CharacterSpawner::OnFrame() {
  RefreshIfStale();
}

void CharacterSpawner::RefreshIfStale() {
  const PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get();
  if (!manager || !manager->selectedCharacter) return;
  // The copy and the selected companion are different objects, so their identifiers are compared,
  // not their references.
  if (!spawnedCharacter || spawnedCharacter->identifier != manager->selectedCharacter->identifier) Refresh();
}

void CharacterSpawner::Refresh() {
  if (spawnedCharacter) Engine::Destroy(&spawnedCharacter->GetObject());
  // Cleared before the early return below, so that without a selection no reference to the
  // destroyed copy remains.
  spawnedCharacter = nullptr;
  const PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get();
  if (!manager || !manager->selectedCharacter) return;
  spawnedCharacter = &Engine::Instantiate(*manager->selectedCharacter, &GetObject());
}

} // namespace Tessellary::Game::PuzzleCharacter
