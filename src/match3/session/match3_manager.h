#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"
#include "framework/steps/singleton.h"

/// Takes the player from the town into a level and back. Made once at start-up by the game manager and kept for the
/// whole run.
class Match3Manager : public Quillbrook::Util::Singleton<Match3Manager> {
public:
  enum class LevelState { NotStarted = 0, InProgress = 1, Win = 2, Lose = 3, WinRewardsClaimed = 4 };

  static void Describe(Engine::Type<Match3Manager>&) {}

  static constexpr const char* Match3SceneName = "GameScene";

  /// The last level played, or the one after it once its rewards were claimed.
  int GetNextLevelToPlay() const;
  /// Whether the level's file "Levels/<n>" is in the content.
  static bool DoesLevelJSONExist(int levelNo);
  /// A life left, and a file for the next level.
  bool CouldStartMatch3() const;

  /// Enters the next level; false when it cannot start.
  bool TransitToMatch3();
  /// Leaves the level for the town; false when it is leaving already.
  bool TransitToSupergame();

  /// Raised once the level scene has loaded and the town is switched off.
  static inline Engine::Event<> OnMatch3Start;
  /// Raised once the level scene is gone and the town is back.
  static inline Engine::Event<> OnMatch3End;
};
