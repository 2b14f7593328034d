/*
 * Follows completion times from the test menu's static list to scheduled notifications. The
 * NotificationsSetupStep creates the manager from a template written into a temporary folder, and
 * the loss of focus makes that manager collect the times, thin them out and hand them to the
 * platform.
 */
#include "debug/testmenu/test_menu_objects_factory.h"
#include "engine/core/application.h"
#include "engine/scene/scene_fixture.h"
#include "framework/notifications/notifications_manager.h"
#include "framework/register.h"
#include "framework/steps/execution_step_queue.h"
#include "shell/app_interface.h"
#include "shell/startup/notifications_setup_step.h"
#include "shell/startup/register.h"

#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;

/// The test menu's completion times become notifications when the game loses focus, and the list is emptied.
TEST(NotificationsSetupStep, TheCollectedTimesBecomeNotificationsAtTheFocusLoss) {
  Testing::TemporaryFolder data, content;
  Testing::LogCapture log;
  Engine::Application::Configure({.dataPath = data.Path()});
  // The clock stands still at this moment, so the times set below and the manager's own reading of
  // the clock share the same "now".
  Engine::Clock::UseManual(Engine::Clock::Now());
  Quillbrook::RegisterFrameworkTypes();
  RegisterShellTypes();
  content.Write("Prefabs/Notifications.json",
                R"({"name": "Notifications", "components": [{"type": "Quillbrook.Util.NotificationsManager"}]})");
  Engine::Resources::Mount({content.Path()});
  Engine::Scenes::Create("Main");
  AppInterface& app = AppInterface::CreateInstance();
  auto& queue = Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
  auto& step = Engine::CreateObject("Step")->AddComponent<NotificationsSetupStep>();
  step.gameNotificationsManagerTemplate = &Engine::Templates::Load("Prefabs/Notifications");
  step.StartupExecution(queue, {});

  ASSERT_TRUE(app.NotificationsManager);
  // The object is named after the manager's type, not after the template, which is called
  // "Notifications".
  EXPECT_EQ(app.NotificationsManager->GetObject().Name(), "Quillbrook.Util.NotificationsManager");
  const auto now = Engine::Clock::Now();
  // The second time is 90 s after the first and is dropped; the third is 300 s after the first and
  // stays. Three times therefore give two notifications.
  TestMenuObjectsFactory::GrivvelEggCompletionTimes = {now + 10s, now + 100s, now + 400s};
  app.NotificationsManager->OnFocus(false);

  std::vector<std::string> handed;
  for (const auto& notification : app.NotificationsManager->Platform()->Scheduled())
    handed.push_back(notification.Title + ": " + notification.Body);
  EXPECT_THAT(handed, testing::ElementsAre("Proofmeadow!: Your grivvel egg is ready!",
                                           "Proofmeadow!: Your grivvel egg is ready!"))
      << "the one a minute and a half after the first is thinned out";
  // The list is static, so without the emptying the next loss of focus would collect the same
  // times again.
  EXPECT_TRUE(TestMenuObjectsFactory::GrivvelEggCompletionTimes.empty());
  AppInterface::DestroyInstance();
  Engine::Loop::Reset();
  log.TakeErrors();
}

} // namespace
