#include "shell/startup/register.h"

#include "shell/app_interface.h"

void RegisterShellTypes() {
  Engine::Types::Register<AppInterface>();
}
