/*
 * Both steps instantiate a template from the scene under the service locator's object and give the
 * copy a fixed name.
 */
#include "shell/startup/game_steps.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "shell/app_interface.h"
#include "shell/game_manager.h"

void GameManagerSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  Engine::Log::Warning("TODO: Setup Attribution Here");
  AppInterface& app = AppInterface::Instance();
  const Engine::Ref<Engine::Object> made = Engine::Instantiate(*GameManagerTemplate, &app.GetObject());
  made->SetName("GameManager");
  app.GameManager = made->GetComponent<GameManager>();
  // GameManagerSetupStep declares itself asynchronous, so it counts as done only once this is set.
  // That happens last, after the locator has its GameManager.
  _isAsyncExecutionCompleted = true;
}

void Match3SceneStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  const Engine::Ref<Engine::Object> made =
      Engine::Instantiate(*Match3ManagersTemplate, &AppInterface::Instance().GetObject());
  made->SetName("Match3Managers");
  _executionCompleted = true;
}
