#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/type.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

/// The icon of a currency from the currency parameters; null when the currency has none.
std::shared_ptr<const Engine::Sprite> CurrencyIcon(const std::string& currencyID);

/// A reward that a task or a goal set pays, placed on the task's or set's object.
class RewardContainer : public Engine::Component {
public:
  virtual std::string rewardIdentifier() const = 0;
  virtual int rewardAmount() const = 0;
  virtual void ApplyReward() = 0;
  virtual std::shared_ptr<const Engine::Sprite> rewardIcon() const = 0;
  virtual bool canApplyFallbackReward() const = 0;

  /// The amounts of the containers summed by currency.
  static std::map<std::string, int>
  RewardDictionaryForContainers(const std::vector<const RewardContainer*>& containers);
};

/// An amount of one currency.
class ItemRewardContainer : public RewardContainer {
public:
  static void Describe(Engine::Type<ItemRewardContainer>& type) {
    type.Field("itemIdentifier", &ItemRewardContainer::itemIdentifier).Field("amount", &ItemRewardContainer::amount);
  }

  std::string rewardIdentifier() const override { return itemIdentifier; }
  int rewardAmount() const override { return amount; }
  /// Adds the amount to the inventory; lives beyond the maximum are dropped.
  void ApplyReward() override;
  /// The currency's icon; null for a currency that has none.
  std::shared_ptr<const Engine::Sprite> rewardIcon() const override;
  bool canApplyFallbackReward() const override { return false; }

  std::string itemIdentifier;
  int amount = 0;
};
