#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"
#include "meta/tasks/player_task.h"

#include <map>
#include <string>
#include <vector>

class PlayerAction;

/// The town's tasks: which goal sets and tasks are on offer, the start of a task with the flight of its stars from
/// the HUD to its row, its actions one after another, and its end, which spends the cost. Task progress lives in the
/// player; set states are worked out from it. Main thread only.
class PlayerTaskManager : public Engine::Component {
public:
  static void Describe(Engine::Type<PlayerTaskManager>& type) {
    type.Field("playerTaskSuperSet", &PlayerTaskManager::playerTaskSuperSet);
  }

  /// A task passed its checks and is about to start.
  static inline Engine::Event<> OnPrepareToStartTask;
  /// The task's menu is about to hide and its actions to run.
  static inline Engine::Event<> OnTaskStart;
  /// The task has ended.
  static inline Engine::Event<> OnTaskEnd;

  // Playing a task.
  /// Starts a queued task that can be started and paid for; false, and nothing happens, otherwise.
  bool StartTask(PlayerTask* task);
  /// Hides the goals menu; its hide starts the task's first action.
  void DismissMenuToStartTask();
  void PerformTaskAction();
  /// Called by the current action when it is done.
  void TryFinishAction();
  void FinishTask(PlayerTask* task);
  /// For testing: finishes every task before this one and plays it, without cost.
  void JumpToTask(const std::string& taskID);

  // Queries.
  PlayerTaskSet* GetPlayerTaskSetByID(const std::string& taskSetID) const;
  PlayerTask* GetPlayerTaskByID(const std::string& taskID) const;
  bool IsTaskReadyToStart(PlayerTask& task) const;
  bool IsTaskSetFinished(const std::string& taskSetID) const;
  void UpdatePlayerTaskSetProgress(const std::string& taskSetID);
  /// The current tier of goal sets: the unfinished sets of the lowest priority.
  std::vector<PlayerTaskSet*> GetAvailableTaskSets() const;
  std::vector<PlayerTaskSet*> EnqueueNextSetOfGoals() const { return GetAvailableTaskSets(); }
  /// The unfinished tasks of the set whose prerequisites are finished, of its lowest priority.
  std::vector<PlayerTask*> GetAvailableTasksInSet(const std::string& taskSetID) const;
  PlayerTaskSet* EnqueueNextTaskSet() const;
  std::vector<PlayerTask*> GetNextTasks() const;
  bool PlayerCanStartATask() const;
  bool IsDoingTask() const { return static_cast<bool>(currentPlayerTask); }
  PlayerAction* CurrentPlayerAction() const;
  /// The share of the tasks that are finished, in whole percent.
  int GetD1CompletePercent() const;
  std::vector<std::string> GetAllTaskIDsInEverySet() const;

  Engine::Ref<PlayerTaskSuperSet> playerTaskSuperSet;
  std::map<std::string, Engine::Ref<PlayerTaskSet>> playerTaskSetMapping;
  std::map<std::string, Engine::Ref<PlayerTask>> playerTaskMapping;
  Engine::Ref<PlayerTask> currentPlayerTask;
  int currentActionIdx = -1;

protected:
  void OnCreate() override;
  void OnStart() override;

private:
  void InitPlayerTaskMapping();
  void UpdateEveryTaskSetProgress();
  void HookMenuHide();
  void UnhookMenuHide();
  /// After the goals menu's hide: the current action, once.
  void OnGoalsMenuHidden();
  Engine::Routine RaisePendingQuantity(std::string currencyID, int amount);
  void HoldBackCost(const std::string& currencyID, int amount);
  Engine::Routine RecomputeSetsWhenLoaded();

  std::vector<Engine::Ref<PlayerTaskSet>> _listOfSortedTaskSets;
  Engine::HandlerId _menuHidden{};
  /// How much of the current task's cost the pending quantity holds back, which its finish lowers again.
  int _costHeldBack = 0;
};
