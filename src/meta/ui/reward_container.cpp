/*
 * Finds currency icons, totals reward containers by currency and pays a single container into the
 * inventory.
 */
#include "meta/ui/reward_container.h"

#include "meta/player/player.h"
#include "shell/params/param_manager.h"

std::shared_ptr<const Engine::Sprite> CurrencyIcon(const std::string& currencyID) {
  if (!ParamManager::instance) return nullptr;
  const auto& currencies = ParamManager::instance->_currencyParams;
  const auto found = currencies.find(currencyID);
  return found != currencies.end() && found->second ? found->second->iconSprite : nullptr;
}

std::map<std::string, int>
RewardContainer::RewardDictionaryForContainers(const std::vector<const RewardContainer*>& containers) {
  std::map<std::string, int> amounts;
  for (const RewardContainer* container : containers) {
    // A new currency starts at 0, so containers of 10 and 5 for the same one total 15.
    if (container) amounts[container->rewardIdentifier()] += container->rewardAmount();
  }
  return amounts;
}

void ItemRewardContainer::ApplyReward() {
  // Pays at once and records nothing in the prepaid ledger, so a reward already paid through
  // PrepaidRewards::Pay would be added twice.
  Player::instance->inventory.AddCurrency(rewardIdentifier(), rewardAmount());
}

std::shared_ptr<const Engine::Sprite> ItemRewardContainer::rewardIcon() const {
  return CurrencyIcon(rewardIdentifier());
}
