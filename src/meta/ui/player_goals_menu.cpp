/*
 * Builds one section per available goal set, routes a finished row to the section that holds it,
 * and rebuilds the list before a finished set's reward is shown. RemoveListItem starts a section's
 * removal once the player's progress reads Finished; RemoveGoalSet destroys the section, reloads
 * the list and opens the reward screen. The hold count and the dismiss flag block dismissal while
 * a reward or a task start is pending.
 */
#include "meta/ui/player_goals_menu.h"

#include "engine/animation/animator.h"
#include "engine/scene/loader.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/ui/player_goal_set.h"
#include "meta/ui/prepaid_rewards.h"
#include "meta/ui/reward_screen.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"

#include <algorithm>

void PlayerGoalsMenu::OnStart() {
  PlayerTaskManager::OnPrepareToStartTask.Add(this, &PlayerGoalsMenu::DisallowDismiss);
}

void PlayerGoalsMenu::OnDestroy() {
  // The event belongs to the class and outlives this menu, so a handler left behind would be
  // called on a destroyed object.
  PlayerTaskManager::OnPrepareToStartTask.RemoveAll(this);
}

void PlayerGoalsMenu::MenuDidBecomeTopMenu() {
  DefaultMenu::MenuDidBecomeTopMenu();
  ReloadGoalList(false);
}

bool PlayerGoalsMenu::HandleAndroidBackNavigation() {
  if (!closeMenuOnAndroidBackButton) return false;
  DismissGoalMenu();
  // The key counts as handled even when DismissGoalMenu refuses because a reward is on its way.
  return true;
}

void PlayerGoalsMenu::ReloadGoalList(bool triggerListItemAnimation) {
  if (goalListContainer) {
    for (const auto& child : goalListContainer->Children())
      Engine::Destroy(child.get());
  }
  // Cleared ahead of the early returns, so that with no manager or no sets GoalSets() is empty
  // instead of listing destroyed sections.
  _listGoalSets.clear();
  const auto& manager = AppInterface::Instance().PlayerTaskManager;
  if (!manager) return;
  const std::vector<PlayerTaskSet*> sets = manager->GetAvailableTaskSets();
  if (noGoalsNotice) noGoalsNotice->SetActive(sets.empty());
  if (sets.empty()) return;
  if (goalListContainer && playerGoalSetTemplate) {
    for (PlayerTaskSet* set : sets) {
      PlayerGoalSet& section = Engine::Instantiate(*playerGoalSetTemplate, goalListContainer.Get());
      section.playerTaskSetID = set->taskSetID;
      if (section.taskSetTitle) section.taskSetTitle->text = set->displayName;
      section.ReloadTaskList(false);
      _listGoalSets.emplace_back(&section);
    }
  }
  if (triggerListItemAnimation) TriggerGoalSetAnimation();
}

void PlayerGoalsMenu::TriggerTaskListItemAnimation() {
  // Walks a copy, because ReloadGoalList and RemoveGoalSet change _listGoalSets and would
  // invalidate the loop if a section's call led to them.
  for (const auto& section : std::vector(_listGoalSets)) {
    if (section) section->TriggerTaskListItemAnimation();
  }
}

PlayerTaskItem* PlayerGoalsMenu::MenuItemForPlayerTask(const PlayerTask* playerTask) const {
  for (const auto& section : _listGoalSets) {
    if (!section) continue;
    if (PlayerTaskItem* item = section->MenuItemForPlayerTask(playerTask)) return item;
  }
  return nullptr;
}

void PlayerGoalsMenu::RemoveListItem(PlayerTaskItem& taskItem) {
  for (const auto& section : std::vector(_listGoalSets)) {
    if (!section || !section->ExistTaskItem(taskItem)) continue;
    section->RemoveListItem(taskItem);
    // The row's TriggerHideAnimation updated this progress when the hide began, so it can read
    // Finished before the set's last row has left.
    if (Player::instance->GetPlayerTaskSetProgress(section->playerTaskSetID) == PlayerTaskSet::TaskSetState::Finished)
      section->StartRemoval();
    return;
  }
}

void PlayerGoalsMenu::RemoveGoalSet(PlayerGoalSet& goalSet) {
  // Copied, because goalSet is destroyed below and the ID is still needed for the lookup, the held
  // reward and the screen.
  const std::string setID = goalSet.playerTaskSetID;
  std::erase_if(_listGoalSets, [&](const Engine::Ref<PlayerGoalSet>& each) { return each.Get() == &goalSet; });
  Engine::Destroy(&goalSet.GetObject());
  ReloadGoalList(false);

  const auto& manager = AppInterface::Instance().PlayerTaskManager;
  PlayerTaskSet* set = manager ? manager->GetPlayerTaskSetByID(setID) : nullptr;
  RewardScreen* screen = nullptr;
  if (set && !set->rewardContainers.empty() && goalRewardScreenTemplate) {
    const Engine::Ref<Engine::Object> screenObject =
        Engine::Instantiate(*goalRewardScreenTemplate, GetObject().Parent());
    screen = screenObject->GetComponentInChildren<RewardScreen>(true);
  }
  // Without a screen the HUD shows at once the reward that was paid in at the last row's hide.
  if (!screen) {
    PrepaidRewards::ReleaseAll(PrepaidRewards::ForSet(setID));
    return;
  }
  screen->SetAwards(*set);
  screen->TriggerGoalRewardShow(setID);
  TriggerTaskListItemAnimation();
}

void PlayerGoalsMenu::PlayHide() {
  // Set before the animation starts, so that IsLeaving() stops further rows from hiding while the
  // menu goes.
  _closing = true;
  if (auto* animator = GetComponent<Engine::Animator>()) {
    animator->SetBool(shownBool, false);
  } else {
    OnHideAnimationCompleted();
  }
}

void PlayerGoalsMenu::OnHideAnimationCompleted() {
  // Qualified on purpose: a plain CloseMenu() would pick this class's template and start the hide
  // again.
  DefaultMenu::CloseMenu();
  OnHideMenuAnimationCompletedEvent();
}

void PlayerGoalsMenu::DismissGoalMenu() {
  if (_disallowDismiss || IsAwaitingReward()) return;
  if (const auto& menus = AppInterface::Instance().AppMenuManager) menus->HidePlayerGoalsMenu();
  OnGoalsMenuDismissed();
}

void PlayerGoalsMenu::ReleaseForReward() {
  // Stops at 0: if an extra release left -1, the next HoldForReward would only reach 0 and
  // IsAwaitingReward would miss that reward.
  _rewardsOnTheirWay = std::max(_rewardsOnTheirWay - 1, 0);
}

void PlayerTaskMenuButton::ShowPlayerTaskMenu() {
  if (const auto& menus = AppInterface::Instance().AppMenuManager) menus->ShowPlayerGoalsMenu();
}
