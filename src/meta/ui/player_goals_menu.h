#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"
#include "framework/ui/default_menu.h"
#include "meta/ui/player_goal_set.h"

#include <vector>

class PlayerTask;

/// The goals menu: one section per goal set on offer, and in each a row per task that can be started. The rows'
/// animations turn tasks from Ready to Queued as they show and from PendingFinished to Finished as they go; a row that
/// goes fills its section's bar and then shows the task's reward, and a finished set makes way for the next tier of
/// goals and shows the goal's reward.
class PlayerGoalsMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<PlayerGoalsMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("playerGoalSetTemplate", &PlayerGoalsMenu::playerGoalSetTemplate)
        .Field("goalListContainer", &PlayerGoalsMenu::goalListContainer)
        .Field("goalRewardScreenTemplate", &PlayerGoalsMenu::goalRewardScreenTemplate)
        .Field("noGoalsNotice", &PlayerGoalsMenu::noGoalsNotice)
        .Operation("TriggerTaskListItemAnimation", &PlayerGoalsMenu::TriggerTaskListItemAnimation)
        .Operation("OnHideAnimationCompleted", &PlayerGoalsMenu::OnHideAnimationCompleted)
        .Operation("DismissGoalMenu", &PlayerGoalsMenu::DismissGoalMenu);
  }

  static constexpr const char* shownBool = "TaskList_shown";

  using HideMenuAnimationCompleted = Engine::Event<>;
  /// The menu's hide has finished.
  static inline HideMenuAnimationCompleted OnHideMenuAnimationCompletedEvent;
  /// The player dismissed the menu.
  static inline Engine::Event<> OnGoalsMenuDismissed;

  void MenuDidBecomeTopMenu() override;
  bool HandleAndroidBackNavigation() override;

  void ReloadGoalList(bool triggerListItemAnimation);
  void TriggerTaskListItemAnimation();
  void TriggerGoalSetAnimation() {}
  PlayerTaskItem* MenuItemForPlayerTask(const PlayerTask* playerTask) const;
  void RemoveListItem(PlayerTaskItem& taskItem);
  void RemoveGoalSet(PlayerGoalSet& goalSet);
  /// Plays the hide; its end closes the menu. It hides the base's `CloseMenu` without overriding it (a function
  /// template never overrides), so that the stack's own closing, and the base's operation, stay immediate.
  template <class = void>
  void CloseMenu() {
    PlayHide();
  }
  void OnHideAnimationCompleted();
  void DisallowDismiss() { _disallowDismiss = true; }
  /// The back key and the menu's close control: hides the menu, unless a task or a reward is on its way.
  void DismissGoalMenu();

  /// A finished row's reward is on its way: until it has been shown, the menu stays, and rows and collapse buttons
  /// take no taps.
  void HoldForReward() { ++_rewardsOnTheirWay; }
  void ReleaseForReward();
  bool IsAwaitingReward() const { return _rewardsOnTheirWay > 0; }
  /// Closing, or about to start a task: no finished row starts to go.
  bool IsLeaving() const { return _closing || _disallowDismiss; }

  const std::vector<Engine::Ref<PlayerGoalSet>>& GoalSets() const { return _listGoalSets; }

  Engine::Ref<PlayerGoalSet> playerGoalSetTemplate;
  Engine::Ref<Engine::Object> goalListContainer;
  Engine::Ref<Engine::Object> goalRewardScreenTemplate;
  /// Shown instead of an empty list once every goal set is finished; may be missing.
  Engine::Ref<Engine::Object> noGoalsNotice;

protected:
  void OnStart() override;
  void OnDestroy() override;

private:
  void PlayHide();

  std::vector<Engine::Ref<PlayerGoalSet>> _listGoalSets;
  bool _disallowDismiss = false;
  bool _closing = false;
  int _rewardsOnTheirWay = 0;
};

/// The HUD's goals button.
class PlayerTaskMenuButton : public Engine::Component {
public:
  static void Describe(Engine::Type<PlayerTaskMenuButton>& type) {
    type.Operation("ShowPlayerTaskMenu", &PlayerTaskMenuButton::ShowPlayerTaskMenu);
  }

  void ShowPlayerTaskMenu();
};
