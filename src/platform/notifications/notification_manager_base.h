#pragma once

#include "platform/notifications/notification.h"

#include <filesystem>
#include <vector>

namespace Platform::Notifications {

/// What a notification channel looks like to the user.
struct NotificationChannel {
  enum class Style { None = 0, NoSound = 2, Default = 3, Popup = 4 };
  enum class Privacy { Secret = -1, Private = 0, Public = 1 };

  std::string Id;
  std::string Name;
  std::string Description;
  Style Importance = Style::Default;
  bool ShowsBadge = true;
  bool ShowsLights = false;
  bool Vibrates = true;
  bool HighPriority = false;
  Privacy Visibility = Privacy::Public;
};

/// How the pending list meets the system.
enum class OperatingMode {
  /// Notifications wait in the pending list while the game is in front and go to the system when it leaves.
  Queue = 1,
  /// Coming back takes the system's copies back.
  ClearOnForegrounding = 2,
  /// What was taken back and is still to come goes to the system again at the next leave.
  RescheduleAfterClearing = 4,
};

constexpr OperatingMode operator|(OperatingMode a, OperatingMode b) {
  return static_cast<OperatingMode>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr bool Has(OperatingMode mode, OperatingMode flag) {
  return (static_cast<int>(mode) & static_cast<int>(flag)) != 0;
}

/// The notification centre of the platform: on the desktop, the system that would show notifications is this log.
class NotificationPlatform {
public:
  explicit NotificationPlatform(std::vector<NotificationChannel> channels);

  const std::vector<NotificationChannel>& Channels() const { return channels; }

  /// Gives the notification an id if it has none, and keeps it until it is cancelled.
  void Schedule(Notification& notification);
  void CancelAll();
  void DismissAllDisplayed();
  void Dismiss(int32_t id);

  const std::vector<Notification>& Scheduled() const { return scheduled; }

private:
  std::vector<NotificationChannel> channels;
  std::vector<Notification> scheduled;
  int32_t lastId = 0;
};

/// Keeps the pending notifications, hands them to the platform and to "notifications.bin" when the game loses
/// focus, and takes them back when it returns.
class NotificationManagerBase {
public:
  explicit NotificationManagerBase(OperatingMode mode = OperatingMode::Queue) : Mode(mode) {}
  virtual ~NotificationManagerBase() = default;

  OperatingMode Mode;
  bool AutoBadging = true;

  /// Creates the platform with its channels, and takes back what "notifications.bin" kept from an earlier run. Throws
  /// `InvalidOperation` the second time.
  void Initialize(std::vector<NotificationChannel> channels);
  bool Initialized() const { return platform != nullptr; }

  /// Null until `Initialize`.
  NotificationPlatform* Platform() const { return platform.get(); }

  Notification CreateNotification() const { return {}; }

  /// Adds the notification to the pending list; outside queue mode it goes to the platform at once.
  PendingNotification& ScheduleNotification(Notification notification);

  std::vector<PendingNotification>& PendingNotifications() { return pending; }

  /// The game gained or lost focus: the hand-over in both directions. Nothing happens before `Initialize`.
  virtual void HandleFocus(bool hasFocus);

  /// Where the pending list is kept while the system holds it.
  static std::filesystem::path FilePath();

private:
  /// The system's copies are cleared, and those still to come wait again, as the mode says.
  void TakeBack(std::vector<PendingNotification> saved);

  std::unique_ptr<NotificationPlatform> platform;
  std::vector<PendingNotification> pending;
};

} // namespace Platform::Notifications
