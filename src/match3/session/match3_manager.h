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

  /// Raised once the level scene has loaded and the town is switched off, and once it has unloaded and the town is
  /// back.
  static inline Engine::Event<> OnMatch3Start;
  static inline Engine::Event<> OnMatch3End;
};
