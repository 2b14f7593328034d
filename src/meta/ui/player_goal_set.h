#pragma once

#include "engine/scene/type.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "meta/ui/player_task_item.h"

#include <string>
#include <vector>

class PlayerGoalsMenu;
class PlayerTask;
class PlayerTaskSet;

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
  /// Gives up the reward held back from the HUD, to whoever shows it; false when the section did not hold it.
  bool PassOn(const std::string& reward);

  std::vector<Engine::Ref<PlayerTaskItem>> _listItems;
  std::vector<Engine::Ref<Engine::Object>> _smallGifts;
  Engine::Ref<PlayerTask> _selectedItem;
  Engine::Ref<PlayerGoalsMenu> _menu;
  int _heldRewards = 0;
  /// The keys of the rewards paid in at its rows' hides that no screen shows yet.
  std::vector<std::string> _prepaid;
};
