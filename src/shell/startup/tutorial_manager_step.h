#pragma once

#include "shell/startup/immediate_startup_step.h"

/// Creates the town tutorials' manager, with the tutorials and their overlay, from its template.
class TutorialManagerStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<TutorialManagerStep>& type) {
    type.Extends<ImmediateStartupStep>().Field("TutorialManagerTemplate",
                                               &TutorialManagerStep::TutorialManagerTemplate);
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) override;

  Engine::Ref<Engine::Object> TutorialManagerTemplate;
};
