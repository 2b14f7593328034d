#include "shell/startup/register.h"

#include "shell/app_interface.h"
#include "shell/startup/persistence_startup_step.h"

void RegisterShellTypes() {
  Engine::Types::Register<AppInterface>();
  Engine::Types::Register<PersistenceStartupStep>();
}
