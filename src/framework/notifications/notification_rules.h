#pragma once

#include "platform/notifications/notification.h"

#include <vector>

/// How the game thins out its notifications before the system gets them.
namespace Quillbrook::Util::NotificationRules {

using Platform::Notifications::PendingNotification;

/// At most `MaxNotifications` notifications due within `Seconds` of each other.
struct RateLimitRule {
  int MaxNotifications = 0;
  int Seconds = 0;

  /// Whether the notification at `numSorted` of a sorted list may stay beside those kept before it. One without a
  /// delivery time always may.
  bool Passes(const std::vector<PendingNotification>& list, size_t numSorted, const PendingNotification& toTest) const;
};

/// Earliest first; those without a delivery time after all the others.
void SortNotifications(std::vector<PendingNotification>& list);

/// Appends a rule, unless either number is negative.
void AddRateLimitationRule(std::vector<RateLimitRule>& rules, int maxNotifications, int seconds);

/// What the game does as it loses focus: drops every notification that is already due, then, when there are rules,
/// sorts the rest and drops each that fails a rule against those kept before it.
void ThinOut(std::vector<PendingNotification>& list, const std::vector<RateLimitRule>& rules,
             Engine::Clock::TimePoint now);

} // namespace Quillbrook::Util::NotificationRules
