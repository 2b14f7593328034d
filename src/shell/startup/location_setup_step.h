#pragma once

#include "shell/startup/immediate_startup_step.h"

/// Enters the town's default location: stores the location manager below this step and starts loading its scene,
/// which arrives in a later frame.
class LocationSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<LocationSetupStep>& type) { type.Extends<ImmediateStartupStep>(); }

  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override { return _isAsyncExecutionCompleted; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  void StoryOnScreen() { _isAsyncExecutionCompleted = true; }
  void completeExecution() { _isAsyncExecutionCompleted = true; }

private:
  bool _isAsyncExecutionCompleted = true;
};
