#pragma once

#include "engine/core/ref.h"

#include <string>
#include <vector>

class ItemRewardContainer;

/// Rewards that go into the inventory as soon as they are earned, when a finished task's row hides, and that the HUD
/// holds back through pending quantities until the player claims them on the reward screen. A game that ends between
/// the two keeps the reward: the stored counts, which the save file carries, have it already, and the pending
/// quantities, which it does not, start at nothing.
class PrepaidRewards {
public:
  /// The keys of a task's and of a goal set's reward.
  static std::string ForTask(const std::string& fullTaskID) { return "task " + fullTaskID; }
  static std::string ForSet(const std::string& taskSetID) { return "set " + taskSetID; }

  /// Adds every container's amount to the inventory, capped as any addition is, and holds back what was added.
  static void Pay(const std::string& reward, const std::vector<Engine::Ref<ItemRewardContainer>>& containers);
  /// Shows the first amount of the currency that the reward holds back. False when it holds none, in which case the
  /// claim still has to pay.
  static bool Release(const std::string& reward, const std::string& currency);
  /// Shows whatever the reward still holds back: for a reward whose screen will not come.
  static void ReleaseAll(const std::string& reward);
  static bool Holds(const std::string& reward);
};
