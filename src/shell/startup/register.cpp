#include "shell/startup/register.h"

#include "services/accounts/account_menus.h"
#include "shell/app_interface.h"
#include "shell/camera/bounding_area.h"
#include "shell/camera/camera_control.h"
#include "shell/camera/camera_shake.h"
#include "shell/camera/input_manager.h"
#include "shell/loading/fade_manager.h"
#include "shell/loading/loading_screen.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/params/param_manager.h"
#include "shell/save/save_state_manager.h"
#include "shell/startup/account_steps.h"
#include "shell/startup/config_step.h"
#include "shell/startup/loading_screen_step.h"
#include "shell/startup/menu_steps.h"
#include "shell/startup/service_steps.h"

void RegisterShellTypes() {
  Engine::Types::Register<AppInterface>();
  Engine::Types::Register<InputManager>();
  Engine::Types::Register<CameraControl>();
  Engine::Types::Register<CameraShake>();
  Engine::Types::Register<BoundingArea>();
  Engine::Types::Register<BoundingAreaNode>();
  Engine::Types::Register<HelperConstrainToPoly>();
  Engine::Types::Register<FadeManager>();
  Engine::Types::Register<LoadingScreen>();
  Engine::Types::Register<LoadingScreenManager>();
  Engine::Types::Register<ConfigStep>();
  Engine::Types::Register<LoadingScreenStep>();
  Engine::Types::Register<MenuSetupStep>();
  Engine::Types::Register<TermsOfServiceStep>();
  Engine::Types::Register<ParameterStep>();
  Engine::Types::Register<LocalizationStep>();
  Engine::Types::Register<FinalizeLoadingScreenStep>();
  Engine::Types::Register<MainSceneStep>();
  Engine::Types::Register<AppMenuManager>();
  Engine::Types::Register<SaveStateManager>();
  Engine::Types::Register<ParamManager>();
  Engine::Types::Register<AlertMenu>();
  Engine::Types::Register<MainMenu>();
  Engine::Types::Register<SettingsMenu>();
  Engine::Types::Register<LicenseMenu>();
  Engine::Types::Register<TermsOfServiceMenu>();
  Engine::Types::Register<SettingMenu>();
  Engine::Types::Register<GlobalMenuAndroidBack>();
  Engine::Types::Register<SettingsButton>();
  Engine::Types::Register<UserLoginMenu>();
  Engine::Types::Register<UserAccountMenu>();
  Engine::Types::Register<ImmediateStartupStep>();
  Engine::Types::Register<UserIDInitStep>();
  Engine::Types::Register<UserIDStep>();
  Engine::Types::Register<DataLoggingSetupStep>();
  Engine::Types::Register<RecordSessionStep>();
}
