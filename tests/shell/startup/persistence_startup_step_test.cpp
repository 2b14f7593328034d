/*
 * Runs the PersistenceStartupStep on its own and checks that it fills the static store settings
 * from the game's config and the user ID service, and then creates a DataManager that works
 * offline. The test ends with an action whose result is read back from that store.
 */
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "framework/steps/execution_step_queue.h"
#include "services/accounts/account_menus.h"
#include "services/accounts/user_id_service.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/startup/persistence_startup_step.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using Quillbrook::Core::Quaywright::QWConfigs;

TEST(PersistenceStartupStep, ConfiguresTheStoreFromTheGameAndCreatesIt) {
  Testing::LogCapture log;
  Testing::TemporaryFolder folder;
  // Finds the content folder from the running program: /build/bin/tests leads to /build/content.
  // It does not depend on the folder that the test is started from.
  Engine::Resources::Mount({std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "content"});
  QWConfigs::Initialize();
  QWConfigs::DBFilePath = (folder.Path() / "GameState.db").string();
  Engine::Application::Configure({.productName = "Larkhaven", .dataPath = folder.Path()});

  Engine::Scenes::Create("Boot");
  auto config = std::make_shared<GameConfig>();
  config->OrvelAppId = "larkhaven";
  config->QWModuleVersion = "";
  AppInterface& app = AppInterface::CreateInstance();
  app.Config = config;
  // The service must exist before the step runs, because the store's temporary user ID is taken
  // from it.
  app.UserIDService =
      std::make_shared<Quillbrook::Core::UserID::UserIDService>(std::make_shared<UserIDServiceHandler>());
  auto& queue = Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
  auto& step = Engine::CreateObject("Persistence")->AddComponent<PersistenceStartupStep>();
  step.StartupExecution(queue, {});

  ASSERT_TRUE(app.DataManager);
  EXPECT_EQ(QWConfigs::TemporaryUserId(), app.UserIDService->TemporaryID()) << "before the first login";
  EXPECT_EQ(QWConfigs::ActualUserId(), std::nullopt);
  EXPECT_EQ(QWConfigs::AppId.Value(), "larkhaven");
  EXPECT_FALSE(QWConfigs::UseServer()) << "an empty store version runs the store offline";
  app.DataManager->DoAction("ChangeNameAction", Engine::Json{{"name", "Wren"}});
  // The new name can be read at once, without a server and without running a frame.
  EXPECT_EQ((*app.DataManager->GetModel("PlayerProfile", std::nullopt))["displayName"]->Token(), "Wren");

  // The store is closed before the services it was set up from are released, and the preferences
  // follow while the temporary folder still exists. The last line resets the static settings for
  // the next test.
  app.DataManager->Dispose();
  app.DataManager.reset();
  app.UserIDService.reset();
  AppInterface::DestroyInstance();
  Engine::Preferences::Close();
  Engine::Loop::Reset();
  QWConfigs::Initialize();
}

} // namespace
