/*
 * Instantiates the tutorial template under the service locator's object, renames the copy and
 * keeps its manager component in AppInterface, where other code can reach it.
 */
#include "shell/startup/tutorial_manager_step.h"

#include "engine/scene/loader.h"
#include "meta/tutorial/tutorial_manager.h"
#include "shell/app_interface.h"

void TutorialManagerStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  AppInterface& app = AppInterface::Instance();
  const Engine::Ref<Engine::Object> made = Engine::Instantiate(*TutorialManagerTemplate, &app.GetObject());
  made->SetName("QB_TutorialManager");
  app.TutorialManager = made->GetComponent<QB_TutorialManager>();
}
