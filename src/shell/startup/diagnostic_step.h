#pragma once

#include "shell/startup/immediate_startup_step.h"

/// Adds the diagnostic displays and the overlay of the step queues when the configuration enables test menus. It
/// runs after the crash reporter's step, so that what the diagnostics report reaches crash reports.
class DiagnosticStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<DiagnosticStep>& type) {
    type.Extends<ImmediateStartupStep>().Field("DiagnosticManagerTemplate", &DiagnosticStep::DiagnosticManagerTemplate);
  }

  /// The crash reporter's step. It is named rather than typed: the crash-report services come with their own step.
  std::optional<std::vector<Quillbrook::Util::StepType>> ExecutionStepTypeDependencies() const override;

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  Engine::Ref<Engine::Object> DiagnosticManagerTemplate;
};
