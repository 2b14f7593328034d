/*
 * Gives a task its full id, its cost check, its spending and its ordered list of steps.
 * PlayerTaskManager first asks StartTask whether the task may begin, then plays the actions
 * gathered here, and calls FinishTask last, so the cost is checked at the start but leaves the
 * inventory only at the end.
 */
#include "meta/tasks/player_task.h"

#include "engine/core/log.h"
#include "meta/player/player.h"
#include "meta/tasks/player_action.h"
#include "meta/tasks/player_task_manager.h"
#include "services/analytics/data_logging_manager.h"
#include "services/analytics/logging_util.h"
#include "shell/app_interface.h"

void PlayerTask::OnCreate() {
  if (taskID.empty()) Engine::Log::Error("uniqueTaskSetName cannot be empty.");
  // Called for its side effect: an empty currency is replaced by the default.
  CostCurrency();
  RebuildActions();
}

// Set "garden" and task "bench" give "garden/bench". Without a parent set the bare task id is
// returned and nothing is kept, so the next call searches again.
std::string PlayerTask::TaskID() {
  if (taskSetID.empty()) {
    const PlayerTaskSet* set =
        GetObject().Parent() ? GetObject().Parent()->GetComponentInParent<PlayerTaskSet>() : nullptr;
    if (!set) {
      Engine::Log::Error("TaskSet " + taskID + "is not a child game object of TaskSetSet.");
      return taskID;
    }
    taskSetID = set->taskSetID;
  }
  return taskSetID + separator + taskID;
}

const std::string& PlayerTask::CostCurrency() {
  if (costCurrency.empty()) costCurrency = defaultCostCurrency;
  return costCurrency;
}

bool PlayerTask::PlayerCanAffordThisTask() {
  return Player::instance && Player::instance->inventory.CanAfford(CostCurrency(), cost);
}

// Only answers whether the task may start; it spends nothing and leaves the progress alone.
bool PlayerTask::StartTask() {
  const Engine::Ref<PlayerTaskManager>& manager = AppInterface::Instance().PlayerTaskManager;
  return manager && manager->IsTaskReadyToStart(*this) && PlayerCanAffordThisTask();
}

void PlayerTask::FinishTask() {
  Inventory& inventory = Player::instance->inventory;
  const std::string& currency = CostCurrency();
  if (!inventory.CanAfford(currency, cost)) {
    Engine::Log::Warning("this should not happen because we have checked when starting the task, Cannot afford {0} {1}",
                         cost, currency);
    return;
  }
  inventory.ConsumeCurrency(currency, cost);
  // Lets go of the amount held back for this task, which would otherwise stay pending after it was
  // spent.
  inventory.ModifyPendingQuantity(currency, -cost);
  if (const auto& logging = AppInterface::Instance().DataLoggingManager) {
    logging->RecordCurrencyChangeEvent(currency, cost, LoggingUtil::CreateContextForTaskComplete(taskSetID, taskID),
                                       LoggingUtil::STARS_TO_COMPLETE_TASK, LoggingUtil::SPEND);
    logging->RecordFunnelStepEvent(LoggingUtil::CreateFunnelStepEventForTask(taskID, LoggingUtil::COMPLETE_EVENT_TYPE));
  }
}

void PlayerTask::RebuildActions() {
  actions.clear();
  for (const auto& child : GetObject().Children()) {
    PlayerAction* action = child->GetComponent<PlayerAction>();
    // Each child yields exactly one action, so an action's index equals its child's position.
    if (!action) action = &child->AddComponent<DesignSpotAction>();
    actions.emplace_back(action);
  }
}

void PlayerTaskSet::OnCreate() {
  if (taskSetID.empty()) Engine::Log::Error("taskSetID cannot be empty.");
}
