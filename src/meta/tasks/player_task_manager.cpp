/*
 * Sorts and maps the goal sets and tasks, decides which are on offer, and plays one task at a
 * time. StartTask checks a task and makes it current, icons may fly while its cost is held back,
 * and the goals menu is then hidden; the end of that hide performs the first action. Actions
 * report back through TryFinishAction, which performs the next one or calls FinishTask.
 * currentPlayerTask, currentActionIdx and _costHeldBack carry the running task between these
 * callbacks. StartTask and FinishTask read Player::instance without a check, so a player must
 * exist before a task is played.
 */
#include "meta/tasks/player_task_manager.h"

#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "meta/player/player.h"
#include "meta/tasks/player_action.h"
#include "meta/ui/doober_manager.h"
#include "meta/ui/player_goal_set.h"
#include "meta/ui/player_goals_menu.h"
#include "meta/ui/reward_container.h"
#include "services/analytics/data_logging_manager.h"
#include "services/analytics/logging_util.h"
#include "shell/app_interface.h"
#include "shell/game_manager.h"
#include "shell/hud/top_hud.h"
#include "shell/hud/ui_currency_display.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/save/save_state_manager.h"

#include <algorithm>

namespace {

// Empty references go first, because the sort reads the priority through each one. The sort is
// stable: A with priority 2, B with 1 and C with 1 become B, C, A, so equal priorities keep their
// listed order.
template <class T>
void SortByPriority(std::vector<Engine::Ref<T>>& list) {
  std::erase_if(list, [](const Engine::Ref<T>& each) { return !each; });
  std::ranges::stable_sort(list, {}, [](const Engine::Ref<T>& each) { return each->priority; });
}

void RecordFunnelStep(const std::string& name) {
  if (const auto& logging = AppInterface::Instance().DataLoggingManager) logging->RecordFunnelStepEvent(name);
}

PlayerTask::TaskState StateOf(PlayerTask& task) {
  return Player::instance->GetPlayerTaskProgress(task.TaskID());
}

/// The walk that offers only the lowest priority left: skipped entries do not hold back the rest, and the first
/// entry kept fixes the priority.
template <class T, class Skip>
std::vector<T*> LowestTier(const std::vector<Engine::Ref<T>>& sorted, Skip skip) {
  std::vector<T*> tier;
  for (const auto& each : sorted) {
    if (!each || skip(*each)) continue;
    // Relies on the list being sorted, as the first different priority ends the walk. With
    // priorities 1, 2, 2, 3 and the first entry skipped, the two entries of priority 2 are
    // returned.
    if (!tier.empty() && each->priority != tier.front()->priority) break;
    tier.push_back(each.Get());
  }
  return tier;
}

} // namespace

void PlayerTaskManager::OnCreate() {
  InitPlayerTaskMapping();
}

void PlayerTaskManager::OnStart() {
  StartRoutine(RecomputeSetsWhenLoaded());
}

Engine::Routine PlayerTaskManager::RecomputeSetsWhenLoaded() {
  // The sets were worked out before the saved progress was there; as each load completes they are worked out again,
  // before anyone hears of the load, so that a set finished in an earlier session stays finished and the next tier
  // is offered.
  co_await Engine::Until{[] { return SaveStateManager::instance.Get() != nullptr; }};
  SaveStateManager::instance->loadStateComplete.Add(this, &PlayerTaskManager::UpdateEveryTaskSetProgress);
  // The event alone would miss a load that completed before the handler was added.
  if (SaveStateManager::instance->IsLoaded()) UpdateEveryTaskSetProgress();
}

void PlayerTaskManager::InitPlayerTaskMapping() {
  if (!playerTaskSuperSet) {
    Engine::Log::Error("PlayerTaskManager has no task super set.");
    return;
  }
  // Either may be missing here; the maps are still built, without touching progress or adding bark
  // checks.
  Player* player = Player::instance.get();
  GameManager* game = AppInterface::Instance().GameManager.Get();
  SortByPriority(playerTaskSuperSet->allTaskSets);
  for (const auto& set : playerTaskSuperSet->allTaskSets) {
    // Of two sets with the same id, the one that sorts first is kept; the other's tasks are not
    // mapped either.
    if (playerTaskSetMapping.contains(set->taskSetID)) {
      Engine::Log::Error("Duplicate ID PlayerTaskSet" + set->taskSetID);
      continue;
    }
    SortByPriority(set->playerTasks);
    for (const auto& task : set->playerTasks) {
      const std::string id = task->TaskID();
      // A duplicate task keeps its place in the set's list; only the map ignores it, so a lookup
      // by this id gives the first task.
      if (playerTaskMapping.contains(id)) {
        Engine::Log::Error("Duplicate ID PlayerTask" + id);
      } else {
        playerTaskMapping.emplace(id, task);
        if (player) player->TouchPlayerTaskProgress(id);
      }
      for (const auto& action : task->actions) {
        if (game && action && dynamic_cast<CharacterResponseAction*>(action.Get()))
          game->AddCharacterBarkCheck(action->Name());
      }
    }
    playerTaskSetMapping.emplace(set->taskSetID, set);
    _listOfSortedTaskSets.push_back(set);
    // Has to follow the emplace above, since the update finds the set through the map.
    UpdatePlayerTaskSetProgress(set->taskSetID);
  }
  SortByPriority(_listOfSortedTaskSets);
}

void PlayerTaskManager::UpdateEveryTaskSetProgress() {
  for (const auto& set : _listOfSortedTaskSets) {
    if (set) UpdatePlayerTaskSetProgress(set->taskSetID);
  }
}

// The refusals all come before the first event or field change, so a false result leaves a running
// task as it was. The task must already be Queued; this method does not change its progress.
bool PlayerTaskManager::StartTask(PlayerTask* task) {
  if (!task) return false;
  const std::string id = task->TaskID();
  if (!playerTaskMapping.contains(id)) {
    Engine::Log::Error("Starting task " + id + " is not tracked by PlayerTaskManager.");
    return false;
  }
  const PlayerTask::TaskState state = StateOf(*task);
  if (state != PlayerTask::TaskState::Queued) {
    Engine::Log::Error("Cannot start task " + id + " with task state " + std::string(Engine::EnumName(state)));
    return false;
  }
  if (!task->StartTask()) return false;

  // Raised before the fields below change, so handlers still see the previous currentPlayerTask.
  OnPrepareToStartTask();
  RecordFunnelStep(LoggingUtil::CreateFunnelStepEventForTask(id, LoggingUtil::START_EVENT_TYPE));
  currentPlayerTask = task;
  // -1 marks a task without steps, which PerformTaskAction finishes once the menu is hidden.
  currentActionIdx = task->actions.empty() ? -1 : 0;
  _costHeldBack = 0;

  if (task->cost <= 0) {
    DismissMenuToStartTask();
    return true;
  }
  // A task in another currency flies and holds back that currency.
  const std::string& currency = task->CostCurrency();
  AppMenuManager* menus = AppInterface::Instance().AppMenuManager.Get();
  TopHud* hud = menus ? menus->TopHud() : nullptr;
  const UICurrencyDisplay* display = hud ? hud->CurrencyDisplayForId(currency) : nullptr;
  Engine::Object* hudIcon = display && display->currencyIcon ? &display->currencyIcon->GetObject() : nullptr;
  PlayerGoalsMenu* menu = menus ? menus->playerGoalsMenu() : nullptr;
  PlayerTaskItem* row = menu ? menu->MenuItemForPlayerTask(task) : nullptr;
  DooberManager* doobers = DooberManager::instance.Get();
  // The flight needs a start on the HUD, a target in the task's row and the manager that spawns
  // it. When one is absent there is no flight whose callback could dismiss the menu, so the cost
  // is held back at once and the menu is dismissed directly.
  if (!hudIcon || !row || !row->currencyIcon || !doobers) {
    Engine::Log::Error(Engine::Format("Task {0} starts without its {1} icons: {2} is missing.", id, currency,
                                      !hudIcon   ? "the HUD's display"
                                      : !doobers ? "the icon manager"
                                                 : "its row in the goals menu"));
    HoldBackCost(currency, task->cost);
    DismissMenuToStartTask();
    return true;
  }
  // The task goes on from the callback passed here, which dismisses the menu; until then it is
  // already current, and IsDoingTask is true.
  doobers->SpawnTieredDoobers(
      hudIcon->Position(), 0.25f, task->cost, DooberManager::DooberTierListForCharge(task->cost),
      &row->currencyIcon->GetObject(), 1, [this] { DismissMenuToStartTask(); }, CurrencyIcon(currency), true, 0.4f,
      0.35f, -30, 30, 40, 60);
  StartRoutine(RaisePendingQuantity(currency, task->cost));
  return true;
}

// The id is taken by value because the routine goes on after its caller has returned, and a
// reference would have to stay valid across the wait.
Engine::Routine PlayerTaskManager::RaisePendingQuantity(std::string currencyID, int amount) {
  co_await Engine::Seconds{0.25f};
  HoldBackCost(currencyID, amount);
}

// Keeps the inventory's pending quantity and the manager's own record in step: a cost of 5 raises
// both by 5. FinishTask later compares the record with the cost to see what is left to balance.
void PlayerTaskManager::HoldBackCost(const std::string& currencyID, int amount) {
  Player::instance->inventory.ModifyPendingQuantity(currencyID, amount);
  _costHeldBack += amount;
}

void PlayerTaskManager::DismissMenuToStartTask() {
  OnTaskStart();
  // Hooked before the hide is requested, so that its completion cannot be missed.
  HookMenuHide();
  if (const auto& menus = AppInterface::Instance().AppMenuManager) menus->HidePlayerGoalsMenu();
}

void PlayerTaskManager::HookMenuHide() {
  // Removing the old handler first keeps at most one registered, so a repeated dismissal does not
  // perform the action twice.
  UnhookMenuHide();
  _menuHidden = PlayerGoalsMenu::OnHideMenuAnimationCompletedEvent.Add(this, [this] { OnGoalsMenuHidden(); });
}

void PlayerTaskManager::UnhookMenuHide() {
  if (_menuHidden != Engine::HandlerId{}) PlayerGoalsMenu::OnHideMenuAnimationCompletedEvent.Remove(_menuHidden);
  _menuHidden = {};
}

void PlayerTaskManager::OnGoalsMenuHidden() {
  // Only the hide that starts the task performs its action; a later one would perform it again.
  UnhookMenuHide();
  PerformTaskAction();
}

// Performs the action at currentActionIdx and leaves the index alone; TryFinishAction is what
// advances it.
void PlayerTaskManager::PerformTaskAction() {
  if (!currentPlayerTask || currentPlayerTask->actions.empty()) {
    Engine::Log::Warning("Cannot perform action because there is no task started, or no actions in the task.");
    // A task without actions ends at once rather than stay current with the HUDs hidden.
    if (currentPlayerTask) FinishTask(currentPlayerTask.Get());
    return;
  }
  if (currentActionIdx < 0 || currentActionIdx >= static_cast<int>(currentPlayerTask->actions.size())) {
    Engine::Log::Warning("Cannot perform action because of wrong action idx.");
    return;
  }
  PlayerAction* action = currentPlayerTask->actions[currentActionIdx].Get();
  // A lost action counts as a finished step, so the task moves on instead of waiting for a report
  // that would not come.
  if (!action) {
    Engine::Log::Error("Task " + currentPlayerTask->TaskID() + " has lost its action " +
                       std::to_string(currentActionIdx) + ".");
    TryFinishAction();
    return;
  }
  // Story scripts are left out of the start steps here and of the complete steps in
  // TryFinishAction.
  if (!dynamic_cast<StoryScriptAction*>(action)) {
    RecordFunnelStep(LoggingUtil::CreateFunnelStepEventForTaskAction(currentPlayerTask->TaskID(),
                                                                     Engine::ShortTypeName(typeid(*action)),
                                                                     currentActionIdx, LoggingUtil::START_EVENT_TYPE));
  }
  action->PerformAction();
}

void PlayerTaskManager::TryFinishAction() {
  if (!currentPlayerTask || currentActionIdx == -1) return;
  const std::string id = currentPlayerTask->TaskID();
  Engine::Log::Info("Try finish No." + std::to_string(currentActionIdx) + " action in task " + id);
  // The size is made signed before the subtraction, so an empty list gives -1 and not a huge
  // number. With three actions, indices 0 and 1 lead to the next action and index 2 finishes the
  // task.
  if (currentActionIdx >= static_cast<int>(currentPlayerTask->actions.size()) - 1) {
    FinishTask(currentPlayerTask.Get());
    return;
  }
  PlayerAction* action = currentPlayerTask->actions[currentActionIdx].Get();
  if (action && !dynamic_cast<StoryScriptAction*>(action)) {
    RecordFunnelStep(LoggingUtil::CreateFunnelStepEventForTaskAction(
        id, Engine::ShortTypeName(typeid(*action)), currentActionIdx, LoggingUtil::COMPLETE_EVENT_TYPE));
  }
  // Must come before the call below: an action that passes at once re-enters this method from
  // there and has to find its own index.
  ++currentActionIdx;
  PerformTaskAction();
}

void PlayerTaskManager::FinishTask(PlayerTask* task) {
  if (!task) return;
  const std::string id = task->TaskID();
  if (!playerTaskMapping.contains(id)) {
    Engine::Log::Error("Finishing task " + id + " is not tracked by PlayerTaskManager.");
    return;
  }
  // The task is not Finished yet. Until it is, IsTaskReadyToStart keeps its dependent tasks closed
  // and IsTaskSetFinished does not count it.
  Player::instance->SetPlayerTaskProgress(id, PlayerTask::TaskState::PendingFinished);
  // The finish lowers the pending quantity by the cost it spends. A task that began without holding its cost back
  // (the debug jump) holds it back now, or the lowering would leave a pending quantity below nothing and the HUD
  // would show more than the player has. A cost that can no longer be paid (the debug menu took the currency while
  // the task played) is not spent: what the start held back is let go, or the HUD would show less than the player
  // has until the game starts again.
  Inventory& inventory = Player::instance->inventory;
  // With a cost of 3 and nothing held back, 3 is added here and PlayerTask::FinishTask takes it
  // off again. With 3 held back but no longer payable, 3 is taken off here, and
  // PlayerTask::FinishTask returns before lowering anything.
  if (!inventory.CanAfford(task->CostCurrency(), task->cost)) {
    inventory.ModifyPendingQuantity(task->CostCurrency(), -_costHeldBack);
  } else if (_costHeldBack < task->cost) {
    inventory.ModifyPendingQuantity(task->CostCurrency(), task->cost - _costHeldBack);
  }
  _costHeldBack = 0;
  task->FinishTask();
  // Cleared before OnTaskEnd, so its handlers see IsDoingTask as false.
  currentPlayerTask = nullptr;
  currentActionIdx = -1;
  UnhookMenuHide();
  OnTaskEnd();
}

// Expects the full id, as TaskID returns it. The tasks before it are taken in list order, whatever
// their prerequisites.
void PlayerTaskManager::JumpToTask(const std::string& taskID) {
  const std::vector<std::string> ids = GetAllTaskIDsInEverySet();
  const auto position = std::ranges::find(ids, taskID);
  if (position != ids.end()) {
    for (auto each = ids.begin(); each != position; ++each)
      Player::instance->SetPlayerTaskProgress(*each, PlayerTask::TaskState::Finished);
  }
  // Set states are derived from task progress, so they are worked out again after the change
  // above.
  UpdateEveryTaskSetProgress();
  PlayerTask* task = GetPlayerTaskByID(taskID);
  if (!task) {
    PerformTaskAction();
    return;
  }
  // Goes past the menu and the checks of StartTask, so unmet prerequisites do not stop the jump.
  Player::instance->SetPlayerTaskProgress(taskID, PlayerTask::TaskState::Queued);
  OnTaskStart();
  currentPlayerTask = task;
  currentActionIdx = 0;
  _costHeldBack = 0;
  PerformTaskAction();
}

PlayerTaskSet* PlayerTaskManager::GetPlayerTaskSetByID(const std::string& taskSetID) const {
  const auto found = playerTaskSetMapping.find(taskSetID);
  return found != playerTaskSetMapping.end() ? found->second.Get() : nullptr;
}

PlayerTask* PlayerTaskManager::GetPlayerTaskByID(const std::string& taskID) const {
  const auto found = playerTaskMapping.find(taskID);
  return found != playerTaskMapping.end() ? found->second.Get() : nullptr;
}

// An empty reference counts as met, and so does an empty list. A prerequisite that is only
// PendingFinished does not.
bool PlayerTaskManager::IsTaskReadyToStart(PlayerTask& task) const {
  return std::ranges::all_of(task.prerequisites, [](const Engine::Ref<PlayerTask>& prerequisite) {
    return !prerequisite || StateOf(*prerequisite) == PlayerTask::TaskState::Finished;
  });
}

bool PlayerTaskManager::IsTaskSetFinished(const std::string& taskSetID) const {
  const PlayerTaskSet* set = GetPlayerTaskSetByID(taskSetID);
  if (!set) {
    Engine::Log::Warning("TaskSet " + taskSetID + " is not tracked by PlayerTaskManager.");
    return false;
  }
  const auto finished = std::ranges::count_if(set->playerTasks, [](const Engine::Ref<PlayerTask>& task) {
    return task && StateOf(*task) == PlayerTask::TaskState::Finished;
  });
  // With 2 required, any two finished tasks of the set are enough; with 0 required, the set is
  // finished from the start.
  return finished >= set->requiredCompletedTasks;
}

void PlayerTaskManager::UpdatePlayerTaskSetProgress(const std::string& taskSetID) {
  if (!GetPlayerTaskSetByID(taskSetID)) {
    Engine::Log::Warning("Cannot update player set progress for ID " + taskSetID);
    return;
  }
  // The maps can be built before there is a player; the set's state is then left to a later
  // update.
  if (!Player::instance) return;
  // Writes Ready as well as Finished, so a set falls back when too few of its tasks are finished.
  Player::instance->SetPlayerTaskSetProgress(taskSetID, IsTaskSetFinished(taskSetID)
                                                            ? PlayerTaskSet::TaskSetState::Finished
                                                            : PlayerTaskSet::TaskSetState::Ready);
}

std::vector<PlayerTaskSet*> PlayerTaskManager::GetAvailableTaskSets() const {
  return LowestTier(_listOfSortedTaskSets, [](PlayerTaskSet& set) {
    return Player::instance->GetPlayerTaskSetProgress(set.taskSetID) == PlayerTaskSet::TaskSetState::Finished;
  });
}

std::vector<PlayerTask*> PlayerTaskManager::GetAvailableTasksInSet(const std::string& taskSetID) const {
  const PlayerTaskSet* set = GetPlayerTaskSetByID(taskSetID);
  if (!set) return {};
  // Blocked tasks are skipped like finished ones, so a blocked task of priority 1 does not hold
  // back a ready one of priority 2. Queued and PendingFinished tasks can still be in the result.
  return LowestTier(set->playerTasks, [this](PlayerTask& task) {
    return StateOf(task) == PlayerTask::TaskState::Finished || !IsTaskReadyToStart(task);
  });
}

// Changes no state: it returns the first unfinished set in the order that InitPlayerTaskMapping
// sorted.
PlayerTaskSet* PlayerTaskManager::EnqueueNextTaskSet() const {
  if (!playerTaskSuperSet) return nullptr;
  for (const auto& set : playerTaskSuperSet->allTaskSets) {
    if (set && Player::instance->GetPlayerTaskSetProgress(set->taskSetID) != PlayerTaskSet::TaskSetState::Finished)
      return set.Get();
  }
  return nullptr;
}

std::vector<PlayerTask*> PlayerTaskManager::GetNextTasks() const {
  const PlayerTaskSet* set = EnqueueNextTaskSet();
  return set ? GetAvailableTasksInSet(set->taskSetID) : std::vector<PlayerTask*>{};
}

// Looks at one set only, so an affordable task in another set of the same priority does not count.
bool PlayerTaskManager::PlayerCanStartATask() const {
  return std::ranges::any_of(GetNextTasks(), [](PlayerTask* task) { return task->PlayerCanAffordThisTask(); });
}

PlayerAction* PlayerTaskManager::CurrentPlayerAction() const {
  if (!currentPlayerTask || currentActionIdx < 0 ||
      currentActionIdx >= static_cast<int>(currentPlayerTask->actions.size()))
    return nullptr;
  return currentPlayerTask->actions[currentActionIdx].Get();
}

// The cast cuts off the fraction: 1 finished task of 3 gives 33. The early return for an empty map
// avoids a division by zero.
int PlayerTaskManager::GetD1CompletePercent() const {
  if (playerTaskMapping.empty() || !Player::instance) return 0;
  const auto finished = std::ranges::count_if(playerTaskMapping, [](const auto& entry) {
    return Player::instance->GetPlayerTaskProgress(entry.first) == PlayerTask::TaskState::Finished;
  });
  return static_cast<int>(static_cast<float>(finished) / static_cast<float>(playerTaskMapping.size()) * 100.0f);
}

// JumpToTask depends on this order, sets first and then the tasks within each, to know which tasks
// come before its target.
std::vector<std::string> PlayerTaskManager::GetAllTaskIDsInEverySet() const {
  std::vector<std::string> ids;
  if (!playerTaskSuperSet) return ids;
  for (const auto& set : playerTaskSuperSet->allTaskSets) {
    if (!set) continue;
    for (const auto& task : set->playerTasks) {
      if (task) ids.push_back(task->TaskID());
    }
  }
  return ids;
}
