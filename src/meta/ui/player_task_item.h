#pragma once

#include "engine/scene/type.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "meta/tasks/player_task.h"

#include <string>
#include <utility>
#include <vector>

class PlayerGoalsMenu;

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
  /// The section takes over the wait for the reward, and the rewards paid in at the hide that the HUD holds back.
  std::vector<std::string> HandOverReward() {
    _holdsReward = false;
    return std::exchange(_prepaid, {});
  }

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
  void Prepay(const std::string& reward, const std::vector<Engine::Ref<ItemRewardContainer>>& containers);

  Engine::Ref<PlayerGoalsMenu> _menu;
  bool _holdsReward = false;
  /// The keys of the rewards paid in at its hide.
  std::vector<std::string> _prepaid;
};
