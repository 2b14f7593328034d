/*
 * Drives the shipped refill menu through the menu manager against a real inventory and a manual
 * clock, and checks what it offers, what a refill costs and who is told when it closes. The
 * constructor builds the player, the app interface, the main scene and the managers in that order;
 * the tests then change the inventory, act on the menu and step the loop so that the changes take
 * effect. Closings are counted through a static event, which the destructor clears between tests.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "meta/time/refill_lives_menu.h"
#include "meta/time/time_service_manager.h"
#include "shell/app_interface.h"
#include "shell/menus/app_menu_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

/// The shipped refill menu over the main scene's menu roots, a player with 5 lives at most, and a clock that stands
/// still.
class RefillLivesMenuTest : public testing::Test {
protected:
  RefillLivesMenuTest() {
    App::RegisterAllTypes();
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = data.Path()});
    Engine::Resources::Mount({App::BuiltContentFolder()});
    Engine::Clock::UseManual(Engine::Clock::TimePoint(std::chrono::seconds(1'000'000)));
    PlayerConfig config;
    // The five lives to start with are also what a refill fills up to. 1800 seconds a life show as
    // 30:00, and the price of 900 leaves 100 of the 1000 in cash.
    config.initialLives = 5;
    config.initialCash = 1000;
    config.refillTimeInSecPerLife = 1800;
    config.coinCostToRefillLives = 900;
    Player::instance = std::make_unique<Player>(config);
    AppInterface& app = AppInterface::CreateInstance();
    Engine::Scenes::Load("Main");
    app.TimeServiceManager =
        &Engine::CreateObject("TimeServiceManager", &app.GetObject())->AddComponent<TimeServiceManager>();
    (void)app.TimeServiceManager->CalculateServerOffset();
    app.AppMenuManager =
        Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/AppMenuManager"), &app.GetObject())
            ->GetComponent<AppMenuManager>();
    app.AppMenuManager->Initialize(*Engine::FindObject("GlobalMenuRoot"), *Engine::FindObject("GameMenuRoot"));
    app.AppMenuManager->ShowGlobalMenuAndroidBack();
    RefillLivesMenu::OnRefillLivesMenuDismissed.Add([this] { ++dismissed; });
    Engine::Loop::Frame(0.02f);
  }

  ~RefillLivesMenuTest() override {
    // The event is static and its handler holds this fixture, so one left behind would count on a
    // destroyed object in a later test.
    RefillLivesMenu::OnRefillLivesMenuDismissed.Clear();
    Engine::Loop::Reset();
    AppInterface::DestroyInstance();
    Player::instance.reset();
  }

  static AppMenuManager& Menus() { return *AppInterface::Instance().AppMenuManager; }
  static Inventory& inventory() { return Player::instance->inventory; }

  static RefillLivesMenu* Open() {
    RefillLivesMenu* menu = Menus().ShowRefillLivesMenu();
    Engine::Loop::Frame(0.02f);
    return menu;
  }

  static bool MenuInStack() {
    for (auto* menu : Menus().GameMenuManager()->MenuStack()) {
      if (dynamic_cast<RefillLivesMenu*>(menu)) return true;
    }
    return false;
  }

  Testing::TemporaryFolder data;
  Testing::LogCapture log;
  int dismissed = 0;
};

TEST_F(RefillLivesMenuTest, ShowsTheLivesAndTheCountdownAndSellsARefillOnlyWhenOneIsMissingAndAffordable) {
  struct Case {
    int lives;
    int cash;
    bool offered;
  };
  // At a price of 900, 899 is one short and 900 just enough; full lives rule out the offer even
  // with 1000 in cash.
  for (const Case& each : {Case{5, 1000, false}, Case{3, 1000, true}, Case{3, 899, false}, Case{0, 900, true}}) {
    inventory().SetCash(each.cash);
    inventory().SetLives(each.lives);
    RefillLivesMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->livesText->text, std::to_string(each.lives));
    EXPECT_EQ(menu->refillLivesButton->interactable, each.offered) << each.lives << " lives, " << each.cash << " cash";
    Menus().HideRefillLivesMenu();
    Engine::Loop::Frame(0.02f);
    // Full again, so that the two lives spent after the loop leave three.
    inventory().SetLives(5);
  }

  // The countdown follows the clock, once a second, and the menu the inventory.
  inventory().ConsumeCurrency("lives", 2);
  RefillLivesMenu* menu = Open();
  EXPECT_EQ(menu, Menus().ShowRefillLivesMenu()) << "one at a time";
  EXPECT_EQ(menu->timerText->text, "30:00");
  // 1800 - 65 = 1735 seconds, or 28:55. The 60 frames add 1.2 seconds of loop time, enough for a
  // once-a-second text to update, without moving the manual clock.
  Engine::Clock::Advance(std::chrono::seconds(65));
  for (int frame = 0; frame < 60; ++frame)
    Engine::Loop::Frame(0.02f);
  EXPECT_EQ(menu->timerText->text, "28:55");
  // The last case left 900 in cash, so the refill was affordable until now. No frame follows, so
  // the menu has to answer the inventory's change by itself.
  inventory().SetCash(100);
  EXPECT_FALSE(menu->refillLivesButton->interactable);
}

TEST_F(RefillLivesMenuTest, ARefillFillsTheLivesForItsPriceAndClosesAndWithoutTheCashDoesNothing) {
  inventory().ConsumeCurrency("lives", 3);
  inventory().SetCash(899);
  RefillLivesMenu* menu = Open();
  // Called directly, past the disabled button, so the refusal at 899 has to come from the method.
  menu->RefillLives();
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(inventory().Lives(), 2);
  EXPECT_EQ(inventory().Cash(), 899);
  EXPECT_TRUE(MenuInStack());
  EXPECT_EQ(dismissed, 0);

  inventory().SetCash(1000);
  menu->RefillLives();
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(inventory().Lives(), 5);
  EXPECT_EQ(inventory().Cash(), 100);
  EXPECT_TRUE(Player::instance->LifeRefillTimestamps().empty());
  EXPECT_FALSE(MenuInStack());
  EXPECT_EQ(dismissed, 1);
  EXPECT_NE(Menus().ShowRefillLivesMenu(), nullptr) << "a closed menu is forgotten";
}

TEST_F(RefillLivesMenuTest, ClosingTellsTheTownOrTheCallerThatTookItsPlace) {
  Open();
  Engine::Input::KeyDown(Engine::Input::Key::Escape);
  Engine::Loop::Frame(0.02f);
  Engine::Input::KeyUp(Engine::Input::Key::Escape);
  Engine::Loop::Frame(0.02f);
  EXPECT_FALSE(MenuInStack()) << "the back key closes it";
  EXPECT_EQ(dismissed, 1);

  int fromLevel = 0;
  RefillLivesMenu* menu = Open();
  // Once set, this callback is told in place of the static event, so dismissed stays at the 1 from
  // the back key.
  menu->OnClosingFromMinigame = [&] { ++fromLevel; };
  menu->CloseRefillLivesMenu();
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(fromLevel, 1);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(MenuInStack());
}

} // namespace
