#pragma once

#include "framework/steps/execution_step.h"

/// Creates the save state and loads the player's progress; it completes when the load has. Once the avatar
/// creator is done it plays the onboarding story for a new player, else the script "Exit" that opens the town, and
/// marks onboarding finished when that story ends.
class LoadGameStateStartupStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<LoadGameStateStartupStep>& type) {
    type.Extends<ExecutionStep>().Field("SaveStateManagerTemplate",
                                        &LoadGameStateStartupStep::SaveStateManagerTemplate);
  }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override { return _isAsyncExecutionCompleted; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;

  Engine::Ref<Engine::Object> SaveStateManagerTemplate;

private:
  void OnLoadStateComplete();
  void OnAvatarCreationComplete();
  void OnStoryScriptEnded();

  bool _isAsyncExecutionCompleted = false;
};
