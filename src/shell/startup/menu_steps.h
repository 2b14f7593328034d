#pragma once

#include "shell/startup/immediate_startup_step.h"

class AppMenuManager;

/// Installs the two menu stacks with their bottom menus.
class MenuSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<MenuSetupStep>& type) {
    type.Extends<ImmediateStartupStep>().Field("AppMenuManagerTemplate", &MenuSetupStep::AppMenuManagerTemplate);
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  Engine::Ref<Engine::Object> AppMenuManagerTemplate;
};

/// Shows the terms of service until the player accepts them; the start-up run waits for that.
class TermsOfServiceStep : public Quillbrook::Util::ExecutionStep, public Quillbrook::Util::IStartupStep {
public:
  static void Describe(Engine::Type<TermsOfServiceStep>& type) { type.Extends<ExecutionStep>(); }

  bool StartupRequireMainThreadExecution() override { return true; }
  bool StartupIsAsyncExecution() override { return true; }
  bool StartupIsAsyncExecutionCompleted() override;
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};
