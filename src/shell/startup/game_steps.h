#pragma once

#include "shell/startup/immediate_startup_step.h"

/// Creates the game manager, and with it the player and the bridge into levels.
class GameManagerSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<GameManagerSetupStep>& type) {
    type.Extends<ImmediateStartupStep>().Field("GameManagerTemplate", &GameManagerSetupStep::GameManagerTemplate);
  }

  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override { return _isAsyncExecutionCompleted; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  Engine::Ref<Engine::Object> GameManagerTemplate;

private:
  bool _isAsyncExecutionCompleted = false;
};

/// Creates the level engine's managers, which live for the whole run.
class Match3SceneStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<Match3SceneStep>& type) {
    type.Extends<ImmediateStartupStep>().Field("Match3ManagersTemplate", &Match3SceneStep::Match3ManagersTemplate);
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  Engine::Ref<Engine::Object> Match3ManagersTemplate;

private:
  bool _executionCompleted = false;
};
