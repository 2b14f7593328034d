/*
 * Starts crash reporting and keeps it supplied while the steps run. StartupExecution leaves early
 * when the key is empty, when another game uses the template's key, or when reporting turns out to
 * be disabled. Past those checks it subscribes static handlers to the queue and, while there is no
 * user id, to the account service. The queue handlers turn state changes into breadcrumbs, and the
 * account handler replaces the temporary id with the real one. The handlers reach the client
 * through a static of CrashReportLauncher and test it for null before use.
 */
#include "shell/startup/crash_reporter_step.h"

#include "engine/core/application.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "platform/crash/crash_client.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/accounts/user_id_service.h"
#include "services/analytics/data_logging_manager.h"
#include "services/crash/crash_report_launcher.h"
#include "shell/app_interface.h"
#include "shell/build_texts.h"
#include "shell/game_config.h"

using Quillbrook::Reporting::CrashReportLauncher;
using namespace Quillbrook::Util;

void CrashReporterStep::StartupExecution(ExecutionStepQueue& executionStepQueue, const Metadata&) {
  if (CrashReportAPIKey.empty()) {
    Engine::Log::Error("CrashReportAPIKey not specified for CrashReporterStep.");
    return;
  }
  if (Engine::Application::ProductName() != "Proofmeadow" && CrashReportAPIKey == TemplateCrashReportAPIKey) {
    Engine::Log::Error("This game still uses the template project's crash-report API key, so crash reporting is not "
                       "set up. Make a project of its own with the crash-report service, and change the key in the "
                       "launcher manifest too.");
    return;
  }
  // Set before InitializeCrashReport, so that the host is in place when reporting starts. Without
  // a service URL the launcher keeps the host it has.
  if (const auto host = Orvel::OrvelConfigs::ServiceURL(); host && !host->empty()) {
    CrashReportLauncher::ServiceHost = *host;
  }
  // The step also works without a service locator: the configuration and accounts are then null,
  // the user id is empty and the run is not reported as production.
  const AppInterface* app = AppInterface::TryInstance();
  const auto config = app ? app->Config : nullptr;
  const auto accounts = app ? app->UserIDService : nullptr;
  // Empty until the first login.
  const std::string userId = accounts ? accounts->UserID(false).value_or("") : std::string();
  CrashReportLauncher::InitializeCrashReport(CrashReportAPIKey, userId, config && config->IsProduction(),
                                             Quillbrook::Util::GitUtil::GitHash());
  if (!CrashReportLauncher::CrashReportEnabled()) return;
  // Until the login has made an account, reports go out under the temporary id, and
  // OnUserIDCreated puts the real one in its place.
  if (userId.empty() && accounts) {
    s_newUserHandler = accounts->UserIDCreatedForTemporaryID().Add(&CrashReporterStep::OnUserIDCreated);
    CrashReportLauncher::s_CrashReportClient->SetUser(accounts->TemporaryID());
  }
  // The handlers are static functions, so these subscriptions do not depend on this step staying
  // alive.
  executionStepQueue.StepStateChanged.Add(&CrashReporterStep::OnStepStateChanged);
  executionStepQueue.StepQueueStateChanged.Add(&CrashReporterStep::OnStepQueueStateChanged);
}

void CrashReporterStep::OnUserIDCreated(Quillbrook::Core::UserID::IUserIDService&) {
  const auto accounts = AppInterface::Instance().UserIDService;
  // Returning here keeps the subscription, so a later event can try again.
  if (!accounts || !accounts->IsValidSession()) return;
  // Removed before the new user is logged, so that a further event does not log the same user
  // twice.
  accounts->UserIDCreatedForTemporaryID().Remove(s_newUserHandler);
  if (const auto& analytics = AppInterface::Instance().DataLoggingManager) analytics->LogNewUser();
  if (const auto& client = CrashReportLauncher::s_CrashReportClient)
    client->SetUser(accounts->UserID(true).value_or(""));
}

void CrashReporterStep::OnStepStateChanged(ExecutionStepQueue&, const StepStateChangedEventArgs& change) {
  const auto& client = CrashReportLauncher::s_CrashReportClient;
  if (!client || !change.ExecutionStep) return;
  const ExecutionStep& step = *change.ExecutionStep;
  const auto& name = step.StepName;
  std::map<std::string, std::string> metadata = {{"step_name", name && !name->empty() ? *name : "none"},
                                                 {"step_type", Engine::ShortTypeName(typeid(step))},
                                                 {"state", Engine::EnumName(change.StepState)}};
  // Just the Finished state carries a duration. The cast drops fractions: 1.2346 seconds is
  // recorded as "1234".
  if (change.StepState == StepStateChangedEventArgs::State::Finished) {
    const auto duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(change.FinishTime - change.StartTime).count();
    metadata["duration_milliseconds"] = std::to_string(duration);
  }
  client->LeaveBreadcrumb("ExecutionStep", metadata, Platform::Crash::BreadcrumbType::Process);
}

void CrashReporterStep::OnStepQueueStateChanged(ExecutionStepQueue&, const StepQueueStateChangedEventArgs& change) {
  if (const auto& client = CrashReportLauncher::s_CrashReportClient) {
    client->LeaveBreadcrumb("StepQueue", {{"state", Engine::EnumName(change.State)}},
                            Platform::Crash::BreadcrumbType::Process);
  }
}
