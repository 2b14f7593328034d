#pragma once

/// Takes the player from the town into a level and back.
class Match3Manager {
public:
  enum class LevelState { NotStarted = 0, InProgress = 1, Win = 2, Lose = 3, WinRewardsClaimed = 4 };
};
