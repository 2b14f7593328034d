#include "meta/ui/player_task_item.h"

#include "engine/animation/animator.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/ui/player_goal_set.h"
#include "meta/ui/player_goals_menu.h"
#include "meta/ui/prepaid_rewards.h"
#include "meta/ui/reward_container.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"

#include <string>

namespace {

PlayerTask::TaskState StateOf(PlayerTask& task) {
  return Player::instance->GetPlayerTaskProgress(task.TaskID());
}

} // namespace

void PlayerTaskItem::OnStart() {
  if (!task) return;
  if (taskImage) taskImage->sprite = task->displayIcon;
  if (taskDescription) taskDescription->text = task->displayText;
  if (cost) cost->text = task->cost != 0 ? std::to_string(task->cost) : "GO";
  if (currencyIcon) {
    if (task->cost == 0) {
      currencyIcon->GetObject().SetActive(false);
    } else if (auto icon = CurrencyIcon(task->CostCurrency())) {
      currencyIcon->sprite = std::move(icon);
    }
  }
  const PlayerTask::TaskState state = StateOf(*task);
  if (button && (state == PlayerTask::TaskState::PendingFinished || state == PlayerTask::TaskState::Finished))
    button->interactable = false;
}

void PlayerTaskItem::OnDestroy() {
  // A row that goes before its hide has ended lets the menu go on.
  if (_holdsReward) {
    _holdsReward = false;
    if (PlayerGoalsMenu* menu = Menu()) menu->ReleaseForReward();
  }
  // Its reward screens will not come: the HUD shows the rewards, which the inventory has.
  for (const std::string& reward : std::exchange(_prepaid, {}))
    PrepaidRewards::ReleaseAll(reward);
}

void PlayerTaskItem::OnCreate() {
  _menu = GetObject().GetComponentInParent<PlayerGoalsMenu>();
}

void PlayerTaskItem::StartTask() {
  AppInterface& app = AppInterface::Instance();
  // While one task starts or plays, or a finished row's reward is on its way, rows take no taps: a second start would
  // take the place of the first.
  if (!task || !app.PlayerTaskManager || app.PlayerTaskManager->IsDoingTask()) return;
  if (PlayerGoalsMenu* menu = Menu(); menu && menu->IsAwaitingReward()) return;
  // Nor do the rows of a menu that is closing: the player has left it, and they are on their way out.
  if (PlayerGoalsMenu* menu = Menu(); menu && app.AppMenuManager && app.AppMenuManager->playerGoalsMenu() != menu)
    return;
  // A row queues its task as it shows; tapped before that, it has nothing to start yet.
  if (StateOf(*task) == PlayerTask::TaskState::Ready) return;
  if (button) button->interactable = false;
  if (app.PlayerTaskManager->StartTask(task.Get())) return;
  if (!app.AppMenuManager) return;
  app.AppMenuManager->HidePlayerGoalsMenu();
  if (Player::instance->inventory.Lives() != 0)
    app.AppMenuManager->ShowMatch3Popup();
  else
    app.AppMenuManager->ShowRefillLivesMenu();
}

void PlayerTaskItem::TriggerShowAnimation() {
  auto* animator = GetComponent<Engine::Animator>();
  if (!animator || !task) return;
  switch (StateOf(*task)) {
  case PlayerTask::TaskState::Ready:
    Player::instance->SetPlayerTaskProgress(task->TaskID(), PlayerTask::TaskState::Queued);
    animator->SetTrigger(showTrigger);
    break;
  case PlayerTask::TaskState::Queued:
  case PlayerTask::TaskState::PendingFinished: animator->SetBool(shownBool, true); break;
  case PlayerTask::TaskState::Finished: break;
  }
}

void PlayerTaskItem::TriggerShowAnimationForNextItem() {
  const Engine::Object* parent = GetObject().Parent();
  if (!parent) return;
  const int index = GetObject().SiblingIndex();
  if (index == parent->ChildCount() - 1) {
    if (PlayerTaskItem* first = GetItemOnIndex(0)) first->TriggerHideAnimation();
  } else if (PlayerTaskItem* next = GetItemOnIndex(index + 1)) {
    next->TriggerShowAnimation();
  }
}

void PlayerTaskItem::TriggerHideAnimation() {
  PlayerGoalsMenu* menu = Menu();
  const auto& manager = AppInterface::Instance().PlayerTaskManager;
  // A menu that is closing or starting a task would take the row, and with it the task's reward, away half-way.
  if ((menu && menu->IsLeaving()) || (manager && manager->IsDoingTask())) return;
  const Engine::Object* parent = GetObject().Parent();
  if (!parent) return;
  for (int index = GetObject().SiblingIndex(); index < parent->ChildCount(); ++index) {
    PlayerTaskItem* item = GetItemOnIndex(index);
    if (!item || !item->task || StateOf(*item->task) != PlayerTask::TaskState::PendingFinished) continue;
    auto* animator = item->GetComponent<Engine::Animator>();
    if (!animator) continue;
    animator->SetTrigger(hideTrigger);
    PlayerTask& finished = *item->task;
    const std::string& setID = finished.taskSetID;
    const bool setWasFinished =
        Player::instance->GetPlayerTaskSetProgress(setID) == PlayerTaskSet::TaskSetState::Finished;
    Player::instance->SetPlayerTaskProgress(finished.TaskID(), PlayerTask::TaskState::Finished);
    if (manager) manager->UpdatePlayerTaskSetProgress(setID);
    // The rewards go into the inventory with the task's state, so that the same save carries both; the HUD shows them
    // when they are claimed.
    item->Prepay(PrepaidRewards::ForTask(finished.TaskID()), finished.rewardContainers);
    const PlayerTaskSet* set = manager ? manager->GetPlayerTaskSetByID(setID) : nullptr;
    if (set && !setWasFinished &&
        Player::instance->GetPlayerTaskSetProgress(setID) == PlayerTaskSet::TaskSetState::Finished) {
      item->Prepay(PrepaidRewards::ForSet(setID), set->rewardContainers);
    }
    if (menu && !item->_holdsReward) {
      item->_holdsReward = true;
      menu->HoldForReward();
    }
  }
}

void PlayerTaskItem::Prepay(const std::string& reward,
                            const std::vector<Engine::Ref<ItemRewardContainer>>& containers) {
  if (containers.empty()) return;
  PrepaidRewards::Pay(reward, containers);
  _prepaid.push_back(reward);
}

void PlayerTaskItem::OnHideAnimationComplete() {
  if (const auto& menus = AppInterface::Instance().AppMenuManager) menus->RemoveTaskFromTaskMenu(*this);
}

PlayerTaskItem* PlayerTaskItem::GetItemOnIndex(int index) const {
  const Engine::Object* parent = GetObject().Parent();
  if (!parent || index < 0 || index >= parent->ChildCount()) return nullptr;
  return parent->Child(index).GetComponent<PlayerTaskItem>();
}
