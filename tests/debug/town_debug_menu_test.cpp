/*
 * Drives the town's debug menu the way a tester would: it opens the home page, goes into nested
 * pages, and taps buttons by their label. Helpers read the visible buttons and tabs back from the
 * live children of the menu, and the tests compare these with the player's wallet, the clock, the
 * tasks and the story engine. The fixture builds that state before the menu is placed, because the
 * menu works on the shared AppInterface and the static player. Each test calls Place before it
 * touches the menu.
 */
#include "app/options.h"
#include "app/registration.h"
#include "debug/menus/town_debug_menu_script.h"
#include "debug/overlays/diagnostic_displays.h"
#include "engine/assets/resources.h"
#include "engine/core/screen.h"
#include "engine/scene/scene_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "match3/session/match3_manager.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/time_service_manager.h"
#include "platform/narrative/runtime.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"

#include <gmock/gmock.h>

namespace {

namespace Town = Quillbrook::Debug;
using testing::ElementsAre;

/// The shipped town menu in a scene of its own, with a development configuration, a player and the game's clock.
class TownDebugMenuTest : public Testing::SceneTest {
protected:
  TownDebugMenuTest() {
    App::RegisterAllTypes();
    // Two tasks of one goal set, each with a step that only passes.
    Write("Tasks", R"({"name": "PlayerTaskManager",
      "components": [{"type": "PlayerTaskManager", "playerTaskSuperSet": "#super"}],
      "children": [{"name": "Tasks", "id": "super", "components": [{"type": "PlayerTaskSuperSet", "allTaskSets": ["#quay"]}],
        "children": [{"name": "Quay", "id": "quay", "components": [{"type": "PlayerTaskSet", "taskSetID": "quay",
          "requiredCompletedTasks": 2, "playerTasks": ["#sweep", "#paint"]}],
          "children": [
            {"name": "Sweep", "id": "sweep", "components": [{"type": "PlayerTask", "taskID": "sweep"}],
             "children": [{"name": "Done", "components": [{"type": "PlayerAction"}]}]},
            {"name": "Paint", "id": "paint", "components": [{"type": "PlayerTask", "taskID": "paint", "priority": 1}],
             "children": [{"name": "Done", "components": [{"type": "PlayerAction"}]}]}]}]}]})");
    // The built content supplies the menu's real template, and the test's own folder supplies the
    // Tasks template written above.
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
    Engine::Screen::SetSize(540, 960);
    Engine::Scenes::Create("Town");
    AppInterface& app = AppInterface::CreateInstance();
    config = std::make_shared<GameConfig>();
    config->_testMenusEnabled = true;
    app.Config = config;
    time = &Engine::CreateObject("TimeServiceManager")->AddComponent<TimeServiceManager>();
    app.TimeServiceManager = time;
    // Done here so that the clock has its offset before a test reads Timestamp().
    time->CalculateServerOffset();
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    tasks = Engine::Instantiate(Engine::Templates::Load("Tasks"), &app.GetObject())->GetComponent<PlayerTaskManager>();
    app.PlayerTaskManager = tasks;
  }

  // The loop is reset while the player still exists, because the scene's objects may use it. The
  // static player is then dropped, so it does not carry over into the next test.
  ~TownDebugMenuTest() override {
    Engine::Loop::Reset();
    Player::instance.reset();
  }

  /// Places the menu and lets it start.
  void Place() {
    // Set the configuration flags before calling this, since they decide whether the menu stays
    // active once it has started. Both root and menu are replaced on each call.
    root = Engine::Instantiate(Engine::Templates::Load("Prefabs/Debug/TownDebugMenu"));
    Frames(1);
    menu = root->GetComponent<Town::DebugMenu>();
  }

  // Looks at direct children only and at each child's own active flag, not at that of its parents.
  // The order is that of the children. The pointers last no longer than the page, so collect them
  // again after a tap.
  template <class Part>
  std::vector<Part*> Live(const Engine::Object& parent) const {
    std::vector<Part*> parts;
    for (const auto& child : parent.Children()) {
      if (auto* part = child->GetComponent<Part>(); part && child->IsActiveSelf()) parts.push_back(part);
    }
    return parts;
  }

  std::vector<std::string> Buttons() const {
    std::vector<std::string> texts;
    for (const auto* item : Live<Town::DebugMenuItem>(menu->debugMenuItemParent->GetObject()))
      texts.push_back(item->debugText->text);
    return texts;
  }

  std::vector<std::string> Tabs() const {
    std::vector<std::string> texts;
    // A tab without a text is reported as "(home)", which gives the lists below a name to compare.
    for (const auto* tab : Live<Town::DebugMenuTab>(*menu->debugMenuTabParent))
      texts.push_back(tab->tabText ? tab->tabText->text : "(home)");
    return texts;
  }

  /// Taps the button of the open page with this label.
  void Tap(const std::string& text) {
    for (auto* item : Live<Town::DebugMenuItem>(menu->debugMenuItemParent->GetObject())) {
      if (item->debugText->text == text) {
        // Calls the button's handler directly, without any pointer input. It returns at once
        // because the tap may rebuild the page, and the collected items would then no longer be
        // valid.
        item->DidTapDebugMenuItem();
        return;
      }
    }
    throw std::runtime_error("There is no button \"" + text + "\".");
  }

  /// Opens the home page and then the pages named, one inside the other.
  void Open(std::initializer_list<const char*> pages) {
    // The home tab works as a toggle. An open menu is closed by this first tap and opened afresh
    // by the next, so the path starts from the home page in either state.
    if (!menu->IsClosed()) menu->HomeTab()->DidTapDebugMenuTab();
    menu->HomeTab()->DidTapDebugMenuTab();
    // Each tap builds the page that the next label is looked up on, so the names must be given
    // from the outside in.
    for (const char* page : pages)
      Tap(page);
  }

  // Refers to the live inventory, so a change made by a button shows in the next read.
  Inventory& Wallet() const { return Player::instance->inventory; }

  // Shared with AppInterface, so a flag changed in a test also reaches a menu that is already
  // running.
  std::shared_ptr<GameConfig> config;
  TimeServiceManager* time = nullptr;
  PlayerTaskManager* tasks = nullptr;
  Engine::Ref<Engine::Object> root;
  Town::DebugMenu* menu = nullptr;
};

TEST_F(TownDebugMenuTest, OnlyADevelopmentConfigurationWithTestMenusShowsTheMenu) {
  struct Case {
    bool production, testMenus, testingDisabled, shown;
  };
  // The first case is the one that shows the menu. Each of the other three changes a single flag
  // from it, so each flag is proved to hide the menu by itself.
  for (const Case c : {Case{false, true, false, true}, Case{true, true, false, false}, Case{false, false, false, false},
                       Case{false, true, true, false}}) {
    config->_isProduction = c.production;
    config->_testMenusEnabled = c.testMenus;
    config->_testingDisabled = c.testingDisabled;
    Place();
    EXPECT_EQ(root->IsActiveSelf(), c.shown) << c.production << c.testMenus << c.testingDisabled;
    if (c.shown) EXPECT_THAT(Tabs(), ElementsAre("(home)"));
    // The extra frame lets the removal finish before the next menu is placed.
    Engine::Destroy(root.Get());
    Frames(1);
  }
}

TEST_F(TownDebugMenuTest, TheHomePageListsThePagesAndTheStorySkip) {
  Place();
  Open({});
  EXPECT_THAT(Tabs(), ElementsAre("(home)", "DEBUG"));
  EXPECT_THAT(Buttons(), ElementsAre("CURRENCY", "TIME", "RESET", "TASKS", "MISC", "SKIP"));
  Tap("CURRENCY");
  EXPECT_THAT(Buttons(), ElementsAre("CASH", "STARS", "LIVES"));
  Tap("CASH");
  // The tabs form a trail from the home page to the open one, with a tab for each page on the way.
  EXPECT_THAT(Tabs(), ElementsAre("(home)", "DEBUG", "CURRENCY", "CASH"));
  EXPECT_THAT(Buttons(), ElementsAre("-500", "-100", "+100", "+500"));
  // Starts from the home page again, although CASH was still open.
  Open({"CURRENCY", "STARS"});
  EXPECT_THAT(Buttons(), ElementsAre("-5", "-1", "+1", "+5"));
  Open({"TIME"});
  EXPECT_THAT(Buttons(), ElementsAre("+1 Min", "+5 Min", "+10 Min", "+30 Min", "+1 Hour"));
  Open({"MISC"});
  EXPECT_THAT(Buttons(), ElementsAre("Toggle Memory Usage", "Hide Debug Menu", "Test Crash"));
}

TEST_F(TownDebugMenuTest, ACurrencyLossThePlayerCannotAffordChangesNothing) {
  Place();
  Wallet().SetStars(3);
  Wallet().SetCash(600);
  Open({"CURRENCY", "STARS"});
  Tap("-5");
  // A loss larger than the balance is refused as a whole, not cut down to reach 0. From 3 stars,
  // -5 leaves 3, then -1 gives 2 and +5 gives 7.
  EXPECT_EQ(Wallet().Stars(), 3);
  Tap("-1");
  EXPECT_EQ(Wallet().Stars(), 2);
  Tap("+5");
  EXPECT_EQ(Wallet().Stars(), 7);
  Open({"CURRENCY", "CASH"});
  Tap("-500");
  EXPECT_EQ(Wallet().Cash(), 100);
  Tap("-500");
  // The first tap took 600 down to 100, which no longer covers another 500.
  EXPECT_EQ(Wallet().Cash(), 100);
  Tap("+500");
  EXPECT_EQ(Wallet().Cash(), 600);

  // Lives stop at the player's maximum.
  Wallet().SetLives(Player::instance->MaxLives() - 2);
  Open({"CURRENCY", "LIVES"});
  Tap("+5");
  // Two below the maximum, +5 would end three above it, so the whole step is refused and the lives
  // are not filled up.
  EXPECT_EQ(Wallet().Lives(), Player::instance->MaxLives() - 2);
  Tap("+1");
  EXPECT_EQ(Wallet().Lives(), Player::instance->MaxLives() - 1);
}

TEST_F(TownDebugMenuTest, TheTimeButtonsMoveTheClockForward) {
  Place();
  Open({"TIME"});
  const double before = time->Timestamp();
  Tap("+1 Min");
  Tap("+1 Hour");
  // One minute and one hour make 61 * 60 = 3660 seconds. The tolerance of one second covers the
  // real time that passes between the readings.
  EXPECT_NEAR(time->Timestamp() - before, 61 * 60, 1);
  // The menu is already open when the flag changes, so the unchanged clock shows that the button
  // checks the configuration at the tap.
  config->_isProduction = true;
  Tap("+30 Min");
  EXPECT_NEAR(time->Timestamp() - before, 61 * 60, 1);
}

TEST_F(TownDebugMenuTest, TheMemoryToggleFlipsBothDisplaysAndHidingEndsTheMenu) {
  Place();
  Open({"MISC"});
  Tap("Toggle Memory Usage"); // no diagnostics yet: nothing happens
  auto& diagnostics = Engine::CreateObject("Diagnostics")->AddComponent<DiagnosticManager>();
  AppInterface::Instance().DiagnosticManager = &diagnostics;
  // Lets the new component start before its displays are used.
  Frames(1);
  Tap("Toggle Memory Usage");
  EXPECT_TRUE(diagnostics.MemoryDisplayComponent()->IsEnabled());
  EXPECT_TRUE(diagnostics.FPSDisplayComponent()->IsEnabled());
  Tap("Hide Debug Menu");
  EXPECT_FALSE(root->IsActiveSelf());
}

TEST_F(TownDebugMenuTest, TheTaskChooserJumpsToTheChosenTaskAndClosesTheMenu) {
  Place();
  Open({"TASKS"});
  Tap("Jump to Task");
  // A second tap must not open a second chooser, as the count below confirms.
  Tap("Jump to Task");
  const auto choosers = Live<Town::DebugMenuDropdown>(menu->debugMenuItemParent->GetObject());
  ASSERT_EQ(choosers.size(), 1u);
  Engine::Dropdown& dropdown = *choosers[0]->dropdown;
  // Each option joins the id of the goal set with that of the task, in the order of the set's
  // list.
  EXPECT_THAT(dropdown.options, ElementsAre("quay/sweep", "quay/paint"));

  // Picks "quay/paint", since options count from 0.
  dropdown.SetValue(1);
  choosers[0]->GetObject().Find("Card/Confirm")->GetComponent<Engine::Button>()->Click();
  // The jump completes the task that comes before the chosen one, and leaves the chosen one
  // waiting to be finished.
  EXPECT_EQ(Player::instance->GetPlayerTaskProgress("quay/sweep"), PlayerTask::TaskState::Finished);
  EXPECT_EQ(Player::instance->GetPlayerTaskProgress("quay/paint"), PlayerTask::TaskState::PendingFinished);
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains("DEBUG: Jumping to task quay/paint"));
  // Confirming closes the menu as well as the chooser, so the home tab is all that remains.
  EXPECT_THAT(Tabs(), ElementsAre("(home)"));
  EXPECT_TRUE(Live<Town::DebugMenuDropdown>(menu->debugMenuItemParent->GetObject()).empty());

  // After a cancel, a new chooser opens.
  Open({"TASKS"});
  Tap("Jump to Task");
  Live<Town::DebugMenuDropdown>(menu->debugMenuItemParent->GetObject())[0]
      ->GetObject()
      .Find("Card/Cancel")
      ->GetComponent<Engine::Button>()
      ->Click();
  EXPECT_TRUE(Live<Town::DebugMenuDropdown>(menu->debugMenuItemParent->GetObject()).empty());
  // Works without opening the page again, because a cancel removes the chooser and leaves the menu
  // where it was.
  Tap("Jump to Task");
  EXPECT_EQ(Live<Town::DebugMenuDropdown>(menu->debugMenuItemParent->GetObject()).size(), 1u);
}

TEST_F(TownDebugMenuTest, SkipPassesOverEveryLineOfStory) {
  namespace Runtime = Platform::Narrative::Runtime;
  Place();
  Open({});
  Tap("SKIP"); // before the story engine starts there is nothing to skip
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(testing::HasSubstr("nothing to skip")));
  Engine::Task<> started = Runtime::Initialize();
  // The start-up has to complete within the call, as no frames are run for it. Get() then passes
  // on any exception it ended with.
  ASSERT_TRUE(started.IsDone());
  started.Get();
  // Checked before the tap, so that the change below can be put down to the button.
  EXPECT_FALSE(Runtime::Player().IsSkipEnabled());
  Tap("SKIP");
  EXPECT_TRUE(Runtime::Player().IsSkipEnabled());
  // The story engine is shared by the whole process, so it is shut down before another test can
  // meet it with skipping turned on.
  Runtime::Shutdown();
}

TEST_F(TownDebugMenuTest, ALevelCoversTheTownsMenuUntilItEnds) {
  Place();
  auto* canvas = root->GetComponent<Engine::Canvas>();
  Match3Manager::OnMatch3Start();
  // The check is on the canvas, which is switched off when the level starts and on again when it
  // ends. The menu itself is neither destroyed nor placed anew.
  EXPECT_FALSE(canvas->IsEnabled());
  Match3Manager::OnMatch3End();
  EXPECT_TRUE(canvas->IsEnabled());
}

} // namespace
