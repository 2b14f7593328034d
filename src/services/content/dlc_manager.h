#pragma once

#include "engine/core/event.h"
#include "services/content/dlc_config.h"
#include "services/content/dlc_manager_state.h"
#include "services/content/dlc_operation.h"
#include "services/content/dlc_operation_context.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace Quillbrook::DLC {

namespace Download {
class IDLCDownloadManager;
}

using StateOperation = std::shared_ptr<Operations::IDLCOperation<DLCManagerState>>;

/// Downloadable content.
class IDLCManager {
public:
  virtual ~IDLCManager() = default;
  virtual Engine::Event<DLCManagerState>& StateChanged() = 0;
  virtual DLCManagerState CurrentState() const = 0;
  virtual std::shared_ptr<IDLCConfig> CurrentConfig() const = 0;
  virtual StateOperation Configure(std::shared_ptr<IDLCConfig> config) = 0;
  virtual StateOperation Initialize() = 0;
};

/// Stands in front of the asset package: holds where remote content lives, rewrites the placeholder of every
/// location into it, initialises the package once, checks for catalogue updates and applies them. Every call returns
/// an operation; refused calls return one that has already failed. Main thread only.
class DLCManager : public IDLCManager {
public:
  static constexpr const char* Placeholder = "DLC_PLACEHOLDER";

  DLCManager();
  ~DLCManager() override;

  Engine::Event<DLCManagerState>& StateChanged() override { return _stateChanged; }
  DLCManagerState CurrentState() const override { return _currentState; }
  std::shared_ptr<IDLCConfig> CurrentConfig() const override { return _currentConfig; }

  /// Throws `ArgumentError` for no configuration.
  StateOperation Configure(std::shared_ptr<IDLCConfig> config) override;
  StateOperation Initialize() override;
  StateOperation CheckForUpdates();
  StateOperation Update();

  /// The rewrite of one location, as the asset package calls it.
  std::string TransformLocation(const std::string& location);

  /// Called with every address that passes the rewrite, when set.
  std::function<void(const std::string&)> AssetRequested;

  std::shared_ptr<Download::IDLCDownloadManager> DownloadManager;

  const Operations::DLCOperationContext& Context() const { return *_context; }

private:
  void SetState(DLCManagerState state);
  std::optional<StateOperation> Refuse(DLCManagerState required) const;
  template <class Operation>
  void Track(const std::shared_ptr<Operation>& operation, const char* step,
             std::function<DLCManagerState(DLCManagerState, DLCManagerState)> onSuccess);

  Engine::Event<DLCManagerState> _stateChanged;
  std::shared_ptr<IDLCConfig> _currentConfig;
  DLCManagerState _currentState = DLCManagerState::None;
  std::map<std::type_index, StateOperation> _activeOperations;
  std::shared_ptr<Operations::DLCOperationContext> _context;
  bool _isTransformFunctionSet = false;
  /// Shared with the rewrite installed in the package, which may outlive the manager.
  std::shared_ptr<DLCManager*> self;
};

} // namespace Quillbrook::DLC
