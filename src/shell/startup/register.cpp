#include "shell/startup/register.h"

#include "shell/app_interface.h"
#include "shell/loading/fade_manager.h"
#include "shell/loading/loading_screen.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/startup/config_step.h"
#include "shell/startup/loading_screen_step.h"

void RegisterShellTypes() {
  Engine::Types::Register<AppInterface>();
  Engine::Types::Register<FadeManager>();
  Engine::Types::Register<LoadingScreen>();
  Engine::Types::Register<LoadingScreenManager>();
  Engine::Types::Register<ConfigStep>();
  Engine::Types::Register<LoadingScreenStep>();
}
