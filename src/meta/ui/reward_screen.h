#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "meta/ui/reward_container.h"

#include <string>
#include <vector>

class PlayerTask;
class PlayerTaskSet;

/// One reward on the reward screen: the currency's icon and the amount.
class RewardItem : public Engine::Component {
public:
  static void Describe(Engine::Type<RewardItem>& type) {
    type.Field("itemRewardContainer", &RewardItem::itemRewardContainer)
        .Field("rewardImg", &RewardItem::rewardImg)
        .Field("rewardTxt", &RewardItem::rewardTxt);
  }

  Engine::Ref<ItemRewardContainer> itemRewardContainer;
  Engine::Ref<Engine::Image> rewardImg;
  Engine::Ref<Engine::Label> rewardTxt;

protected:
  void OnStart() override;
};

/// What a finished task or a completed goal set pays: one row per reward, claimed with one tap, which adds every
/// amount to the inventory and records it. A lock keeps a claim from running twice. A claimed screen is destroyed.
/// Screens show one at a time: a task's last row brings its task's reward and then its goal's, in that order.
class RewardScreen : public Engine::Component {
public:
  enum class RewardScreenType { TaskReward = 0, GoalReward = 1 };

  static void Describe(Engine::Type<RewardScreen>& type) {
    type.Field("rewardItemTemplate", &RewardScreen::rewardItemTemplate)
        .Field("root", &RewardScreen::root)
        .Field("goalRewardElements", &RewardScreen::goalRewardElements)
        .Field("taskRewardElements", &RewardScreen::taskRewardElements)
        .Field("rewardsContainer", &RewardScreen::rewardsContainer)
        .Operation("OnShowAnimationStarted", &RewardScreen::OnShowAnimationStarted)
        .Operation("OnShowAnimationEnded", &RewardScreen::OnShowAnimationEnded)
        .Operation("TriggerRewardHide", &RewardScreen::TriggerRewardHide);
  }

  static constexpr const char* giftTrigger = "1 gift";
  static constexpr const char* goalRewardShownBool = "Goal complete reward_show";

  /// The top and bottom HUDs hide.
  static inline Engine::Event<> OnRewardScreenShown;
  static inline Engine::Event<> OnRewardScreenToHide;
  /// The top HUD shows.
  static inline Engine::Event<> OnRewardClaimed;
  /// The bottom HUD shows.
  static inline Engine::Event<> OnRewardScreenHidden;

  void SetAwards(PlayerTask& task);
  void SetAwards(PlayerTaskSet& taskSet);
  void ClearPreviousAwards();
  void PopulateRewardItem(ItemRewardContainer* itemRewardContainer);
  void TriggerTaskRewardShow(const std::string& playerTaskID, const std::string& playerTaskSetID);
  void TriggerGoalRewardShow(const std::string& playerTaskSetID);
  static void ToggleObjectList(const std::vector<Engine::Ref<Engine::Object>>& objects, bool toBeActive);
  /// At the start of the show animation: the goals menu hides.
  void OnShowAnimationStarted();
  void OnShowAnimationEnded();
  /// The claim: hides the screen and pays every row, once.
  void TriggerRewardHide();
  /// Pays every row. Called by the claim only.
  void OnHideAnimationCompleted();
  void ClaimRewards(const std::string& currency, int quantity);

  void AcquireRewardLock() { _rewardLocked = true; }
  void ReleaseRewardLock() { _rewardLocked = false; }
  bool CannotReward() const { return _rewardLocked; }

  const std::vector<Engine::Ref<RewardItem>>& RewardItems() const { return _rewardItems; }
  RewardScreenType ScreenType() const { return _rewardScreenType; }

  Engine::Ref<RewardItem> rewardItemTemplate;
  Engine::Ref<Engine::Object> root;
  std::vector<Engine::Ref<Engine::Object>> goalRewardElements;
  std::vector<Engine::Ref<Engine::Object>> taskRewardElements;
  Engine::Ref<Engine::Object> rewardsContainer;

protected:
  void OnDestroy() override;

private:
  /// The key under which the reward was paid in ahead of its claim.
  std::string PrepaidKey() const;
  void Fill(const std::vector<Engine::Ref<ItemRewardContainer>>& containers, RewardScreenType type);
  /// Shows the screen now, or once the screens already on show have been claimed.
  void ShowInTurn(RewardScreenType shown);
  Engine::Routine ShowAfterTheOthers(RewardScreenType shown);
  void Show(RewardScreenType shown);
  void LeaveShow();
  static void RecordFunnelStep(const std::string& name);

  std::vector<Engine::Ref<RewardItem>> _rewardItems;
  RewardScreenType _rewardScreenType = RewardScreenType::TaskReward;
  std::string _playerTaskID;
  std::string _playerTaskSetID;
  bool _rewardLocked = false;
  bool _onShow = false;

  /// How many screens are shown and not yet claimed.
  static inline int _screensOnShow = 0;
};
