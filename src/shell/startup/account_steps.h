#pragma once

#include "shell/startup/immediate_startup_step.h"

/// Creates the account service, which loads the stored identity.
class UserIDInitStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<UserIDInitStep>& type) { type.Extends<ImmediateStartupStep>(); }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};

/// Gives the backend the device's name and starts the login, which goes on after the step.
class UserIDStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<UserIDStep>& type) { type.Extends<ImmediateStartupStep>(); }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};

/// Creates the analytics facade.
class DataLoggingSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<DataLoggingSetupStep>& type) { type.Extends<ImmediateStartupStep>(); }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};

/// Logs the start of a session at start-up and on each return, and its end when the game goes to the background.
class RecordSessionStep : public ImmediateStartupStep,
                          public Quillbrook::Util::IForegroundStep,
                          public Quillbrook::Util::IBackgroundStep {
public:
  static void Describe(Engine::Type<RecordSessionStep>& type) { type.Extends<ImmediateStartupStep>(); }
  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
  bool ResumeRequireMainThreadExecution() override { return true; }
  bool ResumeIsAsyncExecution() override { return false; }
  bool ResumeIsAsyncExecutionCompleted() override { return true; }
  void ResumeExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
  void BackgroundExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;
};
