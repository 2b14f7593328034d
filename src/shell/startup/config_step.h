#pragma once

#include "shell/game_config.h"
#include "shell/startup/immediate_startup_step.h"

/// Creates the service locator, chooses the development or the production configuration, and gives the backend SDK
/// the game's identity.
class ConfigStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<ConfigStep>& type) {
    type.Extends<ImmediateStartupStep>()
        .Field("UseDevelopmentConfig", &ConfigStep::UseDevelopmentConfig)
        .Field("ProductionGameConfig", &ConfigStep::ProductionGameConfig)
        .Field("DevelopmentGameConfig", &ConfigStep::DevelopmentGameConfig);
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  bool UseDevelopmentConfig = true;
  std::shared_ptr<const GameConfig> ProductionGameConfig;
  std::shared_ptr<const GameConfig> DevelopmentGameConfig;
};
