#include "shell/startup/register.h"

#include "platform/chat/chat_client.h"
#include "platform/crash/lifecycle_tracker.h"
#include "services/attribution/attribution_managers.h"
#include "services/chat/chat_service.h"
#include "services/content/dlc_initializer_example.h"
#include "services/content/load_dlc_scene.h"
#include "services/crash/abrupt_termination.h"
#include "shell/app_interface.h"
#include "shell/startup/attribution_steps.h"
#include "shell/startup/crash_reporter_step.h"
#include "shell/startup/dlc_setup_step.h"

void RegisterShellTypes() {
  Engine::Types::Register<AppInterface>();
  Engine::Types::Register<Platform::Crash::LifecycleTracker>();
  Engine::Types::Register<Quillbrook::Reporting::AbruptTerminationObserver>();
  Engine::Types::Register<CrashReporterStep>();
  Engine::Types::Register<DLCSetupStep>();
  Engine::Types::Register<LoadDLCScene>();
  Engine::Types::Register<Quillbrook::DLC::Example::DLCInitializerExample>();
  Engine::Types::Register<Platform::Chat::Dispatcher>();
  Engine::Types::Register<Quillbrook::Core::Chat::ChatService>();
  Engine::Types::Register<ATTManager>();
  Engine::Types::Register<SKAdNetworkManager>();
  Engine::Types::Register<ATTSetupStep>();
  Engine::Types::Register<SKAdNetworkSetupStep>();
}
