/*
 * Keeps a ledger of early-paid rewards in the inventory, under one key per reward. Pay adds the
 * currency and raises its pending quantity by the same amount; Release and ReleaseAll lower it
 * again by what was recorded. An amount leaves the ledger as it is released, so it cannot be
 * released twice.
 */
#include "meta/ui/prepaid_rewards.h"

#include "meta/player/player.h"
#include "meta/ui/reward_container.h"

#include <algorithm>

void PrepaidRewards::Pay(const std::string& reward, const std::vector<Engine::Ref<ItemRewardContainer>>& containers) {
  if (!Player::instance || containers.empty()) return;
  Inventory& inventory = Player::instance->inventory;
  auto& held = inventory.prepaidRewards[reward];
  for (const auto& container : containers) {
    if (!container) continue;
    const std::string& currency = container->itemIdentifier;
    // Measured, not taken from container->amount: if an amount of 3 is dropped, the difference is
    // 0 and nothing is held.
    const int before = inventory.GetCurrency(currency);
    inventory.AddCurrency(currency, container->amount);
    // Lives past the maximum are dropped whole, and nothing of them is held.
    const int added = inventory.GetCurrency(currency) - before;
    if (added != 0) inventory.ModifyPendingQuantity(currency, added);
    // Recorded even at 0, so that Release returns true for it and the claim does not pay again.
    held.emplace_back(currency, added);
  }
}

bool PrepaidRewards::Release(const std::string& reward, const std::string& currency) {
  if (!Player::instance) return false;
  auto& all = Player::instance->inventory.prepaidRewards;
  const auto found = all.find(reward);
  if (found == all.end()) return false;
  auto& held = found->second;
  // Takes one entry per call: coins held as 10 and 5 need two calls, the first releasing 10.
  const auto amount = std::ranges::find(held, currency, &std::pair<std::string, int>::first);
  if (amount == held.end()) return false;
  if (amount->second != 0) Player::instance->inventory.ModifyPendingQuantity(currency, -amount->second);
  held.erase(amount);
  // Holds only checks that the key exists, so an emptied entry has to go.
  if (held.empty()) all.erase(found);
  return true;
}

void PrepaidRewards::ReleaseAll(const std::string& reward) {
  if (!Player::instance) return;
  auto& all = Player::instance->inventory.prepaidRewards;
  const auto found = all.find(reward);
  if (found == all.end()) return;
  const auto held = std::move(found->second);
  all.erase(found);
  for (const auto& [currency, amount] : held) {
    if (amount != 0) Player::instance->inventory.ModifyPendingQuantity(currency, -amount);
  }
}

bool PrepaidRewards::Holds(const std::string& reward) {
  return Player::instance && Player::instance->inventory.prepaidRewards.contains(reward);
}
