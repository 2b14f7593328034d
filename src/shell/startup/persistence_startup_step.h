#pragma once

#include "shell/startup/immediate_startup_step.h"

/// Configures the game-state store from the game's configuration and the player's account ids, then creates the
/// store into `AppInterface.DataManager`. Runs on the main thread, after the account service has loaded its identity
/// and before the managers that use the store.
class PersistenceStartupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<PersistenceStartupStep>& type) { type.Extends<ImmediateStartupStep>(); }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;
};
