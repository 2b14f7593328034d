/*
 * Puts up the menus during start-up. The first step needs both scene roots, builds the menu
 * manager from its template and stores it in AppInterface. The second step reads that member to
 * show the terms, so the menu step has to run before it.
 */
#include "shell/startup/menu_steps.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"

void MenuSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  Engine::Object* globalRoot = Engine::FindObject("GlobalMenuRoot");
  Engine::Object* gameRoot = Engine::FindObject("GameMenuRoot");
  if (!globalRoot) Engine::Log::Error("Unable to find gameObject {0}", std::string("GlobalMenuRoot"));
  if (!gameRoot) Engine::Log::Error("Unable to find gameObject {0}", std::string("GameMenuRoot"));
  // Both roots are looked up and reported before this test, so one run names each missing object.
  // Without either, no manager is created.
  if (!globalRoot || !gameRoot) return;
  AppInterface& app = AppInterface::Instance();
  const Engine::Ref<Engine::Object> made = Engine::Instantiate(*AppMenuManagerTemplate, &app.GetObject());
  made->SetName("AppMenuManager");
  app.AppMenuManager = made->GetComponent<AppMenuManager>();
  app.AppMenuManager->Initialize(*globalRoot, *gameRoot);
  app.AppMenuManager->ShowMainMenu();
  app.AppMenuManager->ShowGlobalMenuAndroidBack();
}

bool TermsOfServiceStep::StartupIsAsyncExecutionCompleted() {
  return TermsOfServiceMenu::HasAcceptedTermsOfService();
}

void TermsOfServiceStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  if (!TermsOfServiceMenu::HasAcceptedTermsOfService())
    AppInterface::Instance().AppMenuManager->ShowTermsOfServiceMenu();
}
