/*
 * Turns the chosen `_configType` into one configuration, gives it to a new `DLCManager` and starts
 * initialisation, logging state changes and the outcome.
 */
#include "services/content/dlc_initializer_example.h"

#include "engine/core/log.h"
#include "services/content/dlc_manager.h"

namespace Quillbrook::DLC::Example {

void DLCInitializerExample::InitializeDLC() {
  // `_manager` is set only after a configuration has been made, so a throw from the switch leaves
  // it empty and a later call starts over; after that, further calls return here.
  if (_manager) return;
  const Config::DLCConfigFactory factory;
  std::shared_ptr<IDLCConfig> config;
  switch (_configType) {
  case ConfigurationType::Local: config = factory.CreateConfiguration<Config::LocalDLCConfig>(); break;
  case ConfigurationType::RemoteHost: config = factory.CreateConfiguration<Config::RemoteDLCConfig>(_customURL); break;
  case ConfigurationType::CloudContentDelivery:
    config = factory.CreateConfiguration<Config::CloudContentDLCConfig>(_cloudContentDeliveryInfo);
    break;
  case ConfigurationType::Embedded:
    config = factory.LoadEmbeddedConfiguration(ContentHostServices::GoogleCloudStorage);
    break;
  default: throw Engine::InvalidOperation("Unhandled Configuration Type");
  }
  auto manager = std::make_shared<DLCManager>();
  _manager = manager;
  // Subscribed before `Configure`, which raises the Configured state during its own call; a later
  // subscription would miss it in the log.
  manager->StateChanged().Add([](DLCManagerState state) {
    Engine::Log::Info("DLC Manager State: {0}", DLC::ToString(state));
    if (HasFlag(state, DLCManagerState::UpToDate)) Engine::Log::Info("Ready!");
  });
  manager->Configure(config);
  manager->Initialize()->AddCompleted([](Operations::IDLCOperation<DLCManagerState>& done) {
    if (done.Status() == Operations::DLCOperationStatus::Failed) {
      Engine::Log::Error("Initialization Failed");
    } else {
      Engine::Log::Info("Initialization Complete");
    }
  });
}

} // namespace Quillbrook::DLC::Example
