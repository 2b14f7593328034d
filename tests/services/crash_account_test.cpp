/*
 * Checks that crash reports carry the right player id before login, after login and for a
 * returning player. The fixture places an account service and a data logging manager in the global
 * application interface, and the tests run the crash reporter's startup step against them. The
 * step reads the current id, and a later login must reach the crash client without running the
 * step again. The account service has to exist before the logging manager and outlive it.
 */
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "framework/steps/execution_step_queue.h"
#include "platform/crash/crash_client.h"
#include "services/accounts/user_id_service.h"
#include "services/analytics/data_logging_manager.h"
#include "services/crash/crash_report_launcher.h"
#include "services_fixture.h"
#include "shell/app_interface.h"
#include "shell/startup/crash_reporter_step.h"

namespace {

using Quillbrook::Reporting::CrashReportLauncher;
using namespace Quillbrook::Core::UserID;

// Ignores session failures, as the service requires a handler. A failed login shows up in the
// test's own check for a valid session.
class AccountHandlerForCrashes : public IUserIDServiceHandler {
public:
  void FailedToSetupValidSession(UserIDService&, ValidSessionError) override {}
};

/// Crash reports name the player by the account's temporary id until the first login, then by its own id; that
/// login also logs the new user once.
class CrashReportsFollowTheAccount : public Testing::ServicesTest {
protected:
  CrashReportsFollowTheAccount() {
    StartBackend();
    Engine::Scenes::Create("Boot");
    AppInterface& app = AppInterface::CreateInstance();
    app.UserIDService = std::make_shared<UserIDService>(std::make_shared<AccountHandlerForCrashes>());
    app.DataLoggingManager =
        std::make_shared<DataLoggingManager>(*app.UserIDService, [] { return nullptr; }, true, termsAccepted);
    queue = &Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
    step = &Engine::CreateObject("Crash")->AddComponent<CrashReporterStep>();
    step->CrashReportAPIKey = "00112233445566778899aabbccddeeff";
  }
  ~CrashReportsFollowTheAccount() override {
    // The launcher and the application interface are global and outlast the test, so they are
    // cleared by hand. The logging manager goes before the account service it was built on.
    CrashReportLauncher::Reset();
    AppInterface::Instance().DataLoggingManager.reset();
    AppInterface::Instance().UserIDService.reset();
    Engine::Loop::Reset();
  }

  // Handed to the logging manager by the constructor. Members are destroyed after the destructor's
  // body, so the event outlives that manager.
  Engine::Event<> termsAccepted;
  Quillbrook::Util::ExecutionStepQueue* queue = nullptr;
  CrashReporterStep* step = nullptr;
};

TEST_F(CrashReportsFollowTheAccount, FromTheTemporaryIdToTheAccountsOwn) {
  UserIDService& accounts = *AppInterface::Instance().UserIDService;
  // Runs before any login, so the temporary id is the only one the crash client can be given.
  step->StartupExecution(*queue, {});
  ASSERT_TRUE(CrashReportLauncher::CrashReportEnabled());
  const std::string temporary = accounts.TemporaryID();
  EXPECT_FALSE(temporary.empty());
  EXPECT_EQ(CrashReportLauncher::s_CrashReportClient->UserId(), temporary);

  Run(accounts.StartInitializationAsync(false));
  ASSERT_TRUE(accounts.IsValidSession());
  // The step is not run a second time: the login itself must have replaced the client's id.
  EXPECT_EQ(CrashReportLauncher::s_CrashReportClient->UserId(), accounts.UserID(true).value());
  auto& telemetry = AppInterface::Instance().DataLoggingManager->LoggingManager();
  telemetry.SendAllNow();
  // Sending is asynchronous. Counting before a batch has gone out could find no events and miss
  // the new user.
  RunUntil([&] { return telemetry.Counters().NumSentBatches >= 1; });
  int newUsers = 0;
  for (const auto& event : ReceivedEvents())
    newUsers += event["event"].contains("user") ? 1 : 0;
  // Exactly one: zero means the login was not logged, two that it was logged twice.
  EXPECT_EQ(newUsers, 1);
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre("Git hash cannot be found.")) << "this content has no build text";
}

TEST_F(CrashReportsFollowTheAccount, AReturningPlayerIsNamedByTheStoredId) {
  {
    // Creates and stores an account, then goes out of scope, so the next service can know the
    // player only through what was stored.
    UserIDService first(std::make_shared<AccountHandlerForCrashes>());
    Run(first.StartInitializationAsync(false));
  }
  // Dropped first, because it refers to the account service that the next statement replaces.
  AppInterface::Instance().DataLoggingManager.reset();
  AppInterface::Instance().UserIDService =
      std::make_shared<UserIDService>(std::make_shared<AccountHandlerForCrashes>());
  // No login has been started on this service, so the id comes from storage. The step must prefer
  // it to a temporary one.
  const auto stored = AppInterface::Instance().UserIDService->UserID(false);
  ASSERT_TRUE(stored);
  step->StartupExecution(*queue, {});
  EXPECT_EQ(CrashReportLauncher::s_CrashReportClient->UserId(), *stored);
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre("Git hash cannot be found."));
}

} // namespace
