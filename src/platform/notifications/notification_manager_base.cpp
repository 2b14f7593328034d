/*
 * Holds the notifications the game has asked for and moves them between a pending list, the
 * platform and a file as focus changes. On losing focus, `HandleFocus` hands the list over and
 * writes it to the file; on regaining focus it reads the file and lets `TakeBack` rebuild the list
 * as `Mode` says. `Initialize` does the same with what an earlier run left, and must come before
 * any hand-over.
 */
#include "platform/notifications/notification_manager_base.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "platform/notifications/notifications_file.h"

namespace Platform::Notifications {

NotificationPlatform::NotificationPlatform(std::vector<NotificationChannel> channels) : channels(std::move(channels)) {}

void NotificationPlatform::Schedule(Notification& notification) {
  // The id is written into the caller's object, so the pending entry keeps it, also in the file
  // and when it is scheduled again.
  if (!notification.Id) notification.Id = ++lastId;
  Engine::Log::Info("Notification {0} \"{1}\" handed to the system, due {2}.", *notification.Id, notification.Title,
                    notification.DeliveryTime
                        ? Engine::Clock::FormatLocal(*notification.DeliveryTime, "%Y-%m-%d %H:%M:%S")
                        : std::string("at once"));
  scheduled.push_back(notification);
}

void NotificationPlatform::CancelAll() {
  scheduled.clear();
}

void NotificationPlatform::DismissAllDisplayed() {
  const auto now = Engine::Clock::Now();
  std::erase_if(scheduled, [&](const Notification& notification) {
    // One without a delivery time was shown at once, so it counts as displayed.
    return !notification.DeliveryTime || *notification.DeliveryTime <= now;
  });
}

void NotificationPlatform::Dismiss(int32_t id) {
  std::erase_if(scheduled, [&](const Notification& notification) { return notification.Id == id; });
}

void NotificationManagerBase::Initialize(std::vector<NotificationChannel> channels) {
  if (platform) throw Engine::InvalidOperation("NotificationsManager already initialized.");
  platform = std::make_unique<NotificationPlatform>(std::move(channels));
  // The platform must exist by now, as `TakeBack` may call `CancelAll` on it.
  if (auto saved = NotificationsFile::Read(FilePath())) TakeBack(std::move(*saved));
}

PendingNotification& NotificationManagerBase::ScheduleNotification(Notification notification) {
  pending.push_back({.Notification = std::move(notification)});
  if (!Has(Mode, OperatingMode::Queue) && platform) platform->Schedule(pending.back().Notification);
  // The reference points into the vector: the next call, or a change of focus, can invalidate it.
  return pending.back();
}

void NotificationManagerBase::HandleFocus(bool hasFocus) {
  if (!platform) return;
  if (!hasFocus) {
    // Outside queue mode the platform got them when they were scheduled. Handing over comes before
    // writing, so that the file holds the new ids.
    if (Has(Mode, OperatingMode::Queue)) {
      for (PendingNotification& notification : pending)
        platform->Schedule(notification.Notification);
    }
    try {
      NotificationsFile::Write(FilePath(), pending);
    } catch (const Engine::IoError& error) {
      Engine::Log::Error("The pending notifications could not be kept: {0}", std::string(error.what()));
    }
    return;
  }

  // A file that is missing or damaged yields no list; what this run handed over is then all there is.
  TakeBack(NotificationsFile::Read(FilePath()).value_or(pending));
}

// `saved` is a copy of its own, so clearing `pending` cannot empty it. The list is cleared in
// every mode; otherwise the next leave would hand the same entries over twice.
void NotificationManagerBase::TakeBack(std::vector<PendingNotification> saved) {
  if (!Has(Mode, OperatingMode::ClearOnForegrounding)) {
    pending.clear();
    return;
  }
  platform->CancelAll();
  pending.clear();
  if (!Has(Mode, OperatingMode::RescheduleAfterClearing)) return;
  const auto now = Engine::Clock::Now();
  for (PendingNotification& notification : saved) {
    // Back at 10:10, an entry due at 10:05 is dropped and one due at 10:30 waits again.
    if (notification.Reschedule && notification.Notification.DeliveryTime &&
        *notification.Notification.DeliveryTime > now)
      pending.push_back(std::move(notification));
  }
}

std::filesystem::path NotificationManagerBase::FilePath() {
  return Engine::Application::DataPath() / "notifications.bin";
}

} // namespace Platform::Notifications
