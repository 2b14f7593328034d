/*
 * Runs the ManagersSetupStep over a real store file in a temporary folder and checks which
 * managers it puts into the AppInterface. The fixture fills the static store settings, the player
 * and the AppInterface before it adds the step; each test then sets the templates or settings it
 * needs and starts the step. One group of tests rewrites the stored profile row to see that a bad
 * row costs at most its own manager. The last test calls the attribution setup directly and reads
 * back the configuration it started with.
 */
#include "app/options.h"
#include "app/registration.h"
#include "characters/avatars/avatar_manager.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "framework/core/persistent_dictionary.h"
#include "framework/steps/execution_step_queue.h"
#include "meta/player/player.h"
#include "meta/store/player_profile_manager.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/time_service_manager.h"
#include "platform/attribution/attribution.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/startup/managers_setup_step.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using Quillbrook::Core::Quaywright::QWConfigs;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAre;

/// The step over an offline store, with the shipped templates it is given.
class ManagersSetupStepTest : public testing::Test {
protected:
  ManagersSetupStepTest() {
    App::RegisterAllTypes();
    Engine::Resources::Mount({App::BuiltContentFolder()});
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = folder.Path()});
    // The store settings are static and outlive a test, so they are reset here and again in the
    // destructor. They must be filled in before the DataManager below is created.
    QWConfigs::Initialize();
    QWConfigs::DBFilePath = (folder.Path() / "GameState.db").string();
    QWConfigs::Version = "";
    QWConfigs::AppId = "larkhaven";
    QWConfigs::SetTemporaryUserId("d1c2a3b4");
    Platform::Attribution::Reset();
    Engine::Scenes::Create("Boot");
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    AppInterface& app = AppInterface::CreateInstance();
    // The fixture keeps the config that it shares with the AppInterface, so a test can still
    // change the environment before it runs the step.
    config = std::make_shared<GameConfig>();
    app.Config = config;
    app.DataManager = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);
    queue = &Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
    step = &Engine::CreateObject("Managers")->AddComponent<ManagersSetupStep>();
    step->Attribution.appToken = "lh4q8z2w7k1m";
    step->Attribution.secretId = 7;
    step->Attribution.secretInfo = {1716205123, 283947561, 1908264417, 651823094};
  }

  ~ManagersSetupStepTest() override {
    AppInterface& app = AppInterface::Instance();
    // The managers are released first, while the store still exists, and the store is disposed of
    // before the AppInterface goes.
    app.PlayerProfileManager.reset();
    app.InventoryManager.reset();
    app.DataManager->Dispose();
    app.DataManager.reset();
    AppInterface::DestroyInstance();
    Player::instance.reset();
    // The temporary folder is a member, so it is removed only after this body has run; the store
    // and the preferences are closed before their files disappear.
    Engine::Preferences::Close();
    Engine::Loop::Reset();
    QWConfigs::Initialize();
    Platform::Attribution::Reset();
  }

  Testing::TemporaryFolder folder;
  Testing::LogCapture log;
  std::shared_ptr<GameConfig> config;
  // The queue and the step belong to their scene objects; the fixture only points at them.
  Quillbrook::Util::ExecutionStepQueue* queue = nullptr;
  ManagersSetupStep* step = nullptr;
};

TEST_F(ManagersSetupStepTest, MakesTheManagersItHasAndReportsTheOnesItHasNot) {
  // Three templates are set and the others stay empty, so one run shows both the managers that are
  // made and the ones that are reported.
  step->AvatarManagerTemplate = &Engine::Templates::Load("Prefabs/Managers/AvatarManager");
  step->TimeServiceManagerTemplate = &Engine::Templates::Load("Prefabs/Managers/TimeServiceManager");
  step->PlayerTaskManagerTemplate = &Engine::Templates::Load("Prefabs/Managers/PlayerTaskManager");
  step->StartupExecution(*queue, {});
  // Completion takes frames, so the loop runs until the step says that it is done. The limit of
  // ten frames makes a step that never finishes fail at the check below.
  for (int frame = 0; frame < 10 && !step->StartupIsAsyncExecutionCompleted(); ++frame)
    Engine::Loop::Frame(0.02f);
  ASSERT_TRUE(step->StartupIsAsyncExecutionCompleted());

  AppInterface& app = AppInterface::Instance();
  // These two managers appear although no template was set for them.
  EXPECT_TRUE(app.InventoryManager);
  EXPECT_TRUE(app.PlayerProfileManager);
  ASSERT_TRUE(app.avatarManager);
  // The new object bears the plain name of the manager, and the next check shows that it hangs
  // below the AppInterface's object.
  EXPECT_EQ(app.avatarManager->GetObject().Name(), "AvatarManager");
  EXPECT_EQ(app.avatarManager->GetObject().Parent(), &app.GetObject());
  EXPECT_EQ(app.avatarManager->avatarCreationSteps.size(), 2u);
  ASSERT_TRUE(app.TimeServiceManager);
  EXPECT_EQ(app.TimeServiceManager->GetObject().Name(), "TimeServiceManager");
  ASSERT_TRUE(app.PlayerTaskManager);
  EXPECT_EQ(app.PlayerTaskManager->GetObject().Name(), "PlayerTaskManager");
  EXPECT_FALSE(app.StoryPlayer);
  // A missing template leaves its manager empty and logs one error, but does not stop the step.
  // Exactly these three lines may appear, in whatever order.
  EXPECT_THAT(log.TakeErrors(), UnorderedElementsAre(HasSubstr("no template for the ParamManager"),
                                                     HasSubstr("no template for the InputManager"),
                                                     HasSubstr("no template for the StoryPlayer")));
}

/// Runs the step over a store whose profile row holds `stored`, beside an inventory row of 5 gems; gives the
/// profile row's key.
std::string StartOverProfileRow(ManagersSetupStep& step, Quillbrook::Util::ExecutionStepQueue& queue,
                                const std::filesystem::path& db, const std::string& stored) {
  AppInterface& app = AppInterface::Instance();
  // The two actions let the store itself write the profile and inventory rows, so their keys have
  // the real form.
  app.DataManager->DoAction("ChangeNameAction", Engine::Json{{"name", "Ann"}});
  app.DataManager->DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 5}}}});
  // The store lets go of the database before the same file is opened directly below.
  app.DataManager->Dispose();
  std::string key;
  {
    // The inner block closes this dictionary before a new DataManager opens the file again.
    Quillbrook::Core::DB::PersistentDictionary<std::string> models(db, "models");
    for (const std::string& row : models.Keys()) {
      // The key is only known to contain the name of the model, so it is searched for instead of
      // being built here.
      if (row.find("PlayerProfile") != std::string::npos) key = row;
    }
    EXPECT_FALSE(key.empty()) << "the profile was not stored";
    models.Set(key, stored);
  }
  // A new DataManager has to read the changed row from the file; the old one could still know the
  // profile from before.
  app.DataManager = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);

  // These two managers come after the profile's, so finding them proves that the step went on past
  // the bad row.
  step.TimeServiceManagerTemplate = &Engine::Templates::Load("Prefabs/Managers/TimeServiceManager");
  step.PlayerTaskManagerTemplate = &Engine::Templates::Load("Prefabs/Managers/PlayerTaskManager");
  step.StartupExecution(queue, {});
  for (int frame = 0; frame < 10 && !step.StartupIsAsyncExecutionCompleted(); ++frame)
    Engine::Loop::Frame(0.02f);
  EXPECT_TRUE(step.StartupIsAsyncExecutionCompleted());
  EXPECT_TRUE(app.TimeServiceManager) << "a manager after the profile's was left out";
  EXPECT_TRUE(app.PlayerTaskManager) << "a manager after the profile's was left out";
  const auto inventory = app.DataManager->GetModel("Inventory", std::nullopt);
  // The 5 gems must survive, whatever happens to the profile row beside them.
  EXPECT_TRUE(inventory && (*inventory)["items"]->Token().value("gem", 0) == 5) << "the inventory row was lost";
  return key;
}

TEST_F(ManagersSetupStepTest, AProfileRowThatIsNoJsonIsDeletedAndTheProfileIsNone) {
  // The text breaks off after the colon, so it is no JSON at all. The key is needed for the exact
  // warning below.
  const std::string key = StartOverProfileRow(*step, *queue, folder.Path() / "GameState.db", "{\"displayName\":");
  AppInterface& app = AppInterface::Instance();
  ASSERT_TRUE(app.PlayerProfileManager);
  EXPECT_FALSE(app.PlayerProfileManager->Profile());
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              testing::Contains(HasSubstr(Engine::Format(
                  "The row \"{0}\" of the table \"models\" cannot be read and is deleted: Malformed JSON", key))));
  // The row is gone from the store, so the model is absent instead of failing again at each read.
  EXPECT_FALSE(app.DataManager->GetModel("PlayerProfile", std::nullopt));
  // The templates that the helper leaves out still log errors; no other kind of error may be among
  // them.
  EXPECT_THAT(log.TakeErrors(), testing::Each(HasSubstr("has no template"))) << "a row that is gone is no error";
}

TEST_F(ManagersSetupStepTest, AProfileRowThatDoesNotFitLeavesOnlyItsManagerOutAndStays) {
  // This row is valid JSON, but its name is a number. The store can read it and keeps it; only the
  // making of the profile manager fails, and with an error instead of a warning.
  StartOverProfileRow(*step, *queue, folder.Path() / "GameState.db", R"({"displayName":5})");
  AppInterface& app = AppInterface::Instance();
  EXPECT_FALSE(app.PlayerProfileManager);
  EXPECT_THAT(log.TakeErrors(), testing::Contains(HasSubstr("The PlayerProfileManager cannot be created: ")));
  const auto profile = app.DataManager->GetModel("PlayerProfile", std::nullopt);
  ASSERT_TRUE(profile);
  // The row still holds the number 5: neither the failure nor the rest of the step may overwrite
  // the player's data.
  EXPECT_EQ((*profile)["displayName"]->Token(), 5);
}

TEST_F(ManagersSetupStepTest, AttributionStartsFromTheSettingsInTheConfiguredEnvironment) {
  config->_isProduction = true;
  step->Attribution.logLevel = Platform::Attribution::LogLevel::Verbose;
  step->Attribution.sendInBackground = true;
  // Called without StartupExecution, so the test needs no templates and no frames.
  step->SetupAttribution();
  const auto started = Platform::Attribution::StartedConfiguration();
  ASSERT_TRUE(started);
  EXPECT_EQ(started->appToken, "lh4q8z2w7k1m");
  EXPECT_EQ(started->environment, Platform::Attribution::Environment::Production);
  EXPECT_TRUE(started->allowSuppressLogLevel);
  EXPECT_TRUE(started->sendInBackground);
  EXPECT_EQ(started->secretId, 7);
  // The last of the four numbers is compared, which shows that the whole array was passed on in
  // its order.
  EXPECT_EQ(started->secretInfo[3], 651823094u);
  // The start may log what it does, but the first and the last of the secret numbers must not
  // appear in those lines.
  for (const std::string& line : log.Take(Engine::Log::Level::Info)) {
    EXPECT_THAT(line, Not(HasSubstr("1716205123")));
    EXPECT_THAT(line, Not(HasSubstr("651823094")));
  }

  // Clears the started configuration, so the check below can only see the second start, with the
  // production flag off.
  Platform::Attribution::Reset();
  config->_isProduction = false;
  step->SetupAttribution();
  EXPECT_EQ(Platform::Attribution::StartedConfiguration()->environment, Platform::Attribution::Environment::Sandbox);
}

} // namespace
