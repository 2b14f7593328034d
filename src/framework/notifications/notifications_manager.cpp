/*
 * Drives the notification life cycle from focus changes. `Init` sets up the channel, enters the
 * foreground and adds the configured rules. From then on, losing focus thins the pending list
 * before the base class handles the change, and regaining it dismisses what is displayed.
 */
#include "framework/notifications/notifications_manager.h"

namespace Quillbrook::Util {

using Platform::Notifications::OperatingMode;

NotificationsManager::NotificationsManager()
    : NotificationManagerBase(OperatingMode::Queue | OperatingMode::ClearOnForegrounding |
                              OperatingMode::RescheduleAfterClearing) {
  AutoBadging = true;
}

void NotificationsManager::Init() {
  Initialize({Channel{.Id = DefaultAndroidChannelID,
                      .Name = DefaultAndroidChannelName,
                      .Description = DefaultAndroidChannelDescription,
                      .Importance = AndroidStyle,
                      .ShowsBadge = true,
                      .ShowsLights = false,
                      .Vibrates = true,
                      .HighPriority = false,
                      .Visibility = Channel::Privacy::Public}});
  // Startup counts as coming to the front. It sets `_inForeground`, so a first focus gain after
  // this doesn't repeat the dismissal and the events.
  OnForegrounding();
  OnForegrounded();
  AddRateLimitationRule(MaxNotificationsRule1, SecondsForRule1);
  AddRateLimitationRule(MaxNotificationsRule2, SecondsForRule2);
}

void NotificationsManager::AddRateLimitationRule(int maxNotifications, int seconds) {
  NotificationRules::AddRateLimitationRule(_rateLimitRules, maxNotifications, seconds);
}

Platform::Notifications::PendingNotification&
NotificationsManager::ScheduleNotification(const std::string& text, Engine::Clock::TimePoint localTime,
                                           const std::string& title) {
  Platform::Notifications::Notification notification = CreateNotification();
  notification.Body = text;
  notification.DeliveryTime = localTime;
  notification.Title = title;
  return NotificationManagerBase::ScheduleNotification(std::move(notification));
}

NotificationsManager::DeviceAuthorizationStatus NotificationsManager::GetDeviceAuthorizationStatus() const {
  if (!AreAndroidNotificationsEnabled()) return DeviceAuthorizationStatus::Denied;
  // A channel of no importance is one that the user has switched off.
  for (const Channel& channel : Platform()->Channels()) {
    // Looks for the channel by the same ID that `Init` gave it. If no channel matches, the answer
    // is `Denied`.
    if (channel.Id == DefaultAndroidChannelID && channel.Importance != Channel::Style::None)
      return DeviceAuthorizationStatus::Authorized;
  }
  return DeviceAuthorizationStatus::Denied;
}

void NotificationsManager::RequestDeviceAuthorization(std::function<void()> onFinish) {
  StartRoutine(Authorizing(std::move(onFinish)));
}

Engine::Routine NotificationsManager::Authorizing(std::function<void()> onFinish) {
  // Runs before the routine first waits, and an empty function is skipped.
  if (onFinish) onFinish();
  co_await Engine::NextFrame();
}

void NotificationsManager::OnFocus(bool focused) {
  // Focus changes may come before `Init` or without a platform, and are then ignored.
  if (!Initialized() || !Platform()) return;
  if (!focused) {
    OnBackgrounding();
    // Thins the list in place, after `Backgrounding` so that whatever its listeners schedule is
    // thinned too, and before `HandleFocus(false)`.
    NotificationRules::ThinOut(PendingNotifications(), _rateLimitRules, Engine::Clock::Now());
    if (!PendingNotifications().empty() && GetDeviceAuthorizationStatus() == DeviceAuthorizationStatus::NotDetermined) {
      RequestDeviceAuthorization({});
    }
    HandleFocus(false);
    OnBackgrounded();
    return;
  }
  // Focus gained without having been lost, as after `Init`: the base class is told, but nothing is
  // dismissed and no event is raised.
  if (_inForeground) {
    HandleFocus(true);
    return;
  }
  OnForegrounding();
  HandleFocus(true);
  OnForegrounded();
}

void NotificationsManager::OnBackgrounded() {
  Backgrounded(*this);
  // An override must still call this method. With the flag left true, the next focus gain would
  // skip the foregrounding steps.
  _inForeground = false;
}

void NotificationsManager::OnForegrounding() {
  _inForeground = true;
  if (Platform()) {
    if (DismissAllDisplayedNotificationsOnForegrounding) {
      Platform()->DismissAllDisplayed();
    } else if (!Platform()->Scheduled().empty() && Platform()->Scheduled().back().Id) {
      Platform()->Dismiss(*Platform()->Scheduled().back().Id);
    }
  }
  Foregrounding(*this);
}

} // namespace Quillbrook::Util
