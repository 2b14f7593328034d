/*
 * Fills the store's static settings and then creates the store. One helper copies the account ids,
 * both at once and when a permanent id is created for a temporary one. The configuration and the
 * account service have to be in AppInterface already.
 */
#include "shell/startup/persistence_startup_step.h"

#include "services/accounts/user_id_service.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"

namespace {

using Quillbrook::Core::Quaywright::QWConfigs;

/// The store keeps its rows under the account's ids: the temporary one until the first login gives a permanent one.
void CopyUserIds(Quillbrook::Core::UserID::IUserIDService& accounts) {
  QWConfigs::SetTemporaryUserId(accounts.TemporaryID());
  QWConfigs::SetActualUserId(accounts.UserID(false));
}

} // namespace

void PersistenceStartupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&,
                                              const Quillbrook::Util::Metadata&) {
  AppInterface& app = AppInterface::Instance();
  const GameConfig& config = *app.Config;
  Quillbrook::Core::UserID::UserIDService& accounts = *app.UserIDService;

  accounts.UserIDCreatedForTemporaryID().Add(&CopyUserIds);
  QWConfigs::AppId = config.OrvelAppId;
  // The handler added above runs only when the event fires, so the current ids are copied here.
  CopyUserIds(accounts);
  QWConfigs::Version = config.QWModuleVersion;
  QWConfigs::DebugPort = config.QWDebugPort;
  QWConfigs::WaitDebugger = config.QWWaitDebugger;
  // Created last, so that the ids, version and debug settings are already in place.
  app.DataManager = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);
}
