#pragma once

#include "engine/core/ref.h"
#include "store/facade/action_batcher.h"
#include "store/facade/action_sender.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Quillbrook::Core::Quaywright {

class IActionQueue;
class PendingAction;
class PendingEffects;
namespace Internal {
class QWRuntime;
class SynchronizationManager;
} // namespace Internal

/// Hears of every change of a row that it observes, on the main thread.
class IDataObserver : public Engine::Tracked {
public:
  /// `key` is the key given when subscribing, or the default key.
  virtual void DidUpdateModel(const std::string& modelName, const Engine::Json& key,
                              const std::optional<JsonData>& data) = 0;
};

class IDataManager : public IActionSender, public IBatchedActionSender {
public:
  virtual void Clear() = 0;
  virtual std::optional<JsonData> AddDataObserver(IDataObserver* observer, const std::string& model,
                                                  std::optional<Engine::Json> key) = 0;
  virtual void RemoveDataObserver(IDataObserver* observer, const std::string& model,
                                  std::optional<Engine::Json> key) = 0;
  virtual std::optional<JsonData> GetModel(const std::string& model, std::optional<Engine::Json> key) = 0;
  virtual std::optional<JsonData> RunStaticMethod(const std::string& actionOrModelName, const std::string& methodName,
                                                  std::optional<Engine::Json> input) = 0;
  virtual std::optional<JsonData> GetStaticField(const std::string& className, const std::string& fieldName) = 0;
  virtual Engine::Task<> ResyncAllModelsAsync() = 0;
  virtual void Dispose() = 0;
};

/// The one way into the game-state store. The game's state is model rows that only named actions change; what an
/// action does is JavaScript that comes with the content. Offline (no store version) an action runs here with the
/// scripts' seeds; online it is recorded, sent to the backend in order, and runs here with the server's seeds when
/// it needs them, or takes its results from the server alone. Observers hear of every change of their rows on the
/// main thread. Make it on the main thread, after `QWConfigs` is filled: it locks them until it is disposed.
class DataManager : public IDataManager {
public:
  /// Starts the scripts and the fetches of every model; with `clearCurrentData` the pending actions and the stored
  /// rows are deleted first. Throws what the scripts' start threw.
  explicit DataManager(bool clearCurrentData);
  DataManager(const DataManager&) = delete;
  ~DataManager() override;

  /// Runs the action and waits for it, at most `BlockingActionWait`; then runs the observers' callbacks when called
  /// on the main thread. The first result, or none. Throws `Engine::TimeoutError` when the action, which goes on, is
  /// still pending after that wait.
  std::optional<JsonData> DoAction(const std::string& action, std::optional<Engine::Json> input) override;
  /// The same, without waiting. The only way to run an action whose results come later from the server.
  Engine::Task<std::optional<JsonData>> DoActionAsync(const std::string& action,
                                                      std::optional<Engine::Json> input) override;
  /// Adds the input to the batch of that action, which goes as one action when full or when the interval passes.
  void DoAction(const std::string& action, std::optional<Engine::Json> input, int32_t batchSize,
                int32_t batchInterval) override;
  Engine::Task<std::optional<ActionResults>> SendActionAsync(const ActionBatcher* batcher, std::string action,
                                                             std::vector<Engine::Json> inputs, std::string source,
                                                             bool expectSynchronousResult) override;

  int32_t BatchedActionsCount() const override;
  int32_t QueuedActionsCount() const override;

  /// Subscribes the observer to one row (none: the player's default key), and gives the row's value.
  std::optional<JsonData> AddDataObserver(IDataObserver* observer, const std::string& model,
                                          std::optional<Engine::Json> key) override;
  void RemoveDataObserver(IDataObserver* observer, const std::string& model, std::optional<Engine::Json> key) override;

  std::optional<JsonData> GetModel(const std::string& model, std::optional<Engine::Json> key) override;
  /// The row read as a `M`, or none.
  template <class M>
  std::optional<M> GetModel(const std::string& model, std::optional<Engine::Json> key) {
    const std::optional<JsonData> row = GetModel(model, std::move(key));
    if (!row) return std::nullopt;
    return row->ToValue<M>();
  }

  std::optional<JsonData> RunStaticMethod(const std::string& actionOrModelName, const std::string& methodName,
                                          std::optional<Engine::Json> input) override;
  std::optional<JsonData> GetStaticField(const std::string& className, const std::string& fieldName) override;
  Engine::Task<> ResyncAllModelsAsync() override;
  /// Every row that the scripts hold, as a JSON array of {"data", "modelClass"}.
  std::optional<JsonData> ReadAllModels();
  /// The topic on which a row's changes are published.
  std::string GetModelUpdateTopic(const std::string& model, std::optional<Engine::Json> key);

  /// Forgets the pending actions and the rows.
  void Clear() override;
  /// Stops the scripts, the sends and the synchronisation, and unlocks the configuration.
  void Dispose() override;

  /// {"uid": the user id}.
  static Engine::Json DefaultModelKey();

  /// Debug switches: log each blocking action before it runs, and after it with its time and output.
  static inline bool doPreLog = false;
  static inline bool doPostLog = false;

private:
  struct CallbackQueue;
  struct RowKey {
    std::string id, sk;
  };

  Engine::Task<std::optional<JsonData>> DoActionBody(std::string action, std::optional<Engine::Json> input,
                                                     bool expectSynchronousResult);
  Engine::Task<std::optional<ActionResults>> RunOnline(PendingAction pending, bool expectSynchronousResult);
  std::optional<ActionResults> ExecuteLocally(const PendingAction& pending, const std::optional<std::string>& seeds);
  void SendActionLater(const std::string& action, const std::optional<std::string>& inputs, const std::string& source);
  RowKey GetDbKey(const std::string& model, const Engine::Json& key);
  void FlushCallbackQueue();

  /// Counts the pipelines under way, which the disposal waits for.
  struct InFlight;

  /// The ordered actions on their way, which the fetches wait for.
  std::shared_ptr<PendingEffects> pendingEffects;
  std::unique_ptr<IActionQueue> _actionQueue;
  std::unique_ptr<Internal::QWRuntime> _qwRuntime;
  std::unique_ptr<Internal::SynchronizationManager> _synchronizationManager;
  std::unique_ptr<ActionBatcher> _batcher;
  std::shared_ptr<CallbackQueue> _callbackQueue;
  std::atomic<bool> _disposed = false;

  std::mutex inFlightMutex;
  std::condition_variable inFlightEnded;
  int inFlight = 0;
  bool locked = false;
};

} // namespace Quillbrook::Core::Quaywright
