/*
 * Takes the content manager through a chain of asynchronous operations: configure, initialise,
 * check for updates, update. WhenComplete links them, as each completion handler starts the next
 * operation, and the chain ends by setting the flag that StartupIsAsyncExecutionCompleted reports.
 * Local mode stops after initialisation; a failed initialisation, check or update is logged and
 * still completes the step, so that start-up goes on. ResumeExecution is a shorter run with a flag
 * of its own: it checks for updates and logs a find without applying it.
 */
#include "shell/startup/dlc_setup_step.h"

#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/content/dlc_manager.h"
#include "shell/app_interface.h"

using namespace Quillbrook::DLC;
using Operations::DLCOperationStatus;
using Operations::IDLCOperation;

namespace {

/// Calls `handler` once when the operation completes, removing the subscription first.
void WhenComplete(const StateOperation& operation, std::function<void(IDLCOperation<DLCManagerState>&)> handler) {
  // The handler needs the id to unsubscribe, but the id is known only once AddCompleted has
  // returned, so both sides share it through this pointer.
  auto subscription = std::make_shared<Engine::HandlerId>();
  auto* raw = operation.get();
  bool calledAtOnce = false;
  *subscription = operation->AddCompleted(std::function<void(IDLCOperation<DLCManagerState>&)>(
      [raw, subscription, handler, &calledAtOnce](IDLCOperation<DLCManagerState>& done) {
        // An id that is still empty means the handler is running inside AddCompleted, because the
        // operation was already complete. It can't unsubscribe yet and leaves that to the code
        // after the call. The reference to calledAtOnce is used in this branch alone, while the
        // function that owns the variable is still running.
        if (*subscription == Engine::HandlerId{}) {
          calledAtOnce = true;
        } else {
          raw->RemoveCompleted(*subscription);
        }
        handler(done);
      }));
  // The id is known by now, so the subscription of an operation that completed at once can go.
  if (calledAtOnce) raw->RemoveCompleted(*subscription);
}

} // namespace

void DLCSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  _isStartupStepComplete = false;
  _manager = std::make_shared<DLCManager>();
  _manager->StateChanged().Add(
      [](DLCManagerState state) { Engine::Log::Info("DLC State Changed: [{0}]", Quillbrook::DLC::ToString(state)); });
  if (AppInterface::DoesInstanceExist()) AppInterface::Instance().DLCManager = _manager;

  if (const auto host = Orvel::OrvelConfigs::ServiceURL(); host && !host->empty()) {
    // Must be set before the factory is used and before the test below, which takes an unset
    // override to mean that there is no content host.
    Config::DLCConfigFactory::HostOverride = *host + "/storage";
  }
  const Config::DLCConfigFactory factory;
  std::shared_ptr<IDLCConfig> config;
  if (!Config::DLCConfigFactory::HostOverride) {
    // A run without a backend has no content host to reach: it neither asks for one nor looks its name up, at start
    // nor on return from the background.
    Engine::Log::Info("No content host was given: the game plays with the content it was built with.");
    config = factory.CreateConfiguration<Config::LocalDLCConfig>();
  }
  // Reached with a null config when there is a host. The embedded configurations are tried in this
  // order, and local mode is the last resort.
  if (!config) config = factory.LoadEmbeddedConfiguration(ContentHostServices::GoogleCloudStorage);
  if (!config) config = factory.LoadEmbeddedConfiguration(ContentHostServices::CloudContentDelivery);
  if (!config) {
    Engine::Log::Error("Missing DLC configuration. The game will not be able to load remote assets.");
    config = factory.CreateConfiguration<Config::LocalDLCConfig>();
  }
  WhenComplete(_manager->Configure(config), [this](IDLCOperation<DLCManagerState>& configured) {
    if (configured.Status() != DLCOperationStatus::Success) {
      throw Engine::Error(
          Engine::Format("Unhandled configuration status [{0}]", Engine::EnumName(configured.Status())));
    }
    WhenComplete(_manager->Initialize(), [this](IDLCOperation<DLCManagerState>& initialized) {
      if (initialized.Status() == DLCOperationStatus::Failed) {
        // Thrown from a later completion, the error would hold the whole start-up; the game goes on without updates.
        Engine::Log::Error("DLC Manager initialization failed: " + initialized.ErrorMessage());
        _isStartupStepComplete = true;
        return;
      }
      OnInitialized();
    });
  });
}

void DLCSetupStep::OnInitialized() {
  // Local mode has no remote content to check, so the step is done here.
  if (_manager->CurrentConfig()->Mode() == DLCMode::Local) {
    _isStartupStepComplete = true;
    return;
  }
  WhenComplete(_manager->CheckForUpdates(), [this](IDLCOperation<DLCManagerState>& checked) {
    if (checked.Status() == DLCOperationStatus::Failed) {
      Engine::Log::Error("Check for updates during initialization failed: " + checked.ErrorMessage());
      _isStartupStepComplete = true;
      return;
    }
    // In any state other than UpdatesAvailable there is nothing to apply.
    if (checked.Result() != DLCManagerState::UpdatesAvailable) {
      _isStartupStepComplete = true;
      return;
    }
    WhenComplete(_manager->Update(), [this](IDLCOperation<DLCManagerState>& updated) {
      if (updated.Status() == DLCOperationStatus::Failed)
        Engine::Log::Error("Update failed: " + updated.ErrorMessage());
      // Set after a failed update as well as a good one, or start-up would wait for ever.
      _isStartupStepComplete = true;
    });
  });
}

void DLCSetupStep::ResumeExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  // The step object is reused on each return, so the flag still holds true from the last one and
  // has to be reset before the new check starts.
  _isResumeStepComplete = false;
  // The state is a set of flags, so this tests for the Initialized bit and not for equality. A
  // return during start-up, or after a failed initialisation, can end here.
  if (!_manager || !HasFlag(_manager->CurrentState(), DLCManagerState::Initialized)) {
    Engine::Log::Warning("DLC Manager hasn't been initialized yet");
    _isResumeStepComplete = true;
    return;
  }
  WhenComplete(_manager->CheckForUpdates(), [this](IDLCOperation<DLCManagerState>& checked) {
    if (checked.Status() == DLCOperationStatus::Failed) {
      Engine::Log::Error("Check for updates when returning from background failed: " + checked.ErrorMessage());
    } else if (checked.Result() == DLCManagerState::UpdatesAvailable) {
      // New content is just reported at this point; Update is called from the start-up chain
      // alone.
      Engine::Log::Info("There is new content available!");
    }
    _isResumeStepComplete = true;
  });
}
