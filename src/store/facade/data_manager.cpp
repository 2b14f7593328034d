/*
 * Runs the store's actions and reads its models, joining the scripts' runtime, the action queue,
 * the batcher and the synchronization manager behind one object. A direct, batched or follow-up
 * action passes through `SendActionAsync`, which sends the open batch first and then either runs
 * the action offline or hands it to `RunOnline`, where the scripts' metadata decides between
 * server and local run. Model updates travel the other way: a published message becomes a callback
 * in a queue that the main thread drains. The constructor builds the parts in order of dependence,
 * and `Dispose` ends them before it waits for the actions under way.
 */
#include "store/facade/data_manager.h"

#include "engine/async/main_thread.h"
#include "engine/async/pool.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "framework/core/pub_sub_center.h"
#include "store/facade/action_queue.h"
#include "store/facade/qw_configs.h"
#include "store/runtime/model_update_message.h"
#include "store/runtime/qw_runtime.h"
#include "store/runtime/synchronization_manager.h"

namespace Quillbrook::Core::Quaywright {

namespace {

using namespace std::chrono_literals;

// The most that `Dispose` blocks for actions under way; after that it logs how many are left and
// returns.
constexpr auto longestDisposalWait = 10s;

// A missing member reads as empty text, so a row key {"_id": "a"} without "_sk" gives the pair "a"
// and "".
std::string Text(const JsonData& value, const char* member) {
  const std::optional<JsonData> found = value[member];
  return found ? found->ToString() : std::string();
}

/// The parsed JSON of a script's answer; none for none or empty text.
std::optional<JsonData> Parsed(const std::optional<std::string>& text) {
  return text ? JsonData::FromString(*text) : std::nullopt;
}

void ThrowIfEmpty(const std::string& name) {
  if (name.empty()) throw Engine::InvalidOperation("Arguments must be non-null");
}

} // namespace

/// Observer callbacks, run on the main thread in the order their messages came.
struct DataManager::CallbackQueue : std::enable_shared_from_this<CallbackQueue> {
  // Guards `callbacks` alone and is released before a callback runs, so a callback may itself push
  // or flush.
  std::mutex mutex;
  std::deque<std::function<void()>> callbacks;
  // Set while a posted flush has yet to start: five messages that come from another thread before
  // the main thread gets to it cost one post, which runs all five callbacks.
  std::atomic_flag _callbackScheduled;

  void Push(std::function<void()> callback) {
    const std::lock_guard lock(mutex);
    callbacks.push_back(std::move(callback));
  }

  std::optional<std::function<void()>> Next() {
    const std::lock_guard lock(mutex);
    if (callbacks.empty()) return std::nullopt;
    std::function<void()> next = std::move(callbacks.front());
    callbacks.pop_front();
    return next;
  }

  // On the main thread this drains the queue before it returns, including what is pushed
  // meanwhile. On any other thread it only sees to it that a drain is posted.
  void Flush() {
    if (Engine::MainThread::IsCurrent()) {
      while (const auto callback = Next())
        (*callback)();
    } else if (!_callbackScheduled.test_and_set()) {
      // The shared pointer keeps the queue alive until the post has run, even if the manager has
      // gone by then.
      Engine::MainThread::Post([queue = shared_from_this()] {
        // Cleared before the drain, not after: a callback pushed just after `Next` found the queue
        // empty would otherwise see the flag still set, post nothing and stay in the queue.
        queue->_callbackScheduled.clear();
        queue->Flush();
      });
    }
  }
};

// Counts one action under way for as long as it lives, so that `Dispose` can wait for the count to
// reach 0. It refers to the manager and must not outlive it.
struct DataManager::InFlight {
  explicit InFlight(DataManager& manager) : manager(manager) {
    const std::lock_guard lock(manager.inFlightMutex);
    ++manager.inFlight;
  }
  InFlight(const InFlight&) = delete;
  ~InFlight() {
    const std::lock_guard lock(manager.inFlightMutex);
    --manager.inFlight;
    // Notified under the lock: `Dispose` needs that lock to leave its wait, so the manager cannot
    // be destroyed while the condition variable is still in use here.
    manager.inFlightEnded.notify_all();
  }
  DataManager& manager;
};

// The key used when a caller gives none. It is built anew at each call and so follows the current
// user id.
Engine::Json DataManager::DefaultModelKey() {
  return {{"uid", QWConfigs::UserId()}};
}

DataManager::DataManager(bool clearCurrentData) {
  QWLockableOption::Lock();
  // Set only once the lock is held, so that `Dispose` unlocks exactly what was locked.
  locked = true;
  try {
    // The size of 10 and the interval of 1 second serve only calls that bring none of their own;
    // the batched `DoAction` below passes its own values.
    _batcher = std::make_unique<ActionBatcher>(this, 10, 1);
    // Shared by the queue and the synchronization manager, so it has to exist before either is
    // made.
    pendingEffects = PendingEffects::Make();
    _actionQueue = std::make_unique<ActionQueue>(clearCurrentData, pendingEffects);
    _synchronizationManager =
        std::make_unique<Internal::SynchronizationManager>(this, clearCurrentData, pendingEffects);
    _callbackQueue = std::make_shared<CallbackQueue>();
    // The runtime's callbacks keep this raw pointer. `Dispose` ends the synchronization manager
    // but does not destroy it, so the pointer stays valid for a call that comes late.
    Internal::SynchronizationManager* synchronization = _synchronizationManager.get();
    _qwRuntime = std::make_unique<Internal::QWRuntime>(
        [this](const std::string& action, const std::optional<std::string>& inputs, const std::string& source) {
          SendActionLater(action, inputs, source);
        },
        [synchronization](const std::string& model, const std::string& id, const std::string& sk) {
          return synchronization->GetModelAsync(model, id, sk);
        },
        [synchronization](const std::string& model, const std::string& id, const std::string& sk,
                          const std::optional<std::string>& data) {
          return synchronization->SetModelAsync(model, id, sk, data);
        });

    const std::optional<JsonData> metadata = Parsed(_qwRuntime->GetFetchModelActionMetadata());
    if (!metadata || !metadata->IsObject()) {
      throw Engine::FormatError("The scripts' fetch metadata is not a JSON object.");
    }
    // A list that is missing or not an array counts as empty rather than as an error.
    const auto names = [](const std::optional<JsonData>& list) {
      std::vector<std::string> names;
      if (list && list->IsArray()) {
        for (const JsonData& name : list->ToListEnumerable())
          names.push_back(name.ToString());
      }
      return names;
    };
    std::map<std::string, std::vector<std::string>> modelToActionsMap;
    if (const auto map = (*metadata)["modelToActionsMap"]; map && map->IsObject()) {
      for (const auto& [table, actions] : map->Token().items())
        modelToActionsMap[table] = names(JsonData(actions));
    }
    // Comes last because the lists come from the scripts, which only the finished runtime can ask.
    // Metadata {"actions": ["a"], "modelToActionsMap": {"t": ["b"]}} passes the list a and the map
    // from t to b.
    _synchronizationManager->StartSynchronization(names((*metadata)["actions"]), std::move(modelToActionsMap));
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the parts made so far are
    // ended here; `Dispose` skips those still null.
    Dispose();
    throw;
  }
}

DataManager::~DataManager() {
  Dispose();
}

std::optional<JsonData> DataManager::DoAction(const std::string& action, std::optional<Engine::Json> input) {
  if (doPreLog) {
    Engine::Log::Warning("QW --" + action + "-- with input " +
                         Engine::WriteJson(input.value_or(Engine::Json::object())));
  }
  const auto started = Engine::Clock::Steady();
  // `input` is copied, since the log after the run reads it again. The `true` makes `RunOnline`
  // refuse an action whose result comes by push instead of blocking for it.
  const auto run = DoActionBody(action, input, true);
  const auto limit = BlockingActionWait.load();
  if (!run.WaitFor(limit)) {
    throw Engine::TimeoutError(Engine::Format(
        "The action {0} is still pending after {1} ms: it stays queued and goes on by itself.", action, limit.count()));
  }
  std::optional<JsonData> result = run.Get();
  // On the main thread, observers hear of the updates queued so far before the caller has its
  // result.
  FlushCallbackQueue();
  if (doPostLog) {
    const auto took = std::chrono::duration<double>(Engine::Clock::Steady() - started).count();
    Engine::Log::Warning(Engine::Format("QW --{0}-- took time: {1:.3f}s with input {2} and output {3}", action, took,
                                        Engine::WriteJson(input.value_or(Engine::Json::object())),
                                        result ? result->ToJson() : std::string("none")));
  }
  return result;
}

Engine::Task<std::optional<JsonData>> DataManager::DoActionAsync(const std::string& action,
                                                                 std::optional<Engine::Json> input) {
  return DoActionBody(action, std::move(input), false);
}

// Takes its arguments by value: the coroutine can outlive the call, and references to the caller's
// strings would then dangle.
Engine::Task<std::optional<JsonData>> DataManager::DoActionBody(std::string action, std::optional<Engine::Json> input,
                                                                bool expectSynchronousResult) {
  ThrowIfEmpty(action);
  std::vector<Engine::Json> inputs{input.value_or(Engine::Json::object())};
  const std::optional<ActionResults> results =
      co_await SendActionAsync(nullptr, action, std::move(inputs), QWConfigs::UserId(), expectSynchronousResult)
          .Anywhere();
  // One input went in, so the first result is the answer. The list can be empty, for example when
  // the server's results are not an array.
  if (!results || results->empty()) co_return std::nullopt;
  co_return results->front();
}

// Unlike the other overloads, this one refuses a missing input instead of taking {} for it. The
// batcher comes back through `SendActionAsync` when the batch is due, and no results are returned.
void DataManager::DoAction(const std::string& action, std::optional<Engine::Json> input, int32_t batchSize,
                           int32_t batchInterval) {
  if (!input || action.empty()) throw Engine::InvalidOperation("Arguments must be non-null");
  if (batchSize < 0 || batchInterval < 0) {
    throw Engine::InvalidOperation("BatchSize and batchInterval must be non-negative");
  }
  _batcher->DoAction(action, std::move(*input), batchSize, batchInterval);
}

Engine::Task<std::optional<ActionResults>>
DataManager::SendActionAsync(const ActionBatcher* batcher, std::string action, std::vector<Engine::Json> inputs,
                             std::string source, bool expectSynchronousResult) {
  // Counted before `_disposed` is read, while `Dispose` sets the flag before it reads the count:
  // either this call sees the flag or `Dispose` waits for it. As a local of the coroutine it lasts
  // across every suspension.
  const InFlight counted(*this);
  if (_disposed) throw Engine::Disposed("The store was used after it was disposed.");
  // Keeps the order of the calls: with three inputs of A gathered, a direct B first sends A as one
  // action. The batcher's own sends skip this, or a flush would lead to another flush.
  if (batcher != _batcher.get()) {
    try {
      _batcher->Flush();
    } catch (const Engine::TimeoutError&) {
      // The batch is queued ahead of this action, and goes on by itself.
    } catch (...) {
      // The batch's failure is its own: this action still goes.
      Engine::Log::Error(Engine::Format("The batch sent ahead of the action {0} failed: {1}", action,
                                        Engine::ErrorMessage(std::current_exception())));
    }
  }
  PendingAction pending(std::move(action), std::move(inputs), std::move(source));
  if (QWConfigs::UseServer()) co_return co_await RunOnline(std::move(pending), expectSynchronousResult).Anywhere();
  // Without the server nothing is queued; the scripts supply the seeds and the local results are
  // the answer.
  const std::optional<std::string> seeds = _qwRuntime->GetRngSeeds(pending.Action, pending.SerializedInputs());
  co_return ExecuteLocally(pending, seeds);
}

// Chooses the course from the scripts' metadata. A plain action is queued and runs here at once;
// one with server seeds waits for the answer and then runs here with them; a read-only one waits
// and returns the server's results; a server-only one waits for the push and returns what it
// brings.
Engine::Task<std::optional<ActionResults>> DataManager::RunOnline(PendingAction pending, bool expectSynchronousResult) {
  const std::optional<JsonData> meta = Parsed(_qwRuntime->GetActionMeta(pending.Action, pending.SerializedInputs()));
  const std::optional<JsonData> actionType = meta && meta->IsObject() ? (*meta)["actionType"] : std::nullopt;
  if (!actionType) {
    throw Engine::InvalidOperation(
        Engine::Format("The scripts gave no \"actionType\" for the action {0}; nothing was sent.", pending.Action));
  }
  const bool readOnly = actionType->ToString() == "readonly";
  const std::optional<JsonData> seedType = (*meta)["seedType"];
  const bool serverSeeds = seedType && seedType->ToString() == "server";
  const std::optional<JsonData> onlyOnServer = (*meta)["executeOnlyOnServer"];
  // Only the JSON boolean true counts; the text "true" leaves the action to run here as well.
  const bool serverOnly = onlyOnServer && onlyOnServer->Token().is_boolean() && onlyOnServer->Token().get<bool>();

  const bool hasServerResponse = serverOnly || serverSeeds || readOnly;
  const bool needsLocalExecution = !(serverOnly || readOnly);
  // Read-only actions stay off the ordered chain, so they need not wait for earlier actions to be
  // sent.
  const bool ordered = !readOnly;
  // Checked before the action is queued, so a refused call leaves no row and sends nothing.
  if (serverOnly && expectSynchronousResult) {
    throw Engine::Error("Action " + pending.Action + " returns results asynchronously, use DoActionAsync");
  }

  // Until its local run has ended, the device's rows and the server's differ by this action.
  const PendingEffects::Hold hold = needsLocalExecution ? pendingEffects->Begin() : PendingEffects::Hold();
  std::optional<JsonData> serverResults;
  if (hasServerResponse) {
    // A rejected or cancelled send throws here, so the local run below is not reached.
    serverResults = (co_await _actionQueue->QueueActionAsync(pending, ordered, serverOnly).Anywhere()).second;
  } else {
    // Passes a copy, as `pending` is still needed for the local run. That run does not wait for
    // the server, so a later rejection reaches only the log.
    _actionQueue->QueueActionForLater(pending, ordered, serverOnly);
  }

  // Takes one member out of each result and keeps the positions, so that value i belongs to input
  // i. For "result", [{"result": "{\"n\":2}"}, {}] gives the object with n = 2, then none.
  const auto each = [&](const char* member) {
    std::vector<std::optional<JsonData>> values;
    if (!serverResults || !serverResults->IsArray()) return values;
    for (const JsonData& result : serverResults->ToListEnumerable()) {
      std::optional<JsonData> value = result.IsObject() ? result[member] : std::nullopt;
      // A value that is text is itself read as JSON, so the text "7" becomes the number 7.
      if (value && value->Token().is_string()) value = JsonData::FromString(value->ToString());
      values.push_back(std::move(value));
    }
    return values;
  };

  if (needsLocalExecution) {
    std::optional<std::string> seeds;
    if (serverSeeds && serverResults) {
      Engine::Json list = Engine::Json::array();
      // A missing seed becomes null instead of being left out, or later seeds would move to the
      // wrong inputs: 7 and none give [7,null].
      for (const std::optional<JsonData>& seed : each("seed"))
        list.push_back(seed ? seed->Token() : Engine::Json(nullptr));
      seeds = Engine::WriteJson(list);
    }
    co_return ExecuteLocally(pending, seeds);
  }
  if (!serverResults) co_return std::nullopt;
  co_return each("result");
}

std::optional<ActionResults> DataManager::ExecuteLocally(const PendingAction& pending,
                                                         const std::optional<std::string>& seeds) {
  std::string seedsText;
  if (seeds && !seeds->empty()) {
    seedsText = *seeds;
  } else {
    // Without seeds the scripts still get one entry per input: three inputs give [null,null,null].
    seedsText = Engine::WriteJson(Engine::Json(std::vector<Engine::Json>(pending.Inputs.size(), nullptr)));
  }
  // The timestamp and deduplication id are the ones the queue puts in its request, so the local
  // run and the server's carry the same identity.
  const std::optional<JsonData> results =
      Parsed(_qwRuntime->ExecuteAction(pending.Action, pending.SerializedInputs(), seedsText,
                                       pending.CreationTimestamp(), pending.DeduplicationId(), pending.Source()));
  if (!results) return std::nullopt;
  if (!results->IsArray()) {
    throw Engine::FormatError(Engine::Format("The results of the action {0} are not a JSON array.", pending.Action));
  }
  ActionResults list;
  for (const JsonData& result : results->ToListEnumerable())
    list.emplace_back(result);
  return list;
}

void DataManager::SendActionLater(const std::string& action, const std::optional<std::string>& inputs,
                                  const std::string& source) {
  if (_disposed) return;
  // Counted before the post, so that `Dispose` also waits for a follow-up still standing in the
  // pool's queue. Shared, because the counter itself cannot be copied.
  auto counted = std::make_shared<InFlight>(*this);
  // Off the script thread, which the pipeline calls. Nothing waits for the follow-up: its results go nowhere, and a
  // failure is logged by its task.
  Engine::Pool::Post([this, counted, action, inputs, source] {
    std::vector<Engine::Json> list;
    if (const std::optional<JsonData> parsed = Parsed(inputs); parsed && parsed->IsArray()) {
      for (const JsonData& input : parsed->ToListEnumerable())
        list.push_back(input.Token());
    }
    SendActionAsync(nullptr, action, std::move(list), source, false);
  });
}

// Counts inputs, while `QueuedActionsCount` counts rows: a batch of ten inputs becomes one row
// once it is queued.
int32_t DataManager::BatchedActionsCount() const {
  return _batcher->ActionsCount();
}

int32_t DataManager::QueuedActionsCount() const {
  return _actionQueue->QueuedActionsCount();
}

// Only the scripts know how a model's key maps to a row, so reads and topics both get their row
// from here.
DataManager::RowKey DataManager::GetDbKey(const std::string& model, const Engine::Json& key) {
  const std::optional<JsonData> rowKey = Parsed(_qwRuntime->GetDbKey(model, Engine::WriteJson(key)));
  if (!rowKey || !rowKey->IsObject()) {
    throw Engine::FormatError(Engine::Format("The scripts gave no row key for the model {0}.", model));
  }
  return {Text(*rowKey, "_id"), Text(*rowKey, "_sk")};
}

std::string DataManager::GetModelUpdateTopic(const std::string& model, std::optional<Engine::Json> key) {
  const RowKey row = GetDbKey(model, key.value_or(DefaultModelKey()));
  return ModelUpdateMessage::GetTopicName(Internal::DataStore::GetModelName(model), row.id, row.sk);
}

std::optional<JsonData> DataManager::AddDataObserver(IDataObserver* observer, const std::string& model,
                                                     std::optional<Engine::Json> key) {
  if (!observer || model.empty()) throw Engine::InvalidOperation("Arguments must be non-null");
  const Engine::Json rowKey = key.value_or(DefaultModelKey());
  // The callback holds the observer as a raw pointer; this weak handle tells whether it may still
  // be used.
  const std::weak_ptr<Engine::Lifetime> lifetime = observer->GetLifetime();
  PubSub::PubSubCenter::Subscribe(
      observer, GetModelUpdateTopic(model, rowKey),
      [queue = _callbackQueue, observer, lifetime, model, rowKey](const PubSub::Message& message) {
        const auto* update = dynamic_cast<const ModelUpdateMessage*>(&message);
        std::optional<JsonData> data = update ? update->Data() : std::nullopt;
        queue->Push([observer, lifetime, model, rowKey, data = std::move(data)] {
          // Tested when the callback runs, not when the message comes, since the observer may go
          // away while the callback waits in the queue.
          const auto alive = lifetime.lock();
          if (!alive || !alive->alive) return;
          try {
            // An exception that got out would break off the drain in `Flush` and hold up the
            // callbacks of other observers.
            observer->DidUpdateModel(model, rowKey, data);
          } catch (...) {
            Engine::Log::Error(Engine::Format("An observer of {0} failed: {1}", model,
                                              Engine::ErrorMessage(std::current_exception())));
          }
        });
        queue->Flush();
      });
  // Read after subscribing, so an update that lands in between is not missed; the observer may
  // then be told of data that this result already holds.
  return GetModel(model, rowKey);
}

// The key must lead to the same topic as when the observer was added; without a key, that means
// the same user id.
void DataManager::RemoveDataObserver(IDataObserver* observer, const std::string& model,
                                     std::optional<Engine::Json> key) {
  if (!observer || model.empty()) throw Engine::InvalidOperation("Arguments must be non-null");
  PubSub::PubSubCenter::Unsubscribe(*observer, GetModelUpdateTopic(model, std::move(key)));
}

std::optional<JsonData> DataManager::GetModel(const std::string& model, std::optional<Engine::Json> key) {
  ThrowIfEmpty(model);
  const RowKey row = GetDbKey(model, key.value_or(DefaultModelKey()));
  return Parsed(_synchronizationManager->GetModel(model, row.id, row.sk));
}

std::optional<JsonData> DataManager::RunStaticMethod(const std::string& actionOrModelName,
                                                     const std::string& methodName, std::optional<Engine::Json> input) {
  return Parsed(_qwRuntime->RunStaticMethod(actionOrModelName, methodName,
                                            Engine::WriteJson(input.value_or(Engine::Json::object()))));
}

std::optional<JsonData> DataManager::GetStaticField(const std::string& className, const std::string& fieldName) {
  return Parsed(_qwRuntime->GetStaticField(className, fieldName));
}

Engine::Task<> DataManager::ResyncAllModelsAsync() {
  return _synchronizationManager->ResyncAllModelsAsync();
}

std::optional<JsonData> DataManager::ReadAllModels() {
  return Parsed(_qwRuntime->ReadAllModels());
}

void DataManager::FlushCallbackQueue() {
  _callbackQueue->Flush();
}

// Drops the queued rows as well as the synchronized data. The batcher is not touched, so inputs in
// an open batch are still sent when it closes.
void DataManager::Clear() {
  _actionQueue->Clear();
  _synchronizationManager->Clear();
}

void DataManager::Dispose() {
  // Lets only the first call through, so the destructor may follow an explicit disposal. From here
  // on new actions are refused.
  if (_disposed.exchange(true)) return;
  if (_synchronizationManager) _synchronizationManager->Dispose();
  if (_qwRuntime) _qwRuntime->Dispose();
  // All three parts are ended before the wait below: an action that waits for a push ends only
  // when the queue is disposed, and waiting first would use up the whole time limit.
  if (_actionQueue) _actionQueue->Dispose();
  {
    // The pipelines under way end soon: every wait of theirs has just been cancelled.
    std::unique_lock lock(inFlightMutex);
    // The wait gives up the lock, which the counters need to count down. Called from within an
    // action, it would wait for that action's own count until the limit.
    if (!inFlightEnded.wait_for(lock, longestDisposalWait, [this] { return inFlight == 0; })) {
      Engine::Log::Error(Engine::Format("The store was disposed with {0} actions still under way.", inFlight));
    }
  }
  if (locked) {
    // Unlocked after the wait, so that actions which end in time run under the lock to their end.
    locked = false;
    QWLockableOption::Unlock();
  }
}

} // namespace Quillbrook::Core::Quaywright
