/*
 * Keeps the local rows in step with the server along two paths, fetch actions and pushes, which
 * meet in one queue that a single pool job drains. A fetch passes through StartSynchronization,
 * Fetch, OverwriteData and DrainWrites, and its task succeeds only after its rows are written, so
 * a read that waits for the task sees them. The generation, noted when work starts and compared
 * before its rows are queued, cancels whatever a clear or disposal has overtaken. Where both locks
 * are needed, the guard's is taken before the manager's own.
 */
#include "store/runtime/synchronization_manager.h"

#include "engine/async/pool.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "framework/core/pub_sub_center.h"
#include "services/chat/chat_notification_message.h"
#include "store/facade/action_sender.h"
#include "store/facade/pending_action.h"
#include "store/facade/pending_effects.h"
#include "store/runtime/model_update_message.h"
#include "store/runtime/server_push.h"

#include <set>

namespace Quillbrook::Core::Quaywright::Internal {

namespace {

using namespace std::chrono_literals;

// The whole time one scripted read or write may spend waiting, however many fetches load its
// model.
constexpr auto scriptedReadWait = 100ms;
constexpr auto overwriteWait = 1000ms;
const std::string overwriteAction = "_OverwriteModelsAction";

// A missing member reads as empty text, so a row without "sk" is stored and looked up under an
// empty one.
std::string MemberText(const JsonData& value, const char* member) {
  const std::optional<JsonData> found = value[member];
  return found ? found->ToString() : std::string();
}

// Only a JSON integer counts: 7 gives 7, while the text "7" or a missing "ver" gives none, which
// CheckModelVersions takes as a reason to fetch.
std::optional<int64_t> Version(const std::optional<JsonData>& row) {
  if (!row || !row->IsObject()) return std::nullopt;
  const std::optional<JsonData> ver = (*row)["ver"];
  if (!ver || !ver->Token().is_number_integer()) return std::nullopt;
  return ver->Token().get<int64_t>();
}

/// Where an action made now would stand in the send order, ahead of any other of this millisecond.
std::string OrderNow() {
  const auto epoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch()).count();
  return PendingAction::OrderOf(PendingAction::TimestampOf(epoch), 0);
}

/// The place in the send order of the action that a push reports.
std::string OrderOfPush(const JsonData& push) {
  // An index that is missing or no number counts as 0.
  const auto index = Engine::Text::ParseNumber<int32_t>(MemberText(push, "deduplicationId"));
  return PendingAction::OrderOf(MemberText(push, "creationTimestamp"), index.value_or(0));
}

// Runs the work on the calling thread and returns a task that has already ended. A caller may
// therefore be held up for as long as the work takes, and an exception reaches it through the task
// instead of being thrown.
template <class T>
Engine::Task<T> Finished(auto work) {
  Engine::TaskSource<T> source;
  try {
    if constexpr (std::is_void_v<T>) {
      work();
      source.SetResult();
    } else {
      source.SetResult(work());
    }
  } catch (...) {
    source.SetFailure(std::current_exception());
  }
  return source.GetTask();
}

} // namespace

// Callbacks share this object and hold its mutex for as long as they use the manager. Dispose
// clears the pointer under the same mutex, so it cannot go on while a callback on another thread
// is still inside.
struct SynchronizationManager::Guard {
  explicit Guard(SynchronizationManager* manager) : manager(manager) {}
  /// Recursive: a fetch started under it may end at once, and its follow-up takes it again.
  std::recursive_mutex mutex;
  SynchronizationManager* manager;
};

SynchronizationManager::SynchronizationManager(IActionSender* actionSender, bool clearCurrentData,
                                               std::shared_ptr<PendingEffects> effects)
    : _dataStore(std::make_unique<DataStore>()), _actionSender(actionSender), effects(std::move(effects)),
      guard(std::make_shared<Guard>(this)) {
  if (clearCurrentData) _dataStore->Clear();
  // Both topics lead to one handler, which tells pushes apart by their content and not by the
  // topic.
  for (const char* topic : {"quaywright-update", "quaywright-failure"}) {
    PubSub::PubSubCenter::Subscribe(this, topic,
                                    [this](const PubSub::Message& message) { HandleSynchronizationMessage(message); });
  }
}

SynchronizationManager::~SynchronizationManager() {
  Dispose();
}

void SynchronizationManager::StartSynchronization(const std::vector<std::string>& actions,
                                                  std::map<std::string, std::vector<std::string>> modelToActionsMap) {
  {
    const std::lock_guard lock(mutex);
    // Several tables may name the same action, and a resync should run it once: tables A with f
    // and g, and B with g and h, give f, g, h.
    std::set<std::string> seen;
    _allActions.clear();
    for (const auto& [table, names] : modelToActionsMap) {
      for (const std::string& name : names) {
        if (seen.insert(name).second) _allActions.push_back(name);
      }
    }
    _modelToActionsMap = std::move(modelToActionsMap);
  }
  // The map has to be in place by now, because reads made by the fetch scripts look up there which
  // fetches to wait for.
  StartSynchronization(actions, false);
}

void SynchronizationManager::StartSynchronization(const std::vector<std::string>& actions, bool force) {
  for (const std::string& action : actions)
    StartSynchronization(action, force);
}

void SynchronizationManager::StartSynchronization(const std::string& action, bool force) {
  uint64_t started;
  {
    const std::lock_guard lock(mutex);
    if (_disposed) return;
    const auto found = _syncActionTasks.find(action);
    // A finished entry does not stop a new run, whether it succeeded or failed. With `force`, the
    // earlier run is not called off; reads just wait for the newer one.
    if (!force && found != _syncActionTasks.end() && !found->second.IsDone()) return;
    started = generation;
  }
  // Not under the lock: offline the whole fetch runs here, and its scripts read rows through this manager.
  const Engine::TaskSource<> done;
  Fetch(action, started, done);
  const std::lock_guard lock(mutex);
  // A clear during Fetch has raised the generation and emptied the map. Entering the task then
  // would bring back a fetch whose rows are no longer wanted.
  if (started == generation) _syncActionTasks.insert_or_assign(action, done.GetTask());
}

void SynchronizationManager::Fetch(const std::string& action, uint64_t started, Engine::TaskSource<> done) {
  uint64_t quietMark = 0;
  if (effects) {
    // The mark must be taken before the action is sent, since DrainWrites compares against it: an
    // action that sets out from here on makes the answer doubtful.
    const std::optional<uint64_t> quiet = effects->QuietMark();
    if (!quiet) {
      // The wait may outlast the manager or a clear, so the callback carries the guard instead of
      // `this`, and FetchLater checks the generation again.
      effects->Quiet().WhenDone([guard = guard, action, started, done] { FetchLater(guard, action, started, done); });
      return;
    }
    quietMark = *quiet;
  }
  Fetched fetched{action, quietMark, OrderNow()};
  const Engine::Task<std::optional<JsonData>> run = _actionSender->DoActionAsync(action, std::nullopt);
  run.WhenDone([guard = guard, run, done, started, fetched = std::move(fetched)] {
    const std::lock_guard lock(guard->mutex);
    const std::exception_ptr failure = run.Failure();
    // A fetch that comes too late, because the store is going, is called off.
    if (!guard->manager || Engine::ErrorAs<Engine::Disposed>(failure)) {
      done.SetCancelled();
      return;
    }
    if (failure) {
      done.SetFailure(failure);
      return;
    }
    const std::optional<JsonData> result = run.Get();
    const std::optional<JsonData> models = result && result->IsObject() ? (*result)["models"] : std::nullopt;
    // An answer without "models" is a success with nothing to write; the stored rows stay as they
    // are.
    if (!models) {
      done.SetResult();
      return;
    }
    // From here the queued write settles `done`: once its rows are written, dropped or refused, or
    // after a repeated fetch.
    guard->manager->OverwriteData(started, models->Token(), done, fetched);
  });
}

// Repeats a fetch on a pool thread with the same `done`, so whoever waits for the first attempt
// waits for the repeat too. It is static because the manager may be gone by the time it is called
// or its job runs.
void SynchronizationManager::FetchLater(const std::shared_ptr<Guard>& guard, std::string action, uint64_t started,
                                        Engine::TaskSource<> done) {
  Engine::Pool::Post([guard, action = std::move(action), started, done] {
    const std::lock_guard lock(guard->mutex);
    SynchronizationManager* manager = guard->manager;
    bool current = false;
    if (manager) {
      // Held for this check only: Fetch may run its callback at once, which leads to
      // OverwriteData, and that takes this non-recursive mutex again.
      const std::lock_guard managerLock(manager->mutex);
      current = !manager->_disposed && manager->generation == started;
    }
    if (!current) {
      done.SetCancelled();
      return;
    }
    manager->Fetch(action, started, done);
  });
}

std::optional<std::string> SynchronizationManager::GetModel(const std::string& model, const std::string& id,
                                                            const std::string& sk) {
  const std::optional<JsonData> row = _dataStore->GetModel(model, id, sk);
  if (!row) return std::nullopt;
  return row->ToJson();
}

Engine::Task<std::optional<std::string>>
SynchronizationManager::GetModelAsync(const std::string& model, const std::string& id, const std::string& sk) {
  return Finished<std::optional<std::string>>([&] {
    WaitForSynchronizationTask(model);
    return GetModel(model, id, sk);
  });
}

// Waits as a read does, so that a fetch about to land does not overwrite the new row a moment
// later. If a fetch of the model has failed, that failure is returned and the row is not written.
Engine::Task<> SynchronizationManager::SetModelAsync(const std::string& model, const std::string& id,
                                                     const std::string& sk, const std::optional<std::string>& data) {
  return Finished<void>([&] {
    WaitForSynchronizationTask(model);
    _dataStore->SetModel(model, id, sk, data);
  });
}

// The tasks are copied out and waited for without the lock, because the drain job needs the lock
// to finish the very writes that end them. A model that has no entry in the map returns at once.
void SynchronizationManager::WaitForSynchronizationTask(const std::string& model) {
  std::vector<std::pair<std::string, Engine::Task<>>> fetches;
  {
    const std::lock_guard lock(mutex);
    const auto entry = _modelToActionsMap.find(model);
    if (entry == _modelToActionsMap.end()) return;
    for (const std::string& action : entry->second) {
      if (const auto task = _syncActionTasks.find(action); task != _syncActionTasks.end()) {
        fetches.emplace_back(action, task->second);
      }
    }
  }
  // A fetch that is still under way after a short wait is not waited for: the read sees the stored row.
  const auto deadline = std::chrono::steady_clock::now() + scriptedReadWait;
  // All the fetches share one deadline: if the first takes 70 ms, the second has 30 ms left. The
  // max turns a deadline that has passed into a wait of zero instead of a negative one.
  for (const auto& [action, task] : fetches) {
    if (!task.WaitFor(std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration()))) {
      return;
    }
  }
  // Failures are thrown before anything is erased, so a failed fetch stays in the map and fails
  // later reads as well, until the action is run again.
  for (const auto& [action, task] : fetches) {
    if (const std::exception_ptr failure = task.Failure()) std::rethrow_exception(failure);
  }
  const std::lock_guard lock(mutex);
  // Fetches that have landed leave the map, so later reads of the model need not look at them
  // again.
  for (const auto& [action, task] : fetches) {
    const auto found = _syncActionTasks.find(action);
    if (found != _syncActionTasks.end() && !found->second.Failure()) _syncActionTasks.erase(found);
  }
}

Engine::Task<> SynchronizationManager::ResyncAllModelsAsync() {
  std::vector<std::string> actions;
  {
    const std::lock_guard lock(mutex);
    // Copied, because StartSynchronization takes the same lock.
    actions = _allActions;
  }
  StartSynchronization(actions, false);
  std::vector<Engine::AnyTask> running;
  {
    const std::lock_guard lock(mutex);
    // Goes by the map and not by the list of actions, so fetches that were already under way, and
    // were not started again above, are waited for as well.
    for (const auto& [action, task] : _syncActionTasks)
      running.push_back(task);
  }
  return Engine::WhenAll(std::move(running));
}

// Hands rows to the drain job. Only one such job runs at a time, which keeps the writes in order
// of arrival even though the pool has several jobs to serve. Rows of an older generation are
// cancelled here.
void SynchronizationManager::OverwriteData(uint64_t written, Engine::Json rows, Engine::TaskSource<> done,
                                           std::optional<Fetched> fetched) {
  const std::lock_guard lock(mutex);
  if (_disposed || written != generation) {
    done.SetCancelled();
    return;
  }
  writes.push_back({written, std::move(rows), std::move(done), std::move(fetched)});
  // A running job will find this write, because it checks for an empty queue under the same lock.
  if (writing) return;
  writing = true;
  // The job uses a bare `this`, so Dispose waits for `writing` to fall before the manager goes.
  Engine::Pool::Post([this] { DrainWrites(); });
}

void SynchronizationManager::DrainWrites() {
  std::unique_lock lock(mutex);
  while (!writes.empty()) {
    Write write = std::move(writes.front());
    writes.pop_front();
    if (write.generation != generation) {
      write.done.SetCancelled();
      continue;
    }
    // The rows are written without the lock, so pushes and new fetches are not held up. The flag
    // tells DropPendingWrites that a write is going on meanwhile.
    applying = true;
    lock.unlock();
    try {
      if (!write.rows.is_array()) throw Engine::FormatError("The rows to write must be a JSON array.");
      // A callable, so that WriteIfStillQuiet can decide whether the rows are written at all.
      const auto apply = [&] {
        for (const Engine::Json& row : write.rows) {
          const JsonData element(row);
          const std::optional<JsonData> data = element["data"];
          _dataStore->SetModel(MemberText(element, "model"), MemberText(element, "id"), MemberText(element, "sk"),
                               data ? std::optional(data->ToJson()) : std::nullopt);
        }
      };
      if (!write.fetched || !effects) {
        apply();
        write.done.SetResult();
      } else if (effects->WriteIfStillQuiet(write.fetched->quietMark, apply)) {
        // Notes how far the rows have come in the send order; ApplyPushedRows asks for it through
        // ReachedBeyond.
        effects->Reached(write.fetched->setOut);
        write.done.SetResult();
      } else {
        // An action set out while the server answered, which may lack its effect: ask again once it has landed.
        FetchLater(guard, write.fetched->action, write.generation, write.done);
      }
    } catch (...) {
      // A failure ends this write's task only, and the loop goes on with the next. If the third
      // row throws, nothing here takes back the first two.
      Engine::Log::Error(Engine::Format("Rows of the store could not be written: {0}",
                                        Engine::ErrorMessage(std::current_exception())));
      write.done.SetFailure(std::current_exception());
    }
    lock.lock();
    applying = false;
  }
  // Cleared under the same hold of the lock that saw the queue empty, so a write that arrives next
  // starts a new job instead of being left behind. The one wake-up serves both DropPendingWrites
  // and Dispose.
  writing = false;
  writesDone.notify_all();
}

// Raising the generation makes OverwriteData refuse fetches that are still out. The wait at the
// end lets the write in progress finish, so that no old row lands after the caller has cleared the
// store. It must not be called from within a write, which it would then wait for without end.
void SynchronizationManager::DropPendingWrites() {
  std::unique_lock lock(mutex);
  ++generation;
  for (Write& write : writes)
    write.done.SetCancelled();
  writes.clear();
  // Without this, an unforced start would skip an action whose old run is still going, and the
  // resync after an overwrite push would miss it.
  _syncActionTasks.clear();
  writesDone.wait(lock, [this] { return !applying; });
}

void SynchronizationManager::ApplyPushedRows(const JsonData& push, const JsonData& rows) {
  uint64_t now;
  {
    const std::lock_guard lock(mutex);
    now = generation;
  }
  // The rows are written directly when the device has not gone past the push's action, or keeps no
  // record of that. A value that is not an array takes this way too; DrainWrites then refuses and
  // logs it.
  if (!effects || !rows.IsArray() || !effects->ReachedBeyond(OrderOfPush(push))) {
    OverwriteData(now, rows.Token(), {});
    return;
  }
  // Written as they are, these rows would undo what came after the push's action until the next fetch. Rows that no
  // fetch loads are written all the same: nothing else would bring them.
  Engine::Json unfetched = Engine::Json::array();
  // Each action is listed once: of three rows, two in a table that f loads and one in a table
  // without an entry, f runs once and the third row is written.
  std::vector<std::string> refetch;
  {
    const std::lock_guard lock(mutex);
    for (const JsonData& row : rows.ToListEnumerable()) {
      const auto found = _modelToActionsMap.find(DataStore::GetTableName(MemberText(row, "model")));
      if (found == _modelToActionsMap.end()) {
        unfetched.push_back(row.Token());
        continue;
      }
      for (const std::string& action : found->second) {
        if (std::ranges::find(refetch, action) == refetch.end()) refetch.push_back(action);
      }
    }
  }
  if (!unfetched.empty()) OverwriteData(now, std::move(unfetched), {});
  StartSynchronization(refetch, false);
}

// Starts fetches and writes no rows itself. With 4 stored and 5 on the server the model's actions
// run; with 5 and 5, or 6 and 5, nothing happens.
void SynchronizationManager::CheckModelVersions(const JsonData& versions) {
  for (const JsonData& entry : versions.ToListEnumerable()) {
    const std::string model = MemberText(entry, "model");
    const std::string table = DataStore::GetTableName(model);
    std::vector<std::string> actions;
    {
      const std::lock_guard lock(mutex);
      const auto found = _modelToActionsMap.find(table);
      if (found == _modelToActionsMap.end()) {
        // This ends the whole check: later entries are not compared, while fetches already started
        // for earlier ones go on.
        throw Engine::InvalidOperation("No action for fetching model " + model);
      }
      actions = found->second;
    }
    const std::optional<JsonData> local = _dataStore->GetModel(table, MemberText(entry, "id"), MemberText(entry, "sk"));
    const std::optional<int64_t> localVersion = Version(local);
    const std::optional<int64_t> serverVersion = Version(entry["data"]);
    // A row without a version of its own cannot be compared, and is fetched again.
    if (!localVersion || !serverVersion || *localVersion < *serverVersion) StartSynchronization(actions, false);
  }
}

void SynchronizationManager::HandleSynchronizationMessage(const PubSub::Message& message) {
  const auto* notification = dynamic_cast<const Chat::ChatNotificationMessage*>(&message);
  if (!notification) throw Engine::InvalidOperation("Synchronization message must be admin notifications");
  const std::optional<JsonData> parsed = ReadServerPush(*notification);
  if (!parsed) return;
  const JsonData& push = *parsed;
  // The first match decides, so a push with both "models" and "modelVersions" has only its rows
  // applied.
  if (const auto action = push["action"]; action && action->ToString() == overwriteAction) {
    // Must come before the clear, or rows still queued from before the push would be written into
    // the emptied store.
    DropPendingWrites();
    _dataStore->Clear();
    // Holds up the handler for a second at most; the event below then goes out even if some
    // fetches are still running.
    ResyncAllModelsAsync().WaitFor(overwriteWait);
    PubSub::PubSubCenter::Publish(Events::ModelsOverwrittenEvent(this));
  } else if (const auto models = push["models"]) {
    ApplyPushedRows(push, *models);
  } else if (const auto versions = push["modelVersions"]) {
    CheckModelVersions(*versions);
  }
}

void SynchronizationManager::Clear() {
  DropPendingWrites();
  _dataStore->Clear();
}

void SynchronizationManager::Dispose() {
  {
    const std::lock_guard lock(guard->mutex);
    // A second call, such as the destructor's after an explicit Dispose, ends here.
    if (!guard->manager) return;
    guard->manager = nullptr;
  }
  DropPendingWrites();
  {
    std::unique_lock lock(mutex);
    // From now on OverwriteData queues nothing, so the wait below sees the last drain job end.
    _disposed = true;
    writesDone.wait(lock, [this] { return !writing; });
  }
  PubSub::PubSubCenter::Unsubscribe(*this);
  // The store goes last, since both the drain job and the push handler use it.
  _dataStore->Dispose();
}

} // namespace Quillbrook::Core::Quaywright::Internal
