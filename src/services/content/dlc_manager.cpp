/*
 * Runs the content life cycle as flags: `Configure`, `Initialize`, `CheckForUpdates`, then
 * `Update`, with `Refuse` rejecting a step whose earlier flags are missing. Each started operation
 * passes through `Track`, which records it by type and folds its result into `_currentState`.
 * Beside that, the rewrite installed by `Configure` sends locations through `TransformLocation`,
 * which fills the `_context` handed to the update operations. Callbacks reach the manager through
 * the shared `self` cell, since they can outlast it.
 */
#include "services/content/dlc_manager.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "platform/catalog/catalog.h"
#include "services/content/asset_operations.h"
#include "services/content/download.h"

namespace Quillbrook::DLC {

using namespace Operations;

DLCManager::DLCManager()
    : _context(std::make_shared<DLCOperationContext>()), self(std::make_shared<DLCManager*>(this)) {}

// Empties the cell that the rewrite and the completion handlers share; from then on the rewrite
// returns locations unchanged and the handlers do nothing.
DLCManager::~DLCManager() {
  *self = nullptr;
}

// An unchanged state raises no event; a new one is stored first, so a handler that reads
// `CurrentState` sees it.
void DLCManager::SetState(DLCManagerState state) {
  if (state == _currentState) return;
  _currentState = state;
  _stateChanged(state);
}

// A repeated call swaps the configuration but keeps the other flags. The rewrite is installed once
// per manager and reads `_currentConfig` for each location, so it follows the swap.
StateOperation DLCManager::Configure(std::shared_ptr<IDLCConfig> config) {
  if (!config) throw Engine::ArgumentError("Configuration cannot be null (config)");
  _currentConfig = std::move(config);
  if (!_isTransformFunctionSet) {
    Platform::Catalog::SetLocationTransform(
        [self = self](const std::string& location) { return *self ? (*self)->TransformLocation(location) : location; });
    _isTransformFunctionSet = true;
  }
  SetState(_currentState | DLCManagerState::Configured);
  return DLCOperationFactory::CreateSuccessOperation(DLCManagerState::Configured);
}

std::string DLCManager::TransformLocation(const std::string& location) {
  std::string address = location;
  if (address.find(Placeholder) != std::string::npos) {
    address =
        Engine::Text::Replace(address, Placeholder, _currentConfig ? _currentConfig->FullBaseURI().value_or("") : "");
  }
  if (AssetRequested) AssetRequested(address);
  // Inspected after the rewrite: the context tells remote from local by the address prefix, which
  // the placeholder would hide.
  _context->InspectResource(address);
  return address;
}

// Reports the first missing flag in the order of the steps, as a completed failed operation, or
// nothing when all are set. With state 1 and 1 | 2 | 4 required, the Initialized message is
// returned.
std::optional<StateOperation> DLCManager::Refuse(DLCManagerState required) const {
  const auto refuse = [](const char* message) -> StateOperation {
    return DLCOperationFactory::CreateFailedOperationWithErrorMessage(std::string(message), DLCManagerState::None);
  };
  if (HasFlag(required, DLCManagerState::Configured) && !HasFlag(_currentState, DLCManagerState::Configured)) {
    return refuse("DLC Manager hasn't been configured yet");
  }
  if (HasFlag(required, DLCManagerState::Initialized) && !HasFlag(_currentState, DLCManagerState::Initialized)) {
    return refuse("DLC Manager hasn't been initialized yet");
  }
  if (HasFlag(required, DLCManagerState::UpdatesAvailable) &&
      !HasFlag(_currentState, DLCManagerState::UpdatesAvailable)) {
    return refuse("There are no updates available");
  }
  return std::nullopt;
}

template <class Operation>
void DLCManager::Track(const std::shared_ptr<Operation>& operation, const char* step,
                       std::function<DLCManagerState(DLCManagerState, DLCManagerState)> onSuccess) {
  _activeOperations[typeid(Operation)] = operation;
  // The manager hears first, so its state is set before the caller's own handler runs.
  operation->AddCompleted([self = self, step, onSuccess](IDLCOperation<DLCManagerState>& done) {
    DLCManager* manager = *self;
    if (!manager) return;
    // Erased before the status is looked at, so a failed step can be tried again, and before
    // `SetState`, so a state handler may start the same step anew.
    manager->_activeOperations.erase(typeid(Operation));
    if (done.Status() == DLCOperationStatus::Failed) {
      Engine::Log::Error("DLC Manager failed {0}: {1}", std::string(step), done.ErrorMessage());
      return;
    }
    manager->SetState(onSuccess(manager->_currentState, done.Result()));
  });
}

StateOperation DLCManager::Initialize() {
  if (auto refused = Refuse(DLCManagerState::Configured)) return *refused;
  if (HasFlag(_currentState, DLCManagerState::Initialized)) {
    return DLCOperationFactory::CreateFailedOperationWithErrorMessage(
        std::string("DLC Manager can only be initialized once"), DLCManagerState::None);
  }
  // The Initialized flag is set only on completion; until then this entry is what stops a second
  // start.
  if (_activeOperations.contains(typeid(InitializationDLCOperation))) {
    return DLCOperationFactory::CreateFailedOperationWithErrorMessage(
        std::string("Initialization operation is already being executed"), DLCManagerState::None);
  }
  DownloadManager = std::make_shared<Download::DLCDownloadManager>();
  auto operation = std::make_shared<InitializationDLCOperation>();
  const bool local = _currentConfig->Mode() == DLCMode::Local;
  // Local content has no updates to check for, so it goes from 1 to 1 | 2 | 8 = 11, while other
  // modes stop at 3 until a check.
  Track(operation, "initializing the asset package", [local](DLCManagerState state, DLCManagerState) {
    state = state | DLCManagerState::Initialized;
    return local ? state | DLCManagerState::UpToDate : state;
  });
  operation->Start();
  return operation;
}

StateOperation DLCManager::CheckForUpdates() {
  if (auto refused = Refuse(DLCManagerState::Configured | DLCManagerState::Initialized)) return *refused;
  if (_currentConfig->Mode() == DLCMode::Local)
    return DLCOperationFactory::CreateSuccessOperation(DLCManagerState::None);
  if (_activeOperations.contains(typeid(CheckForUpdatesDLCOperation))) {
    return DLCOperationFactory::CreateFailedOperationWithErrorMessage(
        std::string("Check for updates operation is already being executed"), DLCManagerState::None);
  }
  auto operation = std::make_shared<CheckForUpdatesDLCOperation>();
  // Both verdict flags are cleared first so that the old one does not linger: from 11, a found
  // update gives 11 & 3 = 3, then 3 | 4 = 7.
  Track(operation, "checking the asset package for updates", [](DLCManagerState state, DLCManagerState result) {
    state = state & ~(DLCManagerState::UpdatesAvailable | DLCManagerState::UpToDate);
    return state | (result == DLCManagerState::UpdatesAvailable ? DLCManagerState::UpdatesAvailable
                                                                : DLCManagerState::UpToDate);
  });
  operation->Start(_context);
  return operation;
}

StateOperation DLCManager::Update() {
  if (auto refused =
          Refuse(DLCManagerState::Configured | DLCManagerState::Initialized | DLCManagerState::UpdatesAvailable)) {
    return *refused;
  }
  if (_activeOperations.contains(typeid(UpdateDLCOperation))) {
    return DLCOperationFactory::CreateFailedOperationWithErrorMessage(
        std::string("Update operation is already being executed"), DLCManagerState::None);
  }
  auto operation = std::make_shared<UpdateDLCOperation>();
  // Consumes UpdatesAvailable: 7 becomes 3 | 8 = 11, so another `Update` is refused until a check
  // finds something new.
  Track(operation, "updating the asset package", [](DLCManagerState state, DLCManagerState) {
    return (state & ~(DLCManagerState::UpdatesAvailable | DLCManagerState::UpToDate)) | DLCManagerState::UpToDate;
  });
  operation->Start(_context);
  return operation;
}

} // namespace Quillbrook::DLC
