/*
 * Drops notifications that are already due or come too close together. `ThinOut` sorts first,
 * because `Passes` relies on the order to stop its backward search early.
 */
#include "framework/notifications/notification_rules.h"

#include <algorithm>

namespace Quillbrook::Util::NotificationRules {

bool RateLimitRule::Passes(const std::vector<PendingNotification>& list, size_t numSorted,
                           const PendingNotification& toTest) const {
  const auto& due = toTest.Notification.DeliveryTime;
  if (!due) return true;
  // Starts at one to count the tested notification itself. With a limit of 1 in 300 seconds, a
  // predecessor 200 seconds earlier makes the count 2 and fails; one exactly 300 seconds earlier
  // lies outside the window.
  int count = 1;
  for (size_t index = numSorted; index-- > 0;) {
    const auto& before = list[index].Notification.DeliveryTime;
    if (!before || *due - *before >= std::chrono::seconds(Seconds)) break;
    ++count;
  }
  return count <= MaxNotifications;
}

void SortNotifications(std::vector<PendingNotification>& list) {
  std::ranges::stable_sort(list, [](const PendingNotification& a, const PendingNotification& b) {
    const auto& first = a.Notification.DeliveryTime;
    const auto& second = b.Notification.DeliveryTime;
    // Two entries without a time compare as equal, so the stable sort keeps their order.
    if (!first || !second) return first.has_value() && !second.has_value();
    return *first < *second;
  });
}

void AddRateLimitationRule(std::vector<RateLimitRule>& rules, int maxNotifications, int seconds) {
  if (maxNotifications < 0 || seconds < 0) return;
  rules.push_back({.MaxNotifications = maxNotifications, .Seconds = seconds});
}

void ThinOut(std::vector<PendingNotification>& list, const std::vector<RateLimitRule>& rules,
             Engine::Clock::TimePoint now) {
  std::erase_if(list, [&](const PendingNotification& pending) {
    return pending.Notification.DeliveryTime && *pending.Notification.DeliveryTime <= now;
  });
  if (rules.empty()) return;
  SortNotifications(list);
  // Entries before `index` are the kept ones. Erasing moves the next candidate into `index`, so it
  // advances only after a keep.
  for (size_t index = 0; index < list.size();) {
    const bool kept =
        std::ranges::all_of(rules, [&](const RateLimitRule& rule) { return rule.Passes(list, index, list[index]); });
    if (kept) {
      ++index;
    } else {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
}

} // namespace Quillbrook::Util::NotificationRules
