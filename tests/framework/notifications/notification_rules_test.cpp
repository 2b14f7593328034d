/*
 * Checks how a list of pending notifications is thinned by rate rules, with delivery times set
 * against one fixed instant. ThinOut first removes what is already due. It then sorts by delivery
 * time and drops what breaks a rule; with no rules the sort is skipped.
 */
#include "framework/notifications/notification_rules.h"

#include <gmock/gmock.h>

namespace {

using namespace Quillbrook::Util::NotificationRules;
using namespace std::chrono_literals;
using testing::ElementsAre;

std::vector<std::string> Titles(const std::vector<PendingNotification>& list) {
  std::vector<std::string> titles;
  for (const auto& pending : list)
    titles.push_back(pending.Notification.Title);
  return titles;
}

const Engine::Clock::TimePoint now = Engine::Clock::TimePoint{} + std::chrono::hours(24 * 365 * 50);

PendingNotification Due(std::string title, std::optional<Engine::Clock::Duration> in) {
  PendingNotification pending{.Notification = {.Title = std::move(title)}};
  if (in) pending.Notification.DeliveryTime = now + *in;
  return pending;
}

std::vector<RateLimitRule> DefaultRules() {
  std::vector<RateLimitRule> rules;
  AddRateLimitationRule(rules, 1, 300);
  AddRateLimitationRule(rules, -1, 1440);
  return rules;
}

TEST(NotificationRules, TheDefaultRuleKeepsOneNotificationInFiveMinutes) {
  EXPECT_EQ(DefaultRules().size(), 1u) << "a negative rule is not installed";
  std::vector<PendingNotification> list{Due("400", 400s), Due("10", 10s), Due("100", 100s)};
  // Sorted, the list is 10, 100, 400. The second comes 90 seconds after the one kept and falls
  // inside the 300; the third comes 390 seconds after it and stays.
  ThinOut(list, DefaultRules(), now);
  EXPECT_THAT(Titles(list), ElementsAre("10", "400"));
}

TEST(NotificationRules, WhatIsAlreadyDueGoesBeforeTheRules) {
  std::vector<PendingNotification> list{Due("past", -1s), Due("now", 0s), Due("soon", 200s), Due("undated", {})};
  // A delivery time equal to now counts as already due, while a notification without a time is
  // kept.
  ThinOut(list, DefaultRules(), now);
  EXPECT_THAT(Titles(list), ElementsAre("soon", "undated"));

  std::vector<PendingNotification> unruled{Due("past", -1s), Due("b", 2s), Due("a", 1s)};
  ThinOut(unruled, {}, now);
  EXPECT_THAT(Titles(unruled), ElementsAre("b", "a")) << "without rules nothing is sorted";
}

TEST(NotificationRules, ARuleCountsTheNotificationsKeptJustBefore) {
  std::vector<RateLimitRule> rules;
  AddRateLimitationRule(rules, 2, 60);
  std::vector<PendingNotification> list{Due("a", 1s), Due("b", 20s), Due("c", 40s), Due("d", 61s), Due("e", 130s)};
  // "c" is dropped because "a" and "b" were kept less than 60 seconds before it. "d" comes exactly
  // 60 seconds after "a", which no longer counts, and the dropped "c" does not count either, so
  // only "b" stands against it.
  ThinOut(list, rules, now);
  EXPECT_THAT(Titles(list), ElementsAre("a", "b", "d", "e"));
}

TEST(NotificationRules, SortingPutsUndatedLast) {
  std::vector<PendingNotification> list{Due("undated", {}), Due("late", 9s), Due("early", 1s)};
  SortNotifications(list);
  EXPECT_THAT(Titles(list), ElementsAre("early", "late", "undated"));
}

} // namespace
