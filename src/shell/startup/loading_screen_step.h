#pragma once

#include "framework/steps/execution_step.h"

/// Creates the loading screen's manager and shows the screen.
class LoadingScreenStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<LoadingScreenStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return false; }
  bool StartupIsAsyncExecutionCompleted() override { return true; }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};
