#pragma once

#include "shell/startup/immediate_startup_step.h"

/// Creates the loading screen's manager and shows the screen.
class LoadingScreenStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<LoadingScreenStep>& type) { type.Extends<ImmediateStartupStep>(); }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};
