#include "shell/startup/managers_setup_step.h"

#include "characters/avatars/avatar_manager.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "meta/store/inventory_manager.h"
#include "meta/store/player_profile_manager.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/time_service_manager.h"
#include "shell/app_interface.h"
#include "shell/camera/input_manager.h"
#include "shell/game_config.h"
#include "shell/params/param_manager.h"
#include "story/story_player.h"

#include <algorithm>

namespace {

/// Instantiates a manager's template under the service locator's object, named after the manager's class. A
/// missing template or one without the manager is reported, and the start-up goes on without it.
template <class T>
T* CreateManager(const Engine::Ref<Engine::Object>& source, const std::string& name) {
  if (!source) {
    Engine::Log::Error("ManagersSetupStep has no template for the {0}; the game goes on without it.", name);
    return nullptr;
  }
  try {
    const Engine::Ref<Engine::Object> made = Engine::Instantiate(*source, &AppInterface::Instance().GetObject());
    made->SetName(name);
    if (T* manager = made->GetComponent<T>()) return manager;
    Engine::Log::Error("The template for the {0} has no {0} component.", name);
  } catch (const std::exception& error) {
    Engine::Log::Error("The {0} cannot be created: {1}", name, std::string(error.what()));
  }
  return nullptr;
}

} // namespace

void ManagersSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  StartRoutine(SetUp());
}

Engine::Routine ManagersSetupStep::SetUp() {
  AppInterface& app = AppInterface::Instance();
  if (app.DataManager) {
    app.InventoryManager = std::make_shared<::InventoryManager>(app.DataManager);
    // It reads the stored profile at once: one that does not fit leaves this manager out, not the managers after it.
    try {
      app.PlayerProfileManager = std::make_shared<::PlayerProfileManager>(app.DataManager);
    } catch (const std::exception& error) {
      Engine::Log::Error("The PlayerProfileManager cannot be created: {0}", std::string(error.what()));
    }
  } else {
    // The store failed to start; the rest of the game does not need it to come up.
    Engine::Log::Error("There is no game-state store, so the inventory and profile managers are left out.");
  }
  try {
    SetupAttribution();
  } catch (const std::exception& error) {
    Engine::Log::Error("Ad attribution cannot start: {0}", std::string(error.what()));
  }

  app.avatarManager = CreateManager<AvatarManager>(AvatarManagerTemplate, "AvatarManager");
  app.ParamManager = CreateManager<::ParamManager>(ParamManagerTemplate, "ParamManager");
  app.InputManager = CreateManager<::InputManager>(InputManagerTemplate, "InputManager");
  app.PlayerTaskManager = CreateManager<::PlayerTaskManager>(PlayerTaskManagerTemplate, "PlayerTaskManager");

  if (::StoryPlayer* story = CreateManager<::StoryPlayer>(StoryPlayerTemplate, "StoryPlayer")) {
    app.StoryPlayer = story;
    std::exception_ptr failure;
    try {
      co_await story->InitStoryScript();
    } catch (...) {
      failure = std::current_exception();
    }
    // A story engine that cannot start must not hold the whole start-up: the stories then fail as they play.
    if (failure) {
      Engine::Log::Error("The story engine did not start:");
      Engine::Log::Exception(failure);
    }
  }

  if (::TimeServiceManager* time =
          CreateManager<::TimeServiceManager>(TimeServiceManagerTemplate, "TimeServiceManager")) {
    app.TimeServiceManager = time;
    co_await time->CalculateServerOffset();
  }
  _isAsyncExecutionCompleted = true;
}

void ManagersSetupStep::SetupAttribution() {
  const std::shared_ptr<const GameConfig>& config = AppInterface::Instance().Config;
  Platform::Attribution::Configuration attribution;
  attribution.appToken = Attribution.appToken;
  attribution.environment = config && config->IsProduction() ? Platform::Attribution::Environment::Production
                                                             : Platform::Attribution::Environment::Sandbox;
  attribution.allowSuppressLogLevel = Attribution.logLevel == Platform::Attribution::LogLevel::Verbose;
  attribution.logLevel = Attribution.logLevel;
  attribution.sendInBackground = Attribution.sendInBackground;
  attribution.eventBufferingEnabled = Attribution.eventBuffering;
  attribution.launchDeferredDeeplink = Attribution.launchDeferredDeeplink;
  attribution.logDelegate = [](const std::string& line) { Engine::Log::Info(line); };
  attribution.secretId = Attribution.secretId;
  std::copy_n(Attribution.secretInfo.begin(), std::min<size_t>(Attribution.secretInfo.size(), 4),
              attribution.secretInfo.begin());
  Platform::Attribution::Start(attribution);
}
