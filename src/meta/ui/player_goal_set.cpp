/*
 * Shows one set of goals as rows with a progress bar, and lets rewards appear only after the bar
 * has caught up. ReloadTaskList rebuilds the rows and sets targetPercent, OnFrame moves the bar
 * towards it, and the routines wait on BarIsFull before they show a reward screen or remove the
 * section. Two pieces of state must balance on the way: _heldRewards counts the holds to give back
 * to the menu, and _prepaid names the paid-in rewards still to be shown. OnDestroy settles what is
 * left of both.
 */
#include "meta/ui/player_goal_set.h"

#include "engine/animation/animator.h"
#include "engine/core/format.h"
#include "engine/scene/loader.h"
#include "engine/scene/time.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/ui/player_goals_menu.h"
#include "meta/ui/prepaid_rewards.h"
#include "meta/ui/reward_screen.h"
#include "shell/app_interface.h"

#include <algorithm>
#include <iterator>

namespace {

PlayerTaskManager* TaskManager() {
  return AppInterface::Instance().PlayerTaskManager.Get();
}

} // namespace

void PlayerGoalSet::OnCreate() {
  _menu = GetObject().GetComponentInParent<PlayerGoalsMenu>();
  SetBar(0);
}

void PlayerGoalSet::OnDestroy() {
  // A section that goes before its rewards were shown lets the menu go on.
  while (_heldRewards > 0)
    Release();
  // Nor will their screens come: the HUD shows the rewards, which the inventory has.
  for (const std::string& reward : std::exchange(_prepaid, {}))
    PrepaidRewards::ReleaseAll(reward);
}

// Takes the reward off this section's list, so that OnDestroy no longer releases it, and tells
// whether it was there.
bool PlayerGoalSet::PassOn(const std::string& reward) {
  return std::erase(_prepaid, reward) > 0;
}

void PlayerGoalSet::SetBar(float value) {
  if (progressBar) progressBar->SetValue(value);
  // Read back from the bar, so that label and bar agree. The cast below cuts off the fraction:
  // 0.667 shows as 66%.
  const float shown = progressBar ? progressBar->Value() : value;
  if (percentageLabel) percentageLabel->text = Engine::Format("{0}%", static_cast<int>(shown * 100));
}

// Full means level with targetPercent, not 100%: with 2 of 4 tasks finished, 0.5 is enough.
// Without a bar it is true at once, so the routines that wait on it do not hang.
bool PlayerGoalSet::BarIsFull() const {
  return !progressBar || progressBar->Value() >= targetPercent;
}

void PlayerGoalSet::OnFrame() {
  // The bar only rises here, and its last step may pass the target by less than one frame's fill.
  if (progressBar && progressBar->Value() < targetPercent)
    SetBar(progressBar->Value() + fillSpeed * Engine::Time::DeltaTime());
}

void PlayerGoalSet::ReloadTaskList(bool triggerListItemAnimation) {
  if (taskListContainer) {
    for (const auto& child : taskListContainer->Children())
      Engine::Destroy(child.get());
  }
  _listItems.clear();
  PlayerTaskManager* manager = TaskManager();
  PlayerTaskSet* set = manager ? manager->GetPlayerTaskSetByID(playerTaskSetID) : nullptr;
  // An unknown set leaves the list empty, and the title and the target as they were.
  if (!set) return;
  ReloadSmallGifts(*set);
  if (taskListContainer && playerTaskItemTemplate) {
    for (PlayerTask* task : manager->GetAvailableTasksInSet(playerTaskSetID)) {
      PlayerTaskItem& item = Engine::Instantiate(*playerTaskItemTemplate, taskListContainer.Get());
      item.task = task;
      if (item.notification) item.notification->SetActive(task->PlayerCanAffordThisTask());
      _listItems.emplace_back(&item);
    }
  }
  ReloadProgressBar();
  if (taskSetTitle) taskSetTitle->text = set->displayName;
  if (triggerListItemAnimation) TriggerTaskListItemAnimation();
}

void PlayerGoalSet::ReloadSmallGifts(PlayerTaskSet& taskSet) {
  for (const auto& gift : _smallGifts) {
    if (gift) Engine::Destroy(gift.Get());
  }
  _smallGifts.clear();
  if (!goalHeader || !smallGiftTemplate) return;
  const auto& tasks = taskSet.playerTasks;
  for (size_t index = 0; index < tasks.size(); ++index) {
    if (!tasks[index] || tasks[index]->rewardContainers.empty()) continue;
    Engine::Slider& gift = Engine::Instantiate(*smallGiftTemplate, goalHeader.Get());
    // The gift stands where the bar arrives once that many tasks are finished: the second task of
    // five gives 0.4.
    gift.SetValue(static_cast<float>(index + 1) / static_cast<float>(tasks.size()));
    _smallGifts.emplace_back(&gift.GetObject());
  }
}

void PlayerGoalSet::ReloadProgressBar() {
  PlayerTaskManager* manager = TaskManager();
  PlayerTaskSet* set = manager ? manager->GetPlayerTaskSetByID(playerTaskSetID) : nullptr;
  if (!set || set->playerTasks.empty() || !Player::instance) {
    // A target of 0 counts as reached, so routines that wait for the bar go on.
    targetPercent = 0;
    return;
  }
  int finished = 0;
  for (const auto& task : set->playerTasks) {
    if (task && Player::instance->GetPlayerTaskProgress(task->TaskID()) == PlayerTask::TaskState::Finished) ++finished;
  }
  targetPercent = static_cast<float>(finished) / static_cast<float>(set->playerTasks.size());
}

void PlayerGoalSet::TriggerTaskListItemAnimation() {
  if (!_listItems.empty() && _listItems.front()) _listItems.front()->TriggerShowAnimation();
}

PlayerTaskItem* PlayerGoalSet::MenuItemForPlayerTask(const PlayerTask* playerTask) const {
  for (const auto& item : _listItems) {
    if (item && item->task.Get() == playerTask) return item.Get();
  }
  return nullptr;
}

bool PlayerGoalSet::ExistTaskItem(const PlayerTaskItem& taskItem) const {
  if (!taskItem.task) return false;
  // Compared by ID and not by row, so a row rebuilt for the same task counts too.
  const std::string id = taskItem.task->TaskID();
  return std::ranges::any_of(_listItems, [&](const Engine::Ref<PlayerTaskItem>& item) {
    return item && item->task && item->task->TaskID() == id;
  });
}

void PlayerGoalSet::RemoveListItem(PlayerTaskItem& taskItem) {
  // Copied before the row is destroyed, as _selectedItem and the routine need the task afterwards.
  const Engine::Ref<PlayerTask> task = taskItem.task;
  // Only the count rises here, whereas StartRemoval also asks the menu for the hold.
  if (taskItem.IsHiding()) ++_heldRewards;
  std::ranges::move(taskItem.HandOverReward(), std::back_inserter(_prepaid));
  std::erase_if(_listItems, [&](const Engine::Ref<PlayerTaskItem>& item) { return item.Get() == &taskItem; });
  Engine::Destroy(&taskItem.GetObject());
  // This brings targetPercent up to date, so it comes before the routine, which could otherwise
  // find the bar level with the old target.
  ReloadTaskList(true);
  _selectedItem = task;
  StartRoutine(ShowRewardWhenBarIsFull(task));
}

Engine::Routine PlayerGoalSet::ShowRewardWhenBarIsFull(Engine::Ref<PlayerTask> task) {
  co_await Engine::Until{[this] { return BarIsFull(); }};
  RewardScreen* screen = nullptr;
  if (task && !task->rewardContainers.empty() && taskRewardScreenTemplate && Menu()) {
    const Engine::Ref<Engine::Object> screenObject =
        Engine::Instantiate(*taskRewardScreenTemplate, Menu()->GetObject().Parent());
    screen = screenObject->GetComponentInChildren<RewardScreen>(true);
    if (screen) {
      screen->SetAwards(*task);
      screen->TriggerTaskRewardShow(task->TaskID(), playerTaskSetID);
    }
  }
  // The screen, or for want of one the HUD at once, shows what was paid in at the row's hide.
  if (task && PassOn(PrepaidRewards::ForTask(task->TaskID())) && !screen)
    PrepaidRewards::ReleaseAll(PrepaidRewards::ForTask(task->TaskID()));
  // Comes last, so that this hold on the menu lasts until the reward screen, if there is one, has
  // been started.
  Release();
}

void PlayerGoalSet::RemoveGoalSet() {
  StartRemoval();
}

void PlayerGoalSet::StartRemoval() {
  if (Menu()) {
    Menu()->HoldForReward();
    // Counted so that OnDestroy gives the hold back if the section goes while the routine is still
    // waiting.
    ++_heldRewards;
  }
  StartRoutine(RemoveGoalSetAfterProgressBarFull());
}

Engine::Routine PlayerGoalSet::RemoveGoalSetAfterProgressBarFull() {
  co_await Engine::Until{[this] { return BarIsFull(); }};
  // Released before the section goes: its destruction would release it anyway, and the goal reward comes next.
  Release();
  if (!Menu()) co_return;
  // The menu shows the set's reward, paid in at the last row's hide.
  PassOn(PrepaidRewards::ForSet(playerTaskSetID));
  Menu()->RemoveGoalSet(*this);
}

void PlayerGoalSet::Release() {
  if (_heldRewards <= 0) return;
  // Lowered before the menu is looked up, so that the loop in OnDestroy ends even without a menu.
  --_heldRewards;
  if (Menu()) Menu()->ReleaseForReward();
}

void PlayerGoalSet::ToggleCollapseBtn() {
  if (Menu() && Menu()->IsAwaitingReward()) return;
  // isFolded still has the old state here: a folded list gets its rows switched on, and the flag
  // flips last.
  for (const auto& item : _listItems) {
    if (item) item->GetObject().SetActive(isFolded);
  }
  if (arrowSign) arrowSign->SetActive(!isFolded);
  if (minusSign) minusSign->SetActive(isFolded);
  if (isFolded) TriggerTaskListItemAnimation();
  isFolded = !isFolded;
}
