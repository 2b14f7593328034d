#include "shell/startup/persistence_startup_step.h"

#include "sdk/runtime/config/orvel_configs.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"

void PersistenceStartupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&,
                                              const Quillbrook::Util::Metadata&) {
  using Quillbrook::Core::Quaywright::QWConfigs;
  AppInterface& app = AppInterface::Instance();
  const GameConfig& config = *app.Config;

  QWConfigs::AppId = config.OrvelAppId;
  // The permanent id is the one that the backend settings carry; until the account service gives one, the
  // temporary id stays as it was.
  QWConfigs::SetActualUserId(Orvel::OrvelConfigs::UserId());
  QWConfigs::Version = config.QWModuleVersion;
  QWConfigs::DebugPort = config.QWDebugPort;
  QWConfigs::WaitDebugger = config.QWWaitDebugger;
  app.DataManager = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);
}
