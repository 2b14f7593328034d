#pragma once

#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "framework/core/message.h"
#include "store/runtime/data_store.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Core::Quaywright {
class IActionSender;
class PendingEffects;
} // namespace Quillbrook::Core::Quaywright

namespace Quillbrook::Core::Quaywright::Internal {

/// Fills and refreshes the model rows: runs the scripts' fetch actions for each model, answers the scripts' own reads
/// and writes of rows, and applies the server's pushes on "quaywright-update" and "quaywright-failure": overwrite
/// everything, overwrite some rows, or fetch again the models whose server version is newer. Rows that fetches and
/// pushes bring are written in the order they arrived, on a pool thread.
///
/// A fetch waits until no ordered action is on its way, and its answer is written only if none set out before it was:
/// otherwise the server may have answered without that action's effect, which the device's rows already hold, and the
/// fetch goes again once the actions have landed. So the rows never fall back behind the player's own actions, and
/// still take the server's word once those have been taken or refused. For the same reason a push's rows, which are
/// the server's as it ran the push's action, are fetched again instead of written when the device's rows may hold a
/// later state.
class SynchronizationManager : public Engine::Tracked {
public:
  /// The sender runs the fetch actions and must outlive the manager. Without `effects`, fetches wait for nothing.
  SynchronizationManager(IActionSender* actionSender, bool clearCurrentData,
                         std::shared_ptr<PendingEffects> effects = nullptr);
  SynchronizationManager(const SynchronizationManager&) = delete;
  ~SynchronizationManager() override;

  /// With the scripts' fetch metadata: the actions to run now, and the actions that load each model's table.
  void StartSynchronization(const std::vector<std::string>& actions,
                            std::map<std::string, std::vector<std::string>> modelToActionsMap);
  void StartSynchronization(const std::vector<std::string>& actions, bool force);
  /// Runs the fetch action, unless its last run is still going and `force` is false.
  void StartSynchronization(const std::string& action, bool force);

  /// The row's JSON text, or none.
  std::optional<std::string> GetModel(const std::string& model, const std::string& id, const std::string& sk);
  /// For the scripts: as `GetModel`, after waiting a little for a fetch of the model that is under way.
  Engine::Task<std::optional<std::string>> GetModelAsync(const std::string& model, const std::string& id,
                                                         const std::string& sk);
  Engine::Task<> SetModelAsync(const std::string& model, const std::string& id, const std::string& sk,
                               const std::optional<std::string>& data);

  /// Runs every fetch action that is not running; done when each has ended, failed if one failed.
  Engine::Task<> ResyncAllModelsAsync();

  /// Empties the store and forgets the fetches under way, whose rows are then not written.
  void Clear();
  void Dispose();

  /// The handler of the two push topics. Throws `Engine::InvalidOperation` for a message that is no push.
  void HandleSynchronizationMessage(const PubSub::Message& message);

private:
  /// The fetch that brought a write, the quiet moment at which it set out, and that moment's place in the send order.
  struct Fetched {
    std::string action;
    uint64_t quietMark;
    std::string setOut;
  };

  struct Write {
    uint64_t generation;
    Engine::Json rows;
    Engine::TaskSource<> done;
    std::optional<Fetched> fetched;
  };

  struct Guard;

  /// Runs the fetch now if no ordered action is on its way, else once none is; `done` ends when its rows are written.
  void Fetch(const std::string& action, uint64_t started, Engine::TaskSource<> done);
  static void FetchLater(const std::shared_ptr<Guard>& guard, std::string action, uint64_t started,
                         Engine::TaskSource<> done);
  void OverwriteData(uint64_t generation, Engine::Json rows, Engine::TaskSource<> done,
                     std::optional<Fetched> fetched = std::nullopt);
  void DropPendingWrites();
  void DrainWrites();
  void ApplyPushedRows(const JsonData& push, const JsonData& rows);
  void CheckModelVersions(const JsonData& versions);
  void WaitForSynchronizationTask(const std::string& model);

  std::unique_ptr<DataStore> _dataStore;
  IActionSender* _actionSender;
  std::shared_ptr<PendingEffects> effects;

  std::mutex mutex; ///< guards the maps, the generation and `_disposed`
  std::map<std::string, Engine::Task<>> _syncActionTasks;
  std::map<std::string, std::vector<std::string>> _modelToActionsMap;
  std::vector<std::string> _allActions;
  /// Grows at each clear, overwrite push and disposal: fetches and writes of an older generation are dropped.
  uint64_t generation = 0;
  bool _disposed = false;

  std::deque<Write> writes;
  bool writing = false;  ///< a pool job drains `writes`
  bool applying = false; ///< it is writing one of them
  std::condition_variable writesDone;
  /// Lets a fetch that ends after the manager has gone find that out.
  std::shared_ptr<Guard> guard;
};

} // namespace Quillbrook::Core::Quaywright::Internal
