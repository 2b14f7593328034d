/*
 * Makes the shell's components, menus and start-up steps known to the engine, one Register call
 * per type. The list is a catalogue: the position of a step says nothing about when it runs. The
 * static Describe of a step such as MainSceneStep names its base class and the fields, a scene
 * name or a template for instance, that are set by name. The headers are included because Describe
 * can be reached only through the complete class.
 */
#include "shell/startup/register.h"

#include "platform/chat/chat_client.h"
#include "platform/crash/lifecycle_tracker.h"
#include "services/accounts/account_menus.h"
#include "services/attribution/attribution_managers.h"
#include "services/chat/chat_service.h"
#include "services/content/dlc_initializer_example.h"
#include "services/content/load_dlc_scene.h"
#include "services/crash/abrupt_termination.h"
#include "shell/app_interface.h"
#include "shell/camera/bounding_area.h"
#include "shell/camera/camera_control.h"
#include "shell/camera/camera_shake.h"
#include "shell/camera/input_manager.h"
#include "shell/game_manager.h"
#include "shell/hud/after_menu_hide.h"
#include "shell/hud/bottom_hud.h"
#include "shell/hud/hud_buttons.h"
#include "shell/hud/top_hud.h"
#include "shell/hud/ui_back_and_forth.h"
#include "shell/hud/ui_currency_display.h"
#include "shell/loading/drawline.h"
#include "shell/loading/fade_manager.h"
#include "shell/loading/loading_screen.h"
#include "shell/loading/loading_screen_manager.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/params/param_manager.h"
#include "shell/save/save_state_manager.h"
#include "shell/startup/account_steps.h"
#include "shell/startup/attribution_steps.h"
#include "shell/startup/config_step.h"
#include "shell/startup/crash_reporter_step.h"
#include "shell/startup/diagnostic_step.h"
#include "shell/startup/dlc_setup_step.h"
#include "shell/startup/game_steps.h"
#include "shell/startup/load_game_state_startup_step.h"
#include "shell/startup/loading_screen_step.h"
#include "shell/startup/location_setup_step.h"
#include "shell/startup/managers_setup_step.h"
#include "shell/startup/menu_steps.h"
#include "shell/startup/notifications_setup_step.h"
#include "shell/startup/persistence_startup_step.h"
#include "shell/startup/service_steps.h"
#include "shell/startup/tutorial_manager_step.h"

void RegisterShellTypes() {
  // The menu and tutorial managers, and the game managers built from templates, are placed under
  // this component's object.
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
  Engine::Types::Register<Drawline>();
  Engine::Types::Register<ConfigStep>();
  Engine::Types::Register<PersistenceStartupStep>();
  Engine::Types::Register<GameManager>();
  Engine::Types::Register<GameManagerSetupStep>();
  // Only the step is listed; NotificationsManager, the component it takes from its template, has
  // no line here.
  Engine::Types::Register<NotificationsSetupStep>();
  Engine::Types::Register<Match3SceneStep>();
  Engine::Types::Register<LocationSetupStep>();
  Engine::Types::Register<LoadingScreenStep>();
  Engine::Types::Register<DiagnosticStep>();
  Engine::Types::Register<MenuSetupStep>();
  Engine::Types::Register<TermsOfServiceStep>();
  Engine::Types::Register<ParameterStep>();
  Engine::Types::Register<LocalizationStep>();
  // This step hides the loading screen at the end of start-up, yet it stands before MainSceneStep,
  // which loads the scene to be shown. Reordering these lines is therefore no way to reorder the
  // start-up.
  Engine::Types::Register<FinalizeLoadingScreenStep>();
  Engine::Types::Register<MainSceneStep>();
  // MenuSetupStep asks its instantiated template for this component by type.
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
  // The base comes after classes that extend it, such as PersistenceStartupStep and MenuSetupStep,
  // so bases are not kept ahead of their subclasses here. TermsOfServiceStep, ParameterStep,
  // LocalizationStep and MainSceneStep extend ExecutionStep directly instead.
  Engine::Types::Register<ImmediateStartupStep>();
  Engine::Types::Register<UserIDInitStep>();
  Engine::Types::Register<UserIDStep>();
  Engine::Types::Register<DataLoggingSetupStep>();
  Engine::Types::Register<RecordSessionStep>();
  // Types from a namespace are written with their full names, as this file has no using
  // declarations.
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
  // Of the components this step takes from templates, InputManager and ParamManager are in this
  // list, while AvatarManager, PlayerTaskManager, StoryPlayer and TimeServiceManager are not.
  Engine::Types::Register<ManagersSetupStep>();
  Engine::Types::Register<LoadGameStateStartupStep>();
  Engine::Types::Register<TopHud>();
  Engine::Types::Register<BottomHud>();
  Engine::Types::Register<UICurrencyDisplay>();
  Engine::Types::Register<PlayMatch3Button>();
  Engine::Types::Register<BackToMainSceneButton>();
  Engine::Types::Register<UIBackAndForth>();
  // AfterMenuHide goes into StateBehaviours, a registry apart from Types, which takes the other
  // classes of this list.
  Engine::StateBehaviours::Register<AfterMenuHide>();
  Engine::Types::Register<SKAdNetworkSetupStep>();
  Engine::Types::Register<TutorialManagerStep>();
}
