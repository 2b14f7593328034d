#pragma once

#include "framework/steps/execution_step.h"

/// Configures the game-state store from the game's configuration and the player's account ids, then creates the
/// store into `AppInterface.DataManager`. Runs on the main thread, after the account service has loaded its identity
/// and before the managers that use the store.
class PersistenceStartupStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<PersistenceStartupStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return false; }
  bool StartupIsAsyncExecutionCompleted() override { return true; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;
};
