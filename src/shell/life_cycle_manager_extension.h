#pragma once

#include "engine/async/task.h"

namespace Quillbrook::Util {

class LifeCycleManager;

/// The orderly way out of the game from the debug tools: the game-state store is closed before the application quits.
class LifeCycleManagerExtension {
public:
  /// Disposes the game-state store, when there is one, and forgets it.
  static Engine::Task<void> CleanupBeforeQuit(LifeCycleManager* lifeCycleManager);
  /// Cleans up for the life-cycle manager of the game, then quits; when the cleanup fails, the failure is logged and
  /// the game goes on.
  static Engine::Task<void> QuitApplication(LifeCycleManager* lifeCycleManager);
};

} // namespace Quillbrook::Util
