/*
 * Declares the component that schedules the game's notifications and reacts to focus. It adds
 * settings, rate limits and life-cycle events to the platform's manager base. The settings need
 * their final values before `Init`, which builds the channel and the rules from them.
 */
#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"
#include "framework/notifications/notification_rules.h"
#include "platform/notifications/notification_manager_base.h"

namespace Quillbrook::Util {

/// Local notifications: one channel, rate-limit rules that thin them out, those already due dropped, and what is
/// shown dismissed when the game returns to the front.
class NotificationsManager : public Engine::Component, public Platform::Notifications::NotificationManagerBase {
public:
  using Channel = Platform::Notifications::NotificationChannel;
  using RateLimitRule = NotificationRules::RateLimitRule;

  enum class DeviceAuthorizationStatus { NotDetermined = 0, Denied = 1, Authorized = 2 };

  static void Describe(Engine::Type<NotificationsManager>& type) {
    type.Field("iOSSound", &NotificationsManager::iOSSound)
        .Field("AndroidStyle", &NotificationsManager::AndroidStyle)
        .Field("DefaultAndroidChannelID", &NotificationsManager::DefaultAndroidChannelID)
        .Field("DefaultAndroidChannelName", &NotificationsManager::DefaultAndroidChannelName)
        .Field("DefaultAndroidChannelDescription", &NotificationsManager::DefaultAndroidChannelDescription)
        .Field("MaxNotificationsRule1", &NotificationsManager::MaxNotificationsRule1)
        .Field("SecondsForRule1", &NotificationsManager::SecondsForRule1)
        .Field("MaxNotificationsRule2", &NotificationsManager::MaxNotificationsRule2)
        .Field("SecondsForRule2", &NotificationsManager::SecondsForRule2)
        .Field("DismissAllDisplayedNotificationsOnForegrounding",
               &NotificationsManager::DismissAllDisplayedNotificationsOnForegrounding);
  }

  NotificationsManager();

  virtual void Init();
  void AddRateLimitationRule(int maxNotifications, int seconds);
  // Also removes the rules that `Init` added. Without rules, losing focus still drops
  // notifications that are already due, but leaves the rest unsorted and unlimited.
  void ClearRateLimitationRules() { _rateLimitRules.clear(); }
  // `localTime` is compared with `Engine::Clock::Now()` when focus is lost, and a notification due
  // by then is dropped.
  virtual Platform::Notifications::PendingNotification&
  ScheduleNotification(const std::string& text, Engine::Clock::TimePoint localTime, const std::string& title);
  DeviceAuthorizationStatus GetDeviceAuthorizationStatus() const;
  // Tells only whether there is a platform; the state of the channel is examined by
  // `GetDeviceAuthorizationStatus`.
  bool AreAndroidNotificationsEnabled() const { return Platform() != nullptr; }
  virtual void RequestDeviceAuthorization(std::function<void()> onFinish);
  static void SortNotifications(std::vector<Platform::Notifications::PendingNotification>& list) {
    NotificationRules::SortNotifications(list);
  }

  void OnFocus(bool focused) override;

  using LifeEvent = Engine::Event<NotificationsManager&>;
  // Losing focus raises `Backgrounding` before the list is thinned and `Backgrounded` after the
  // base class has handled the change. `Foregrounding` and `Foregrounded` enclose the base class's
  // step in the same way on return. `Init` raises the latter two as well, so a listener that needs
  // them then must be added earlier.
  LifeEvent Backgrounding;
  LifeEvent Backgrounded;
  LifeEvent Foregrounding;
  LifeEvent Foregrounded;

  bool iOSSound = false;
  Channel::Style AndroidStyle = Channel::Style::Default;
  // Serves both to create the channel and to find it again for the authorization status, so it
  // should not change after `Init`.
  std::string DefaultAndroidChannelID = "channelIDGeneral";
  std::string DefaultAndroidChannelName = "General";
  std::string DefaultAndroidChannelDescription = "General notifications";
  // The default pair allows one notification per 300 seconds: of three due at 10:00, 10:04 and
  // 10:05, the second is dropped and the third stays, since it is measured against 10:00.
  int MaxNotificationsRule1 = 1;
  int SecondsForRule1 = 300;
  // A negative count switches the pair off, because `AddRateLimitationRule` ignores it.
  int MaxNotificationsRule2 = -1;
  int SecondsForRule2 = 1440;
  bool DismissAllDisplayedNotificationsOnForegrounding = true;

protected:
  // The four handlers raise their events themselves, so an override that doesn't call the base
  // version silences the event.
  virtual void OnBackgrounding() { Backgrounding(*this); }
  virtual void OnBackgrounded();
  virtual void OnForegrounding();
  virtual void OnForegrounded() { Foregrounded(*this); }

private:
  Engine::Routine Authorizing(std::function<void()> onFinish);

  std::vector<RateLimitRule> _rateLimitRules;
  // False until `Init` calls `OnForegrounding`.
  bool _inForeground = false;
};

} // namespace Quillbrook::Util
