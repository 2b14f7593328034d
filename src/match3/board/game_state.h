#pragma once

#include "match3/board/level_types.h"

#include <set>
#include <string>

namespace Tessellary::Game::Common {

/// The progress of the level being played: what has been collected towards its goals. One per board, reset for each
/// level; the counts only grow while it is played.
class GameState {
public:
  /// Every count back to 0, with an entry for every value of each enumeration.
  void Reset();

  void AddCandy(CandyColor color);
  void UpdateCollectedObstacles(ObstacleType type);
  void AddSpecialBlock(SpecialBlockType type);
  void AddCollectable(CollectableType type);
  void AddCookie() { ++collectedCookies; }
  void AddCherryApple() { ++collectedCherryApples; }

  int score = 0;
  EnumMap<CandyColor, int> collectedCandies;
  EnumMap<ObstacleType, int> collectedObstacles;
  EnumMap<SpecialBlockType, int> collectedSpecialBlocks;
  EnumMap<CollectableType, int> collectedCollectables;
  int collectedCookies = 0;
  int collectedCherryApples = 0;
  bool destroyedAllChocolates = false;
  std::set<std::string> completedTutorials;
};

} // namespace Tessellary::Game::Common
