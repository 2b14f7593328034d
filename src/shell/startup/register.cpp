#include "shell/startup/register.h"

#include "shell/app_interface.h"
#include "shell/loading/fade_manager.h"
#include "shell/loading/loading_screen.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/startup/config_step.h"
#include "shell/startup/diagnostic_step.h"
#include "shell/startup/loading_screen_step.h"
#include "shell/startup/menu_steps.h"

void RegisterShellTypes() {
  Engine::Types::Register<AppInterface>();
  Engine::Types::Register<FadeManager>();
  Engine::Types::Register<LoadingScreen>();
  Engine::Types::Register<LoadingScreenManager>();
  Engine::Types::Register<ConfigStep>();
  Engine::Types::Register<LoadingScreenStep>();
  Engine::Types::Register<DiagnosticStep>();
  Engine::Types::Register<MenuSetupStep>();
  Engine::Types::Register<TermsOfServiceStep>();
  Engine::Types::Register<AppMenuManager>();
  Engine::Types::Register<AlertMenu>();
  Engine::Types::Register<MainMenu>();
  Engine::Types::Register<SettingsMenu>();
  Engine::Types::Register<LicenseMenu>();
  Engine::Types::Register<TermsOfServiceMenu>();
  Engine::Types::Register<SettingMenu>();
  Engine::Types::Register<GlobalMenuAndroidBack>();
  Engine::Types::Register<SettingsButton>();
}
