#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/type.h"
#include "meta/ui/reward_container.h"

#include <memory>
#include <string>
#include <vector>

class PlayerAction;

/// One task of the town: what it costs, which tasks must be finished first, and its steps, the actions on its child
/// objects, in child order. Its progress is kept in the player under its full id, "<set id>/<task id>".
class PlayerTask : public Engine::Component {
public:
  enum class TaskState { Ready = 0, Queued = 1, PendingFinished = 2, Finished = 3 };

  static void Describe(Engine::Type<PlayerTask>& type) {
    type.Field("taskID", &PlayerTask::taskID)
        .Field("taskSetID", &PlayerTask::taskSetID)
        .Field("priority", &PlayerTask::priority)
        .Field("prerequisites", &PlayerTask::prerequisites)
        .Field("costCurrency", &PlayerTask::costCurrency)
        .Field("cost", &PlayerTask::cost)
        .Field("displayText", &PlayerTask::displayText)
        .Field("displayIcon", &PlayerTask::displayIcon)
        .Field("rewardContainers", &PlayerTask::rewardContainers);
  }

  static constexpr const char* separator = "/";
  static constexpr const char* defaultCostCurrency = "star";

  /// The full id. A task without a set id takes its parent set's the first time it is asked, and keeps it.
  std::string TaskID();

  /// The currency of the cost; an empty one means stars.
  const std::string& CostCurrency();
  bool PlayerCanAffordThisTask();
  /// Every prerequisite is finished and the cost can be paid.
  bool StartTask();
  /// Spends the cost, and records the spending.
  void FinishTask();

  /// Takes the actions from the child objects again, in child order; a child without one becomes a design-spot action.
  void RebuildActions();

  std::string taskID;
  std::string taskSetID;
  int priority = 0;
  std::vector<Engine::Ref<PlayerTask>> prerequisites;
  std::string costCurrency = defaultCostCurrency;
  int cost = 0;
  std::string displayText;
  std::shared_ptr<const Engine::Sprite> displayIcon;
  std::vector<Engine::Ref<PlayerAction>> actions;
  std::vector<Engine::Ref<ItemRewardContainer>> rewardContainers;

protected:
  void OnCreate() override;
};

/// A goal set: tasks that the goals menu shows together, a title, and the reward for finishing enough of them.
class PlayerTaskSet : public Engine::Component {
public:
  enum class TaskSetState { Ready = 0, Finished = 1 };

  static void Describe(Engine::Type<PlayerTaskSet>& type) {
    type.Field("taskSetID", &PlayerTaskSet::taskSetID)
        .Field("playerTasks", &PlayerTaskSet::playerTasks)
        .Field("priority", &PlayerTaskSet::priority)
        .Field("displayName", &PlayerTaskSet::displayName)
        .Field("requiredCompletedTasks", &PlayerTaskSet::requiredCompletedTasks)
        .Field("rewardContainers", &PlayerTaskSet::rewardContainers);
  }

  std::string taskSetID;
  std::vector<Engine::Ref<PlayerTask>> playerTasks;
  int priority = 0;
  std::string displayName;
  int requiredCompletedTasks = 0;
  std::vector<Engine::Ref<ItemRewardContainer>> rewardContainers;

protected:
  void OnCreate() override;
};

/// The root of the town's tasks: every goal set.
class PlayerTaskSuperSet : public Engine::Component {
public:
  static void Describe(Engine::Type<PlayerTaskSuperSet>& type) {
    type.Field("allTaskSets", &PlayerTaskSuperSet::allTaskSets);
  }

  std::vector<Engine::Ref<PlayerTaskSet>> allTaskSets;
};
