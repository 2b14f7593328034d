#include "shell/life_cycle_manager_extension.h"

#include "engine/core/application.h"
#include "framework/steps/life_cycle_manager.h"
#include "shell/app_interface.h"
#include "store/facade/data_manager.h"

namespace Quillbrook::Util {

Engine::Task<void> LifeCycleManagerExtension::CleanupBeforeQuit(LifeCycleManager*) {
  auto& services = AppInterface::Instance();
  if (services.DataManager) services.DataManager->Dispose();
  services.DataManager = nullptr;
  co_return;
}

Engine::Task<void> LifeCycleManagerExtension::QuitApplication(LifeCycleManager*) {
  // The manager of the game, which need not be the one that was asked.
  co_await CleanupBeforeQuit(&LifeCycleManager::Instance());
  Engine::Application::Quit();
}

} // namespace Quillbrook::Util
