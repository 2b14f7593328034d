/*
 * Startup steps that create the account, configuration and logging services on the shared
 * AppInterface and record sessions. Their order matters: UserIDInitStep creates the service that
 * UserIDStep starts and DataLoggingSetupStep passes on, and RecordSessionStep uses the logging
 * manager made by the latter.
 */
#include "shell/startup/account_steps.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "services/accounts/account_menus.h"
#include "services/accounts/async_config_service.h"
#include "services/analytics/data_logging_manager.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/menus/app_menus.h"

using Quillbrook::Util::ExecutionStepQueue;
using Quillbrook::Util::Metadata;

void UserIDInitStep::StartupExecution(ExecutionStepQueue&, const Metadata&) {
  AppInterface::Instance().UserIDService =
      std::make_shared<Quillbrook::Core::UserID::UserIDService>(std::make_shared<UserIDServiceHandler>());
}

void UserIDStep::StartupExecution(ExecutionStepQueue&, const Metadata&) {
  AppInterface& app = AppInterface::Instance();
  app.AsyncConfigService = std::make_shared<Quillbrook::Core::AsyncConfig::AsyncConfigService>();
  // Without a configuration this passes false, so cross-device identifiers stay off.
  app.UserIDService->StartInitializationAsync(app.Config && app.Config->UseCrossDeviceIdentifiers());
}

void DataLoggingSetupStep::StartupExecution(ExecutionStepQueue&, const Metadata&) {
  AppInterface& app = AppInterface::Instance();
  // Only logs, and startup goes on. The template's own product is exempt from the check.
  if (Engine::Application::ProductName() != "Proofmeadow" && app.Config && app.Config->OrvelAppId == "proofmeadow") {
    Engine::Log::Error("This game still uses the template project's backend app id \"proofmeadow\": make a backend "
                       "app of its own, as the template's instructions say, and set its id in every configuration.");
  }
  // The localization manager is looked up on each call, so it may be set later, and the result is
  // null once the app interface is gone.
  app.DataLoggingManager = std::make_shared<DataLoggingManager>(
      *app.UserIDService,
      [] { return AppInterface::DoesInstanceExist() ? AppInterface::Instance().LocalizationManager.get() : nullptr; },
      TermsOfServiceMenu::HasAcceptedTermsOfService(), TermsOfServiceMenu::TermsOfServiceAccepted);
}

void RecordSessionStep::StartupExecution(ExecutionStepQueue&, const Metadata&) {
  AppInterface::Instance().DataLoggingManager->LogSessionStart();
}

// Coming back from the background starts a session again, matching the end logged in
// BackgroundExecution.
void RecordSessionStep::ResumeExecution(ExecutionStepQueue&, const Metadata&) {
  AppInterface::Instance().DataLoggingManager->LogSessionStart();
}

void RecordSessionStep::BackgroundExecution(ExecutionStepQueue&, const Metadata&) {
  AppInterface::Instance().DataLoggingManager->LogSessionEnd();
}
