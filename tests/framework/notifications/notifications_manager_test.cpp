/*
 * Drives a notifications manager through its start and changes of focus, with its data kept in a
 * temporary folder. Requests are collected by the manager and handed to the platform when focus is
 * lost, so the first test reads the platform's list only after that. Listeners are added before
 * Init, because a start also raises an event.
 */
#include "engine/core/application.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "framework/notifications/notifications_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using Quillbrook::Util::NotificationsManager;
using namespace std::chrono_literals;

TEST(NotificationsManager, ThinsOutWhatTheGameHandsOverAsItLosesFocus) {
  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  Engine::Application::Configure({.dataPath = data.Path()});
  // Holds time still, so the offsets taken from now below mean the same to the manager when it
  // thins the list.
  Engine::Clock::UseManual(Engine::Clock::Now());
  Engine::Scenes::Create("Main");
  auto& manager = Engine::CreateObject("Notifications")->AddComponent<NotificationsManager>();
  std::vector<std::string> events;
  manager.Backgrounding.Add([&](NotificationsManager&) { events.push_back("Backgrounding"); });
  manager.Backgrounded.Add([&](NotificationsManager&) { events.push_back("Backgrounded"); });
  manager.Foregrounding.Add([&](NotificationsManager&) { events.push_back("Foregrounding"); });
  manager.Init();
  EXPECT_THROW(manager.Init(), Engine::InvalidOperation);
  EXPECT_EQ(manager.GetDeviceAuthorizationStatus(), NotificationsManager::DeviceAuthorizationStatus::Authorized);

  const auto now = Engine::Clock::Now();
  // A second in the past, so it is dropped instead of being handed over late.
  manager.ScheduleNotification("late", now - 1s, "Gone");
  manager.ScheduleNotification("ten", now + 10s, "A");
  manager.ScheduleNotification("hundred", now + 100s, "B");
  manager.ScheduleNotification("four hundred", now + 400s, "C");
  manager.OnFocus(false);

  std::vector<std::string> handed;
  for (const auto& notification : manager.Platform()->Scheduled())
    handed.push_back(notification.Body);
  // "hundred" falls 90 seconds after "ten" and is thinned out; "four hundred" falls 390 seconds
  // after it and stays.
  EXPECT_THAT(handed, testing::ElementsAre("ten", "four hundred"));
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "notifications.bin"));
  manager.OnFocus(true);
  // The first Foregrounding precedes any change of focus.
  EXPECT_THAT(events, testing::ElementsAre("Foregrounding", "Backgrounding", "Backgrounded", "Foregrounding"));
  Engine::Loop::Reset();
  log.TakeErrors();
}

TEST(NotificationsManager, ReportsNotificationsDeniedWhenItsChannelIsSwitchedOff) {
  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  Engine::Application::Configure({.dataPath = data.Path()});
  Engine::Scenes::Create("Main");
  auto& manager = Engine::CreateObject("Notifications")->AddComponent<NotificationsManager>();
  // Before Init the answer is Denied, whatever the channel's style.
  EXPECT_EQ(manager.GetDeviceAuthorizationStatus(), NotificationsManager::DeviceAuthorizationStatus::Denied);
  manager.AndroidStyle = Platform::Notifications::NotificationChannel::Style::None;
  manager.Init();
  EXPECT_EQ(manager.GetDeviceAuthorizationStatus(), NotificationsManager::DeviceAuthorizationStatus::Denied);
  Engine::Loop::Reset();
  log.TakeErrors();
}

} // namespace
