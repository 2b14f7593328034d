#pragma once

#include "engine/scene/type.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

#include <string>
#include <vector>

class PlayerGoalsMenu;
class PlayerTask;
class PlayerTaskSet;

/// One task's row in the goals menu: its icon, text and cost ("GO" for a free one), with a badge when it can be paid.
/// Its animations drive the task's progress: shown, a Ready task becomes Queued; hidden, a PendingFinished task
/// becomes Finished.
class PlayerTaskItem : public Engine::Component {
public:
  static void Describe(Engine::Type<PlayerTaskItem>& type) {
    type.Field("taskImage", &PlayerTaskItem::taskImage)
        .Field("taskDescription", &PlayerTaskItem::taskDescription)
        .Field("cost", &PlayerTaskItem::cost)
        .Field("currencyIcon", &PlayerTaskItem::currencyIcon)
        .Field("button", &PlayerTaskItem::button)
        .Field("notification", &PlayerTaskItem::notification)
        .Operation("StartTask", &PlayerTaskItem::StartTask)
        .Operation("TriggerShowAnimationForNextItem", &PlayerTaskItem::TriggerShowAnimationForNextItem)
        .Operation("OnHideAnimationComplete", &PlayerTaskItem::OnHideAnimationComplete);
  }

  static constexpr const char* showTrigger = "pfb_task list item_show";
  static constexpr const char* shownBool = "pfb_task list item_shown";
  static constexpr const char* hideTrigger = "pfb_task list item_hide";

  /// The row's button: starts the task, or offers a level (or lives) when it cannot start yet.
  void StartTask();
  void TriggerShowAnimation();
  void TriggerShowAnimationForNextItem();
  void TriggerHideAnimation();
  void OnHideAnimationComplete();
  PlayerTaskItem* GetItemOnIndex(int index) const;

  /// Its hide has started and its reward is not yet on its way.
  bool IsHiding() const { return _holdsReward; }
  /// The section takes over the wait for the reward.
  void HandOverReward() { _holdsReward = false; }

  Engine::Ref<Engine::Image> taskImage;
  Engine::Ref<Engine::Label> taskDescription;
  Engine::Ref<Engine::Label> cost;
  Engine::Ref<Engine::Image> currencyIcon;
  Engine::Ref<Engine::Button> button;
  Engine::Ref<Engine::Object> notification;
  Engine::Ref<PlayerTask> task;

protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

private:
  PlayerGoalsMenu* Menu() const { return _menu.Get(); }

  Engine::Ref<PlayerGoalsMenu> _menu;
  bool _holdsReward = false;
};

/// One goal set's section in the goals menu: its title, a bar that fills as its tasks are finished with gift markers
/// where a task pays a reward, a collapse button, and its rows.
class PlayerGoalSet : public Engine::Component {
public:
  static void Describe(Engine::Type<PlayerGoalSet>& type) {
    type.Field("playerTaskItemTemplate", &PlayerGoalSet::playerTaskItemTemplate)
        .Field("taskListContainer", &PlayerGoalSet::taskListContainer)
        .Field("goalHeader", &PlayerGoalSet::goalHeader)
        .Field("taskSetTitle", &PlayerGoalSet::taskSetTitle)
        .Field("taskRewardScreenTemplate", &PlayerGoalSet::taskRewardScreenTemplate)
        .Field("arrowSign", &PlayerGoalSet::arrowSign)
        .Field("minusSign", &PlayerGoalSet::minusSign)
        .Field("progressBar", &PlayerGoalSet::progressBar)
        .Field("percentageLabel", &PlayerGoalSet::percentageLabel)
        .Field("fillSpeed", &PlayerGoalSet::fillSpeed)
        .Field("smallGiftTemplate", &PlayerGoalSet::smallGiftTemplate)
        .Operation("ToggleCollapseBtn", &PlayerGoalSet::ToggleCollapseBtn);
  }

  void ReloadTaskList(bool triggerListItemAnimation);
  void ReloadSmallGifts(PlayerTaskSet& taskSet);
  void ReloadProgressBar();
  void GoalSetDidAddToGoalsMenu() { ReloadTaskList(false); }
  void TriggerTaskListItemAnimation();
  PlayerTaskItem* MenuItemForPlayerTask(const PlayerTask* playerTask) const;
  bool ExistTaskItem(const PlayerTaskItem& taskItem) const;
  void RemoveListItem(PlayerTaskItem& taskItem);
  void RemoveGoalSet();
  /// Starts the section's removal once its bar is full.
  void StartRemoval();
  void ToggleCollapseBtn();
  void TriggerShowAnimation() {}

  const std::vector<Engine::Ref<PlayerTaskItem>>& Items() const { return _listItems; }

  Engine::Ref<PlayerTaskItem> playerTaskItemTemplate;
  Engine::Ref<Engine::Object> taskListContainer;
  Engine::Ref<Engine::Object> goalHeader;
  Engine::Ref<Engine::Label> taskSetTitle;
  Engine::Ref<Engine::Object> taskRewardScreenTemplate;
  Engine::Ref<Engine::Object> arrowSign;
  Engine::Ref<Engine::Object> minusSign;
  Engine::Ref<Engine::Slider> progressBar;
  Engine::Ref<Engine::Label> percentageLabel;
  float fillSpeed = 0.5f;
  Engine::Ref<Engine::Slider> smallGiftTemplate;

  std::string playerTaskSetID;
  bool isFolded = false;
  float targetPercent = 0;

protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

private:
  PlayerGoalsMenu* Menu() const { return _menu.Get(); }
  void SetBar(float value);
  bool BarIsFull() const;
  Engine::Routine ShowRewardWhenBarIsFull(Engine::Ref<PlayerTask> task);
  Engine::Routine RemoveGoalSetAfterProgressBarFull();
  void Release();

  std::vector<Engine::Ref<PlayerTaskItem>> _listItems;
  std::vector<Engine::Ref<Engine::Object>> _smallGifts;
  Engine::Ref<PlayerTask> _selectedItem;
  Engine::Ref<PlayerGoalsMenu> _menu;
  int _heldRewards = 0;
};
