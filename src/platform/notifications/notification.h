#pragma once

#include "engine/core/clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Notifications {

/// A local notification as the system shows it. The system gives it an id once it is scheduled.
struct Notification {
  std::optional<int32_t> Id;
  std::string Title;
  std::string Body;
  std::string Subtitle;
  std::string Group;
  std::optional<int32_t> BadgeNumber;
  std::optional<Engine::Clock::TimePoint> DeliveryTime;

  bool operator==(const Notification&) const = default;
};

/// A notification waiting to be handed to the system.
struct PendingNotification {
  Notification Notification;
  /// Whether it is scheduled again after the system's copies were cleared on returning to the foreground. Not stored.
  bool Reschedule = true;
};

} // namespace Platform::Notifications
