/*
 * Puts up the debugging displays when the configuration enables test menus, and otherwise leaves
 * before creating anything.
 */
#include "shell/startup/diagnostic_step.h"

#include "debug/overlays/diagnostic_displays.h"
#include "debug/overlays/execution_debug_gui.h"
#include "engine/scene/loader.h"
#include "framework/steps/life_cycle_manager.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/startup/crash_reporter_step.h"

std::optional<std::vector<Quillbrook::Util::StepType>> DiagnosticStep::ExecutionStepTypeDependencies() const {
  return std::vector{Quillbrook::Util::StepType::Of<CrashReporterStep>()};
}

void DiagnosticStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  AppInterface& app = AppInterface::Instance();
  // A missing configuration counts as test menus disabled.
  if (!app.Config || !app.Config->AreTestMenusEnabled()) return;
  const Engine::Ref<Engine::Object> made = Engine::Instantiate(*DiagnosticManagerTemplate, &app.GetObject());
  made->SetName("DiagnosticManager");
  app.DiagnosticManager = made->GetComponent<DiagnosticManager>();
  // The overlay goes on this step's own object, while the diagnostic manager sits under the
  // service locator's. It is given all three queues, so it also covers trips to the background and
  // back, not just start-up.
  auto& overlay = GetObject().AddComponent<ExecutionDebugGUI>();
  Quillbrook::Util::LifeCycleManager& lifeCycle = Quillbrook::Util::LifeCycleManager::Instance();
  overlay.Observe(lifeCycle.StartupStepQueue);
  overlay.Observe(lifeCycle.BackgroundStepQueue);
  overlay.Observe(lifeCycle.ForegroundStepQueue);
}
