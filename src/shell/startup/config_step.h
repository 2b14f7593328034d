#pragma once

#include "framework/steps/execution_step.h"
#include "shell/game_config.h"

/// Creates the service locator, chooses the development or the production configuration, and gives the backend SDK
/// the game's identity.
class ConfigStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<ConfigStep>& type) {
    type.Extends<ExecutionStep>()
        .Field("UseDevelopmentConfig", &ConfigStep::UseDevelopmentConfig)
        .Field("ProductionGameConfig", &ConfigStep::ProductionGameConfig)
        .Field("DevelopmentGameConfig", &ConfigStep::DevelopmentGameConfig);
  }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return false; }
  bool StartupIsAsyncExecutionCompleted() override { return true; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  bool UseDevelopmentConfig = true;
  std::shared_ptr<const GameConfig> ProductionGameConfig;
  std::shared_ptr<const GameConfig> DevelopmentGameConfig;
};
