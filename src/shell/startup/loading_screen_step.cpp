/*
 * Hangs a new object with a LoadingScreenManager under the service locator's object, stores the
 * manager in the locator and shows the screen at once.
 */
#include "shell/startup/loading_screen_step.h"

#include "shell/app_interface.h"
#include "shell/loading/loading_screen_manager.h"

void LoadingScreenStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  AppInterface& app = AppInterface::Instance();
  const Engine::Ref<Engine::Object> object = Engine::CreateObject("LoadingScreenManager", &app.GetObject());
  app.LoadingScreenManager = &object->AddComponent<LoadingScreenManager>();
  app.LoadingScreenManager->ShowLoadingScreen();
}
