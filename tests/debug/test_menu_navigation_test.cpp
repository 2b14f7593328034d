#include "debug/register.h"
#include "debug/testmenu/test_menu_objects_factory.h"
#include "engine/core/application.h"
#include "engine/gui/register.h"
#include "engine/scene/scene_fixture.h"
#include "engine/ui/label.h"
#include "engine/ui/register.h"
#include "framework/parameters/parameter_accessors.h"
#include "framework/parameters/parameter_localization_handler.h"
#include "framework/register.h"
#include "framework/steps/life_cycle_manager.h"
#include "services/accounts/user_id_service.h"
#include "services/analytics/data_logging_manager.h"
#include "shell/app_interface.h"
#include "shell/life_cycle_manager_extension.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/startup/register.h"
#include "support/temporary_folder.h"

#include <Parameter_generated.h>
#include <gmock/gmock.h>

namespace {

using Quillbrook::Core::Parameters::ParameterManager;
using testing::ElementsAre;
using Alert = std::pair<std::string, std::string>;

// Asks each row for its name at the time of the call, so a row with a live label gives its current
// value. Call it again after a press rather than reusing an earlier result.
std::vector<std::string> PageNames(const std::vector<TestMenuObject>& rows) {
  std::vector<std::string> names;
  for (const TestMenuObject& row : rows)
    names.push_back(row.Name());
  return names;
}

// The first exact match wins. The result refers into the vector passed in, so that vector must
// outlive it. A missing label throws with its name, which tells a renamed row apart from one whose
// action failed.
const TestMenuObject& RowNamed(const std::vector<TestMenuObject>& rows, std::string_view name) {
  for (const TestMenuObject& row : rows) {
    if (row.Name() == name) return row;
  }
  throw std::runtime_error("no row " + std::string(name));
}

/// The two menu stacks of the game with the test menu's and the alert's templates, and no services behind them.
class TestMenuNavigationTest : public Testing::SceneTest {
protected:
  // The component types are registered first, because the templates below name them as text. Both
  // templates are written before the remount and before any menu can be asked for.
  TestMenuNavigationTest() {
    Engine::RegisterGuiTypes();
    Engine::RegisterUiTypes();
    Quillbrook::RegisterFrameworkTypes();
    RegisterShellTypes();
    RegisterDebugTypes();
    Write("Prefabs/Menus/TestMenu", R"({"name": "TestMenu", "components": [{"type": "AnchoredRect"},
      {"type": "CanvasGroup"}, {"type": "TestMenu"}]})");
    // The "#title" and "#message" references match the ids of the two children, and that is how
    // the tests can read TitleText and MessageText. Rename an id and its reference must change
    // too.
    Write("Prefabs/Menus/AlertMenu", R"({"name": "AlertMenu", "components": [{"type": "AnchoredRect"},
      {"type": "CanvasGroup"}, {"type": "AlertMenu", "TitleText": "#title", "MessageText": "#message"}],
      "children": [{"name": "Title", "id": "title", "components": [{"type": "AnchoredRect"}, {"type": "Label"}]},
                   {"name": "Message", "id": "message", "components": [{"type": "AnchoredRect"}, {"type": "Label"}]}]})");
    Remount();
    Engine::Scenes::Create("Menus");
    AppInterface& app = AppInterface::CreateInstance();
    menus = &app.GetObject().AddComponent<AppMenuManager>();
    menus->Initialize(*Engine::CreateObject("GlobalMenuRoot"), *Engine::CreateObject("GameMenuRoot"));
    app.AppMenuManager = menus;
  }

  // The back of the stack is the menu on top. A null result means either an empty stack or a top
  // menu of another type, so asking for the wrong type does not reach the menu beneath.
  template <class Menu>
  Menu* Top() const {
    const auto stack = menus->GameMenuManager()->MenuStack();
    return stack.empty() ? nullptr : dynamic_cast<Menu*>(stack.back());
  }

  // Needs a TestMenu on top with its rows filled in, since neither pointer is checked. With an
  // alert on top, Top<TestMenu>() is null.
  std::vector<std::string> TopPage() const { return PageNames(*Top<TestMenu>()->TestMenuObjects); }

  AppMenuManager* menus = nullptr;
};

TEST_F(TestMenuNavigationTest, TheTestButtonOpensTheMainPageAndItsRowsStackTheirPagesOnTop) {
  MainMenu& mainMenu = Engine::CreateObject("MainMenu")->AddComponent<MainMenu>();
  mainMenu.TestMenuPressed();
  // Without an account the identity row is empty, and still opens its page.
  EXPECT_THAT(TopPage(),
              ElementsAre("Is Production: False", "Is Development Build: False", "User ID: ", "Detailed Debug Info",
                          "Alert Window Example", "Local Notifications", "Memory", "Crash Reporting",
                          "Parameter Examples", "Quaywright", "Localization", "Data Logging"));
  // This refers to the first page's own rows. It stays usable while other pages are pushed,
  // because that page remains in the stack below them.
  const auto& main = *Top<TestMenu>()->TestMenuObjects;
  EXPECT_FALSE(main[0].IsExecutableTest());
  EXPECT_FALSE(main[1].IsExecutableTest());

  RowNamed(main, "Crash Reporting").ExecuteTest();
  const auto crash = TopPage();
  // Stops the test here on a wrong count, because the next lines index rows 0 and 13.
  ASSERT_EQ(crash.size(), 14u);
  EXPECT_EQ(crash[0], "CrashReport Enabled: False");
  EXPECT_EQ(crash[13], "Android: InvokeJavaANR");
  // Looked up on the page now on top, while main still means the first page.
  RowNamed(*Top<TestMenu>()->TestMenuObjects, "InvokeLogError").ExecuteTest();
  EXPECT_EQ(log.TakeErrors().size(), 1u);

  // Pressed from the first page although the crash page covers it, so the new page lands above
  // both.
  RowNamed(main, "Quaywright").ExecuteTest();
  // With no services set, the values come out blank or as 0, but each row is still listed.
  EXPECT_THAT(TopPage(), ElementsAre("Orvel App: ", "Orvel Version: ", "QW Offline",
                                     "QW Server Target: ", "QW Batched Action Count: 0", "QW Action Queue Count: 0",
                                     "Player:Inventory:Riflemen 0", "Player:AddItems:rifleman", "Player:Inventory:a 0",
                                     "Player:Inventory:b 0", "Player:Inventory:c 0", "Player:AddRandomReward", "PName ",
                                     "Player:ChangeName", "Player:Profile:Level ", "Player:LevelUp"));
  // A button whose service is missing says so in the log, and leaves the page as it was.
  EXPECT_THROW(RowNamed(*Top<TestMenu>()->TestMenuObjects, "Player:AddItems:rifleman").ExecuteTest(),
               Engine::InvalidOperation);

  RowNamed(main, "Local Notifications").ExecuteTest();
  EXPECT_THAT(TopPage(),
              ElementsAre("Ask For Notification Permission", "GetDeviceAuthorizationStatus:", "Schedule Notification"));
  // Four menus are stacked: the main page, Crash Reporting, Quaywright and Local Notifications.
  // The two buttons pressed inside those pages added none.
  EXPECT_EQ(menus->GameMenuManager()->MenuStack().size(), 4u);
}

/// Encodes a small parameter file: two currencies, the currency settings and one map record.
std::string ParameterBytes() {
  namespace Tables = ZunderParameters::Tables;
  flatbuffers::FlatBufferBuilder builder;
  // Each record is finished before the vectors and the root are begun, because FlatBuffers does
  // not allow one table to be built inside another.
  const std::vector currencies{
      Tables::CreateCurrencyInfoDirect(builder, "cash", "UI/Icons/Coin", "Cash", 100, 0.5f),
      Tables::CreateCurrencyInfoDirect(builder, "diamond", "UI/Icons/Gem", "Diamond", 5, 1.25f)};
  const std::vector settings{Tables::CreateCurrencyParametersDirect(builder, "diamond", 3)};
  const std::vector maps{Tables::CreateExampleMapsInfoDirect(builder, "harbour", "1:2|3:4")};
  // The 0 is a null offset, which leaves that field out of the buffer altogether.
  const auto root = Tables::CreateRootCollection(builder, builder.CreateVector(currencies),
                                                 builder.CreateVector(settings), 0, builder.CreateVector(maps));
  Tables::FinishRootCollectionBuffer(builder, root);
  // The size is passed along because the bytes may contain zeros, which would end a plain C string
  // early. The copy also outlives the builder, which owns the original.
  return std::string(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
}

TEST_F(TestMenuNavigationTest, TheParameterPageShowsItsRecordsAsAlerts) {
  using Quillbrook::Core::Parameters::ParameterLocalizationHandler;
  // Returns each key as its own translation, so the alerts show the words written into the
  // parameter file. The delegate is static and is set back to null at the end of the test.
  ParameterLocalizationHandler::GlobalTranslateStringDelegate = [](const std::string& key) { return key; };
  auto store = std::make_shared<ParameterManager>();
  ZunderParameters::GeneratedParameterDataLoader().LoadData(*store, ParameterBytes());
  AppInterface::Instance().ParameterManager = store;
  const auto rows = TestMenuObjectsFactory::ParameterObjects();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].Name(), "GetParameter<Currency>(\"diamond\")");

  // Reads whichever alert is on top now and returns copies of its texts. It throws if the last
  // press put no alert there, instead of reading through null.
  const auto alert = [this] {
    AlertMenu* menu = Top<AlertMenu>();
    if (!menu) throw std::runtime_error("no alert");
    return std::pair(menu->TitleText->text, menu->MessageText->text);
  };
  rows[0].ExecuteTest();
  // The message is made from the second currency record: its name, 5, its icon path and 1.25.
  EXPECT_EQ(alert(), Alert("Currency: diamond", "Diamond 5 UI/Icons/Gem 1.25"));
  rows[1].ExecuteTest();
  // Lists both currencies in the order they were encoded, each followed by a line break.
  EXPECT_EQ(alert().second, "Cash\nDiamond\n");
  rows[2].ExecuteTest();
  EXPECT_EQ(alert().second, "PremiumCurrency: diamond\n ExpediteCostPerHour: 3");
  rows[4].ExecuteTest();
  // Empty maps print their heading straight before the next one.
  EXPECT_EQ(alert().second,
            "harbour\ntIntMapDict:1:2|3:4|\nStringFloatMapDict:\nStringIntMapDict:\nStringStringMapDict:\n\n");
  rows[3].ExecuteTest();
  // The file holds no such records, so the title appears over an empty message. The row before
  // left a long message, so an empty one here must come from this press.
  EXPECT_EQ(alert(), Alert("GetParameters<ExampleArrays>", ""));

  // Without the record, the button fails and shows nothing.
  const size_t shown = menus->GameMenuManager()->MenuStack().size();
  // The rows were built while the filled store was in place, yet the press below fails. They look
  // the store up when pressed, not when made.
  AppInterface::Instance().ParameterManager = std::make_shared<ParameterManager>();
  EXPECT_THROW(rows[0].ExecuteTest(), Engine::InvalidOperation);
  // The failure comes before any menu is pushed, so the stack keeps its height.
  EXPECT_EQ(menus->GameMenuManager()->MenuStack().size(), shown);
  ParameterLocalizationHandler::GlobalTranslateStringDelegate = nullptr;
}

/// An account with a permanent id and the temporary one it came from.
class Account : public Quillbrook::Core::UserID::IUserIDService {
public:
  // Gives the same id whichever flag is passed.
  std::optional<std::string> UserID(bool) const override { return "u1"; }
  std::string TemporaryID() override { return "temp_user_id-1"; }
  Engine::Event<IUserIDService&>& UserIDCreatedForTemporaryID() override { return created; }
  Engine::Event<IUserIDService&>& UserIDChanged() override { return changed; }
  // Handed out by reference above, so the account must outlive whatever subscribes to it.
  Engine::Event<IUserIDService&> created, changed;
};

TEST_F(TestMenuNavigationTest, TheDataLoggingPageTurnsSendingOffAndCountsWhatItLogs) {
  /// The analytics service over its own data folder; it goes before what it refers to.
  struct Analytics {
    Testing::TemporaryFolder data;
    Account account;
    Engine::Event<> termsAccepted;
    std::shared_ptr<DataLoggingManager> manager;
    // This body runs before the members are destroyed and drops the app's share of the manager.
    // The manager then goes first, being declared last, while the event, the account and the
    // folder it was built over still exist. Keep it the last member.
    ~Analytics() { AppInterface::Instance().DataLoggingManager = nullptr; }
  } analytics;
  // Set before the manager is created, so that its data goes into this test's temporary folder.
  Engine::Application::Configure({.version = "1.0.0", .dataPath = analytics.data.Path()});
  analytics.manager = std::make_shared<DataLoggingManager>(analytics.account, nullptr, true, analytics.termsAccepted);
  AppInterface::Instance().DataLoggingManager = analytics.manager;
  const auto rows = TestMenuObjectsFactory::DataLoggingMenuObjects();
  ASSERT_EQ(rows.size(), 23u);
  EXPECT_EQ(rows[0].Name(), "Sending to server is ON");
  // The press changes the state behind two labels. Rows 0 and 1 are the same objects as before,
  // and give new names because they work them out on each call.
  rows[1].ExecuteTest();
  EXPECT_EQ(rows[0].Name(), "Sending to server is OFF");
  EXPECT_EQ(rows[1].Name(), "Turn sending ON");
  // The end of the range is exclusive, so this takes rows 8 to 11.
  EXPECT_THAT(PageNames({rows.begin() + 8, rows.begin() + 12}),
              ElementsAre("min events before batching: 20", "max events before batching: 50",
                          "min time before batching: 60s", "max time before batching: 300s"));
  EXPECT_EQ(rows[19].Name(), "User ID: u1");
  EXPECT_EQ(rows[20].Name(), "User ID temporary? No");

  const auto& logger = analytics.manager->LoggingManager();
  // Taken before the presses, so events stored earlier do not upset the count.
  const int before = logger.Counters().NumPersistedSingleEvents;
  RowNamed(rows, "Log 1 event").ExecuteTest();
  RowNamed(rows, "Log 10 events").ExecuteTest();
  // Events are persisted on another thread, so the test polls for 1 + 10 = 11 more. After ten
  // seconds it gives up, and the name check below fails instead of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (logger.Counters().NumPersistedSingleEvents < before + 11 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the worker's real thread, not game time
  // An exact count: if before is 0, the row must read "# persisted: 11", so an event stored twice
  // would fail as well.
  EXPECT_EQ(rows[2].Name(), Engine::Format("# persisted: {0}", before + 11));
  // Sending was turned off above, so the events are stored but not counted as sent.
  EXPECT_EQ(rows[4].Name(), "# sent: 0");
}

TEST_F(TestMenuNavigationTest, TheDebugQuitClearsTheStoreAndQuits) {
  auto& lifeCycle = Engine::CreateObject("LifeCycle")->AddComponent<Quillbrook::Util::LifeCycleManager>();
  const auto quit = Quillbrook::Util::LifeCycleManagerExtension::QuitApplication(&lifeCycle);
  // The quit has to finish within the call, since no frame is run for it here.
  ASSERT_TRUE(quit.IsDone());
  EXPECT_EQ(quit.Failure(), nullptr);
  EXPECT_TRUE(Engine::Application::IsQuitRequested());
  EXPECT_EQ(AppInterface::Instance().DataManager, nullptr);
}

} // namespace
