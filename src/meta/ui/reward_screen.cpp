/*
 * Fills a reward screen with one row per reward, shows it when no other screen is up, and pays the
 * rows out on a claim. SetAwards builds the rows and fixes the screen type, a Trigger call stores
 * the ids and shows the screen or queues it, and TriggerRewardHide pays and destroys it. SetAwards
 * must come before the claim, because the prepaid key and the logged context follow the type it
 * stored. All screens share one static count of those on show, which decides whether a new one
 * waits.
 */
#include "meta/ui/reward_screen.h"

#include "engine/animation/animator.h"
#include "engine/scene/loader.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task.h"
#include "meta/ui/prepaid_rewards.h"
#include "services/analytics/data_logging_manager.h"
#include "services/analytics/logging_util.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"

#include <string>

void RewardItem::OnStart() {
  // A row without a container keeps the picture and text it was instantiated with.
  if (!itemRewardContainer) return;
  if (rewardImg) {
    // A currency without an icon shows its amount alone.
    rewardImg->sprite = itemRewardContainer->rewardIcon();
    rewardImg->GetObject().SetActive(rewardImg->sprite != nullptr);
  }
  if (rewardTxt) rewardTxt->text = std::to_string(itemRewardContainer->amount);
}

void RewardScreen::SetAwards(PlayerTask& task) {
  Fill(task.rewardContainers, RewardScreenType::TaskReward);
}

void RewardScreen::SetAwards(PlayerTaskSet& taskSet) {
  Fill(taskSet.rewardContainers, RewardScreenType::GoalReward);
}

void RewardScreen::Fill(const std::vector<Engine::Ref<ItemRewardContainer>>& containers, RewardScreenType type) {
  // Old rows go first, so filling a screen again does not add to them. Both element lists are
  // switched off too, and Show later turns on the one that fits.
  ClearPreviousAwards();
  _rewardScreenType = type;
  for (const auto& container : containers)
    PopulateRewardItem(container.Get());
}

void RewardScreen::ClearPreviousAwards() {
  if (rewardsContainer) {
    for (const auto& child : rewardsContainer->Children())
      Engine::Destroy(child.get());
  }
  _rewardItems.clear();
  ToggleObjectList(goalRewardElements, false);
  ToggleObjectList(taskRewardElements, false);
}

void RewardScreen::PopulateRewardItem(ItemRewardContainer* itemRewardContainer) {
  if (!rewardItemTemplate || !rewardsContainer) return;
  RewardItem& item = Engine::Instantiate(*rewardItemTemplate, rewardsContainer.Get());
  // OnStart reads this reference to fill the picture and text, so it has to be set before the row
  // starts.
  item.itemRewardContainer = itemRewardContainer;
  // The claim pays from this list, not from the task's containers.
  _rewardItems.emplace_back(&item);
}

void RewardScreen::TriggerTaskRewardShow(const std::string& playerTaskID, const std::string& playerTaskSetID) {
  // The ids are stored before any waiting, since Show and the claim read them from the members
  // later.
  _playerTaskID = playerTaskID;
  _playerTaskSetID = playerTaskSetID;
  ShowInTurn(RewardScreenType::TaskReward);
}

void RewardScreen::TriggerGoalRewardShow(const std::string& playerTaskSetID) {
  _playerTaskSetID = playerTaskSetID;
  ShowInTurn(RewardScreenType::GoalReward);
}

void RewardScreen::ShowInTurn(RewardScreenType shown) {
  // Two screens on show at once would cover each other, and the first claim would bring the HUDs back under the
  // second.
  if (_screensOnShow > 0) {
    StartRoutine(ShowAfterTheOthers(shown));
  } else {
    Show(shown);
  }
}

Engine::Routine RewardScreen::ShowAfterTheOthers(RewardScreenType shown) {
  // The count is static, so the condition needs no capture and does not depend on this screen's
  // own state.
  co_await Engine::Until{[] { return _screensOnShow == 0; }};
  Show(shown);
}

void RewardScreen::Show(RewardScreenType shown) {
  // The flag and the count change together, ahead of the early return below, so LeaveShow can undo
  // exactly one increment.
  _onShow = true;
  ++_screensOnShow;
  if (root) root->SetActive(true);
  // Without an animator the screen is still shown, counted and claimable, but it raises no shown
  // event, switches on no elements and records no offer step.
  if (!GetComponent<Engine::Animator>()) return;
  OnRewardScreenShown();
  if (shown == RewardScreenType::TaskReward) {
    ToggleObjectList(taskRewardElements, true);
    RecordFunnelStep(LoggingUtil::CreateFunnelStepEventForTask(_playerTaskID, LoggingUtil::REWARD_OFFER_EVENT_TYPE));
  } else {
    ToggleObjectList(goalRewardElements, true);
    RecordFunnelStep(
        LoggingUtil::CreateFunnelStepEventForTaskSet(_playerTaskSetID, LoggingUtil::REWARD_OFFER_EVENT_TYPE));
  }
}

void RewardScreen::LeaveShow() {
  // Both the claim and OnDestroy come here. With one screen on show, the claim takes the count
  // from 1 to 0 and the later destruction stops at this check; a second decrement would give -1,
  // and waiting screens need exactly 0.
  if (!_onShow) return;
  _onShow = false;
  --_screensOnShow;
}

void RewardScreen::OnDestroy() {
  LeaveShow();
  // A screen that goes unclaimed leaves the reward, which the inventory has, to the HUD.
  PrepaidRewards::ReleaseAll(PrepaidKey());
}

std::string RewardScreen::PrepaidKey() const {
  return _rewardScreenType == RewardScreenType::TaskReward ? PrepaidRewards::ForTask(_playerTaskID)
                                                           : PrepaidRewards::ForSet(_playerTaskSetID);
}

void RewardScreen::ToggleObjectList(const std::vector<Engine::Ref<Engine::Object>>& objects, bool toBeActive) {
  for (const auto& object : objects) {
    if (object) object->SetActive(toBeActive);
  }
}

void RewardScreen::OnShowAnimationStarted() {
  if (const auto& menus = AppInterface::Instance().AppMenuManager) menus->HidePlayerGoalsMenu();
}

void RewardScreen::OnShowAnimationEnded() {
  if (auto* animator = GetComponent<Engine::Animator>()) {
    animator->SetTrigger(giftTrigger);
    animator->SetBool(goalRewardShownBool, true);
  }
}

void RewardScreen::TriggerRewardHide() {
  // A claim that arrives while another is still running ends here.
  if (_rewardLocked) return;
  AcquireRewardLock();
  OnRewardScreenToHide();
  OnRewardClaimed();
  if (root) root->SetActive(false);
  LeaveShow();
  // Every claim pays and unlocks, with or without an animation or rows: a screen that kept its lock would hold the
  // reward back for good.
  OnHideAnimationCompleted();
  ReleaseRewardLock();
  Engine::Destroy(&GetObject());
}

void RewardScreen::OnHideAnimationCompleted() {
  // Each row pays once: the screen goes at the end of the frame, and a second claim before then finds none.
  const std::vector<Engine::Ref<RewardItem>> items = std::exchange(_rewardItems, {});
  // Rows whose item or container is gone are skipped, and the others are still paid.
  for (const auto& item : items) {
    if (item && item->itemRewardContainer)
      ClaimRewards(item->itemRewardContainer->itemIdentifier, item->itemRewardContainer->amount);
  }
  OnRewardScreenHidden();
}

void RewardScreen::ClaimRewards(const std::string& currency, int quantity) {
  // A reward paid in when its task's row hid is only shown now; any other is paid now.
  if (!PrepaidRewards::Release(PrepaidKey(), currency)) Player::instance->inventory.AddCurrency(currency, quantity);
  const bool task = _rewardScreenType == RewardScreenType::TaskReward;
  // The payment is already made at this point, so a missing logging manager costs only the record.
  // Prepaid rewards are recorded here as well.
  if (const auto& logging = AppInterface::Instance().DataLoggingManager) {
    logging->RecordCurrencyChangeEvent(
        currency, quantity,
        task ? LoggingUtil::CreateContextForTaskComplete(_playerTaskSetID, _playerTaskID)
             : LoggingUtil::CreateContextForTaskSetComplete(_playerTaskSetID),
        task ? LoggingUtil::REWARD_FOR_TASK_COMPLETE : LoggingUtil::REWARD_FOR_GOAL_COMPLETE, LoggingUtil::REWARD);
  }
  // This runs for each row: a task paying two currencies records two claim steps.
  RecordFunnelStep(
      task ? LoggingUtil::CreateFunnelStepEventForTask(_playerTaskID, LoggingUtil::REWARD_CLAIM_EVENT_TYPE)
           : LoggingUtil::CreateFunnelStepEventForTaskSet(_playerTaskSetID, LoggingUtil::REWARD_CLAIM_EVENT_TYPE));
}

void RewardScreen::RecordFunnelStep(const std::string& name) {
  if (const auto& logging = AppInterface::Instance().DataLoggingManager) logging->RecordFunnelStepEvent(name);
}
