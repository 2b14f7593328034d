#include "match3/board/game_state.h"

#include "engine/core/errors.h"

namespace Tessellary::Game::Common {

namespace {

template <class K>
void Zero(EnumMap<K, int>& map) {
  map.Clear();
  for (const K value : Engine::EnumValues<K>())
    map[value] = 0;
}

/// The count of a value that `Reset` has entered; a state that was never reset is a fault of the caller.
template <class K>
int& Count(EnumMap<K, int>& map, K key) {
  int* count = map.Find(key);
  if (!count)
    throw Engine::InvalidOperation("The level progress counts " + Engine::EnumName(key) + " before it was reset.");
  return *count;
}

} // namespace

void GameState::Reset() {
  score = 0;
  Zero(collectedCandies);
  Zero(collectedObstacles);
  Zero(collectedSpecialBlocks);
  Zero(collectedCollectables);
  collectedCookies = 0;
  collectedCherryApples = 0;
  completedTutorials = {};
  destroyedAllChocolates = false;
}

void GameState::AddCandy(CandyColor color) {
  ++Count(collectedCandies, color);
}

void GameState::UpdateCollectedObstacles(ObstacleType type) {
  ++Count(collectedObstacles, type);
}

void GameState::AddSpecialBlock(SpecialBlockType type) {
  ++Count(collectedSpecialBlocks, type);
}

void GameState::AddCollectable(CollectableType type) {
  ++Count(collectedCollectables, type);
}

} // namespace Tessellary::Game::Common
