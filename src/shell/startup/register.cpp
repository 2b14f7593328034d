#include "shell/startup/register.h"

#include "platform/crash/lifecycle_tracker.h"
#include "services/crash/abrupt_termination.h"
#include "shell/app_interface.h"
#include "shell/startup/crash_reporter_step.h"

void RegisterShellTypes() {
  Engine::Types::Register<AppInterface>();
  Engine::Types::Register<Platform::Crash::LifecycleTracker>();
  Engine::Types::Register<Quillbrook::Reporting::AbruptTerminationObserver>();
  Engine::Types::Register<CrashReporterStep>();
}
