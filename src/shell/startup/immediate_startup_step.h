#pragma once

#include "framework/steps/execution_step.h"

/// A start-up step that does its work at once on the main thread.
class ImmediateStartupStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<ImmediateStartupStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return false; }
  bool StartupIsAsyncExecutionCompleted() override { return true; }
};
