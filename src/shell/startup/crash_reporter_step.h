#pragma once

#include "engine/core/event.h"
#include "framework/steps/execution_step_queue.h"
#include "shell/startup/immediate_startup_step.h"

#include <string>

namespace Quillbrook::Core::UserID {
class IUserIDService;
} // namespace Quillbrook::Core::UserID

/// Starts crash reporting with the game's key and identity, and leaves breadcrumbs of the start-up run's steps.
class CrashReporterStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<CrashReporterStep>& type) {
    type.Extends<ImmediateStartupStep>()
        .Field("CrashReportAPIKey", &CrashReporterStep::CrashReportAPIKey)
        .Field("TemplateCrashReportAPIKey", &CrashReporterStep::TemplateCrashReportAPIKey);
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;

  std::string CrashReportAPIKey;
  /// The key of the template project that this game was made from; a game that still uses it has no reporting.
  std::string TemplateCrashReportAPIKey = "5f2a9c0e7b1d4e8f9a3c6b0d2e4f7a91";

  /// Once the first login has made the account, logs the new user and reports under the account's id.
  static void OnUserIDCreated(Quillbrook::Core::UserID::IUserIDService& service);
  static void OnStepStateChanged(Quillbrook::Util::ExecutionStepQueue& queue,
                                 const Quillbrook::Util::StepStateChangedEventArgs& change);
  static void OnStepQueueStateChanged(Quillbrook::Util::ExecutionStepQueue& queue,
                                      const Quillbrook::Util::StepQueueStateChangedEventArgs& change);

private:
  static inline Engine::HandlerId s_newUserHandler{};
};
