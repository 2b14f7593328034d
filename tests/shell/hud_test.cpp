/*
 * Runs the town's bars, menus and buttons from the built content and checks what the player would
 * see. The fixture registers the types, creates the player and the singletons, loads the main
 * scene and starts the menus on its roots. Tests then raise static events, change the inventory or
 * press keys, and run frames so that animators and labels catch up. Game menus and global menus
 * live on two separate stacks, which matters for where an alert appears. Events, player and
 * singletons are static, so listeners and instances left behind would reach the next test.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/button.h"
#include "match3/level/base_scene.h"
#include "match3/session/match3_manager.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/time_service_manager.h"
#include "meta/tutorial/tutorial_target.h"
#include "meta/ui/reward_screen.h"
#include "shell/app_interface.h"
#include "shell/hud/after_menu_hide.h"
#include "shell/hud/bottom_hud.h"
#include "shell/hud/hud_buttons.h"
#include "shell/hud/top_hud.h"
#include "shell/hud/ui_back_and_forth.h"
#include "shell/hud/ui_currency_display.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/menus/app_menus.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

/// The town's bars of the shipped main scene, shown, over a player, a clock, the menus and the level bridge.
class HudTest : public testing::Test {
protected:
  HudTest() {
    App::RegisterAllTypes();
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = data.Path()});
    // The types are registered and the content mounted before the scene loads, because the load
    // builds its components from both.
    Engine::Resources::Mount({App::BuiltContentFolder()});
    PlayerConfig config;
    config.initialLives = 5;
    config.initialCash = 500;
    // The bars read their counts from the player, so it is in place before the scene that holds
    // them.
    Player::instance = std::make_unique<Player>(config);
    AppInterface& app = AppInterface::CreateInstance();
    Match3Manager::CreateInstance();
    Engine::Scenes::Load("Main");
    app.TimeServiceManager =
        &Engine::CreateObject("TimeServiceManager", &app.GetObject())->AddComponent<TimeServiceManager>();
    (void)app.TimeServiceManager->CalculateServerOffset();
    app.AppMenuManager = &app.GetObject().AddComponent<AppMenuManager>();
    // The two menu roots are objects of the main scene, so this can only follow the load.
    app.AppMenuManager->Initialize(*Engine::FindObject("GlobalMenuRoot"), *Engine::FindObject("GameMenuRoot"));
    Engine::FindObject("GameUICanvas_MainScene")->Find("Canvas_UI_game")->SetActive(true);
    Engine::Loop::Frame(0.02f);
  }

  ~HudTest() override {
    // These events are static, and a listener from this scene would otherwise outlive the objects
    // that the loop's reset removes.
    Match3Manager::OnMatch3Start.Clear();
    Match3Manager::OnMatch3End.Clear();
    Engine::Loop::Reset();
    Match3Manager::DestroyInstance();
    AppInterface::DestroyInstance();
    Player::instance.reset();
  }

  // Advances in steps of 0.02 s and rounds up to a whole frame, so 0.5 s is about 25 frames.
  static void Seconds(float seconds) {
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  // The path must lead to an object with a Label, as neither lookup is checked.
  static std::string Text(const char* path) { return Engine::FindObject(path)->GetComponent<Engine::Label>()->text; }

  // Looks through the game menus' stack only and keeps its order; an alert shown on the global
  // stack is not counted.
  std::vector<AlertMenu*> Alerts() const {
    std::vector<AlertMenu*> alerts;
    for (auto* menu : AppInterface::Instance().AppMenuManager->GameMenuManager()->MenuStack()) {
      if (auto* alert = dynamic_cast<AlertMenu*>(menu)) alerts.push_back(alert);
    }
    return alerts;
  }

  Testing::TemporaryFolder data;
  Testing::LogCapture log;
};

TEST_F(HudTest, TheBarsFollowTheLevelsAndTheLabelsTheInventory) {
  TopHud& top = *TopHud::Instance;
  BottomHud& bottom = *BottomHud::instance;
  top.ShowHudOnStart();
  bottom.ShowHudOnStartup();
  Seconds(0.5f);
  EXPECT_TRUE(top.IsVisible());
  EXPECT_EQ(Engine::FindObject("HUD_top")->GetComponent<Engine::Animator>()->StateName(), "Shown");
  EXPECT_EQ(Text("HUD_bottom/Bar/Tasks/Percent"), "0 %");

  Match3Manager::OnMatch3Start();
  // Visibility changes at once with the event, while the animator needs the following half second
  // to reach its Hidden state.
  EXPECT_FALSE(top.IsVisible());
  EXPECT_FALSE(bottom.IsVisible());
  Seconds(0.5f);
  EXPECT_EQ(Engine::FindObject("HUD_bottom")->GetComponent<Engine::Animator>()->StateName(), "Hidden");
  Match3Manager::OnMatch3End();
  EXPECT_TRUE(top.IsVisible());
  EXPECT_TRUE(bottom.IsVisible());
  top.TempForceHideImmediate();
  // A single frame is enough here, where the animated hide above was given half a second.
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(Engine::FindObject("HUD_top")->GetComponent<Engine::Animator>()->StateName(), "Hidden")
      << "without the slide";

  // The labels show the stored count less what is still on its way.
  Inventory& inventory = Player::instance->inventory;
  EXPECT_EQ(Text("HUD_top/Bar/Cash/Quantity"), "500");
  // The stored count becomes 620 with 120 still pending, so the label stays at 620 - 120 = 500.
  // Taking the 120 off the pending quantity lets it show 620.
  inventory.ChangeCurrency("cash", false, 120, true);
  EXPECT_EQ(Text("HUD_top/Bar/Cash/Quantity"), "500");
  inventory.ModifyPendingQuantity("cash", -120);
  EXPECT_EQ(Text("HUD_top/Bar/Cash/Quantity"), "620");

  // Lives: "Full" without the add icon, else the countdown.
  EXPECT_EQ(Text("HUD_top/Bar/Lives/Timer"), "Full");
  EXPECT_FALSE(Engine::FindObject("HUD_top")->Find("Bar/Lives/Add")->IsActiveSelf());
  inventory.ConsumeCurrency("lives", 1);
  // Both texts are allowed because the clock may or may not have passed into the next second since
  // the life was used.
  EXPECT_THAT(Text("HUD_top/Bar/Lives/Timer"), MatchesRegex("(29:59|30:00)"));
  EXPECT_TRUE(Engine::FindObject("HUD_top")->Find("Bar/Lives/Add")->IsActiveSelf());
  EXPECT_EQ(Text("HUD_top/Bar/Lives/Quantity"), "4");

  ASSERT_NE(top.CurrencyDisplayForId("star"), nullptr);
  EXPECT_EQ(top.CurrencyDisplayForId("star")->currencyIcon->GetObject().Name(), "Icon");
  // No display exists for this currency, so the lookup gives null and logs the one warning
  // expected below.
  EXPECT_EQ(top.CurrencyDisplayForId("key"), nullptr);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("No UICurrencyDisplay found for currency with ID: key"));
}

TEST_F(HudTest, TheLivesCountdownStandsClearOfTheCountAndTheRefillButton) {
  // With lives missing, both the countdown and the add icon are shown; at full lives the icon is
  // inactive and the overlap would not matter.
  Player::instance->inventory.ConsumeCurrency("lives", 2);
  Engine::Loop::Frame(0.02f);
  const auto rect = [](const char* path) {
    return Engine::FindObject("HUD_top")->Find(path)->GetComponent<Engine::AnchoredRect>()->ScreenRect();
  };
  const Engine::Rect timer = rect("Bar/Lives/Timer");
  ASSERT_TRUE(Engine::FindObject("HUD_top")->Find("Bar/Lives/Add")->IsActiveSelf());
  EXPECT_TRUE(timer.Intersection(rect("Bar/Lives/Add")).IsEmpty());
  EXPECT_TRUE(timer.Intersection(rect("Bar/Lives/Quantity")).IsEmpty());
  EXPECT_TRUE(timer.Intersection(rect("Bar/Stars")).IsEmpty());
}

TEST_F(HudTest, TheTutorialsFindThePlayAndTaskButtons) {
  for (const auto& [tag, button] : {std::pair{"play_button", "Play"}, std::pair{"task_button", "Tasks"}}) {
    const auto targets = TutorialTarget::WithTag(tag);
    // Exactly one target may carry the tag, otherwise a tutorial could point at the wrong object.
    ASSERT_EQ(targets.size(), 1u) << tag;
    EXPECT_EQ(targets.begin()->Get()->GetObject().Name(), button);
    EXPECT_NE(targets.begin()->Get()->GetObject().GetComponent<Engine::Button>(), nullptr) << tag;
  }
}

TEST_F(HudTest, TheTownsMenuStepsAsideWithTheTopBar) {
  // The key goes down and up again with a frame after each, so that a later call counts as a new
  // press.
  const auto back = [] {
    Engine::Input::KeyDown(Engine::Input::Key::Escape);
    Engine::Loop::Frame(0.02f);
    Engine::Input::KeyUp(Engine::Input::Key::Escape);
    Engine::Loop::Frame(0.02f);
  };
  AppMenuManager& menus = *AppInterface::Instance().AppMenuManager;
  MainMenu& menu = *menus.ShowMainMenu();
  menus.ShowGlobalMenuAndroidBack();
  Engine::Loop::Frame(0.02f);
  Engine::Object& settings = *menu.GetObject().Find("Settings");
  ASSERT_TRUE(settings.IsActiveSelf());
  back();
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0]->TitleText->text, "Quitting");
  // Declined so that its alert is gone before the level part, which expects no alerts at all.
  Alerts()[0]->DeclinePressed();
  Seconds(0.5f);

  // In a level the town's gear would sit beside the level's own, and the back key would offer to quit the app.
  auto& level = Engine::CreateObject("Level")->AddComponent<Tessellary::Core::BaseScene>();
  Match3Manager::OnMatch3Start();
  EXPECT_FALSE(settings.IsActiveSelf());
  back();
  EXPECT_TRUE(Alerts().empty());
  EXPECT_TRUE(level.HasOpenPopup()) << "the level's own question whether to leave it";

  Match3Manager::OnMatch3End();
  EXPECT_TRUE(settings.IsActiveSelf());

  // A task's story or remark, and a reward screen, play over the town with its bars away: the gear goes with them.
  TopHud& top = *TopHud::Instance;
  top.ShowHudOnStart();
  // Each pair holds the event that takes the bars away and the one that brings them back. Within
  // the loop, back names that second event and hides the key press of the same name above.
  for (const auto& [away, back] : {std::pair{&PlayerTaskManager::OnTaskStart, &PlayerTaskManager::OnTaskEnd},
                                   std::pair{&RewardScreen::OnRewardScreenShown, &RewardScreen::OnRewardClaimed}}) {
    (*away)();
    EXPECT_FALSE(top.IsVisible());
    EXPECT_FALSE(settings.IsActiveSelf());
    (*back)();
    EXPECT_TRUE(top.IsVisible());
    EXPECT_TRUE(settings.IsActiveSelf());
  }
  // A level that ends while a task still plays leaves the gear away until the task ends.
  PlayerTaskManager::OnTaskStart();
  // The level starts and ends inside the task, so its end must not bring the gear back while the
  // task still holds it away.
  Match3Manager::OnMatch3Start();
  Match3Manager::OnMatch3End();
  EXPECT_FALSE(settings.IsActiveSelf());
  PlayerTaskManager::OnTaskEnd();
  EXPECT_TRUE(settings.IsActiveSelf());
}

TEST_F(HudTest, MenusThatStayOpenOnTheBackKeyTakeItQuietly) {
  // Begins with empty preferences, as the test expects the terms not to be accepted yet.
  Engine::Preferences::DeleteAll();
  AppMenuManager& menus = *AppInterface::Instance().AppMenuManager;
  menus.ShowMainMenu();
  menus.ShowGlobalMenuAndroidBack();
  // Presses the back key and expects the given menu to stay on top of the global stack while the
  // main menu, on the game stack, raises its quit question. That question is declined at the end
  // so that the next call again finds exactly one. The ASSERT leaves only this lambda, not the
  // test.
  const auto back = [this, &menus](Quillbrook::UI::IMenu& menu) {
    Engine::Input::KeyDown(Engine::Input::Key::Escape);
    Engine::Loop::Frame(0.02f);
    Engine::Input::KeyUp(Engine::Input::Key::Escape);
    Engine::Loop::Frame(0.02f);
    EXPECT_TRUE(menus.GlobalMenuManager()->IsTopMenu(&menu));
    EXPECT_THAT(log.TakeErrors(), testing::IsEmpty()) << "a back press on a menu that stays open is no error";
    ASSERT_EQ(Alerts().size(), 1u) << "out of start-up the main menu below asks whether to quit";
    Alerts()[0]->DeclinePressed();
    Engine::Loop::Frame(0.02f);
  };

  // The terms: the start-up waits until the player accepts.
  TermsOfServiceMenu& terms = *menus.ShowTermsOfServiceMenu();
  int accepted = 0;
  // The listener refers to a local counter, so it is cleared from the static event before the test
  // returns.
  TermsOfServiceMenu::TermsOfServiceAccepted.Add([&] { ++accepted; });
  Engine::Loop::Frame(0.02f);
  back(terms);
  EXPECT_FALSE(TermsOfServiceMenu::HasAcceptedTermsOfService());
  // A page that cannot be opened says so, and where the terms are; the terms stay, waiting.
  terms.TermsOfServiceURL = "nowhere:terms";
  terms.LinkPressed();
  Engine::Loop::Frame(0.02f);
  // The back of the stack is the topmost menu, here the alert that the failed link has put over
  // the terms.
  auto* unopened = dynamic_cast<AlertMenu*>(menus.GlobalMenuManager()->MenuStack().back());
  ASSERT_TRUE(unopened);
  EXPECT_THAT(unopened->MessageText->text, testing::HasSubstr("nowhere:terms"));
  // Confirming closes only the alert, so the terms must be on top again afterwards.
  unopened->ConfirmPressed();
  Engine::Loop::Frame(0.02f);
  EXPECT_TRUE(menus.GlobalMenuManager()->IsTopMenu(&terms));
  terms.AcceptPressed();
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(accepted, 1);
  EXPECT_TRUE(TermsOfServiceMenu::HasAcceptedTermsOfService());
  EXPECT_FALSE(menus.GlobalMenuManager()->IsMenuInStack(&terms));
  TermsOfServiceMenu::TermsOfServiceAccepted.Clear();

  // A global alert that only its button may close, as the account's failure alert is.
  AlertMenu& alert = *menus.ShowGlobalAlertMessage("Unable to setup user account.", "Try again.", {});
  // Without this flag cleared the back key would close the alert, and the check for the top menu
  // would fail.
  alert.closeMenuOnAndroidBackButton = false;
  Engine::Loop::Frame(0.02f);
  back(alert);
}

TEST_F(HudTest, ThePlayButtonShowsTheNextLevelAndTellsWhenNoneIsLeft) {
  Engine::Object& play = *Engine::FindObject("HUD_bottom/Bar/Play");
  Player& player = *Player::instance;
  // Level 1 is won and its rewards are claimed, so the button offers 1 + 1 = 2 in its normal
  // colour.
  player.lastPlayedMatch3Level = 1;
  player.lastPlayedMatch3LevelState = Match3Manager::LevelState::WinRewardsClaimed;
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(Text("HUD_bottom/Bar/Play/Level"), "2");
  EXPECT_NE(play.GetComponent<Engine::Image>()->color, (Engine::Color{0.5f, 0.5f, 0.5f, 1}));

  // The same sum gives 1000, but no such level is left, so the button turns grey and a press
  // brings an alert instead of a level.
  player.lastPlayedMatch3Level = 999;
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(Text("HUD_bottom/Bar/Play/Level"), "1000");
  EXPECT_EQ(play.GetComponent<Engine::Image>()->color, (Engine::Color{0.5f, 0.5f, 0.5f, 1}));

  PlayMatch3Button& button = *play.GetComponent<PlayMatch3Button>();
  button.LoadMatch3GameScene();
  // The second press comes while the first alert is open and must not stack another.
  button.LoadMatch3GameScene();
  Engine::Loop::Frame(0.02f);
  ASSERT_EQ(Alerts().size(), 1u) << "once while it is open";
  EXPECT_EQ(Alerts()[0]->MessageText->text, "You have played all levels! Please check back later for more!");
  // Empties the captured errors, so that those logged on the way here do not count against the
  // test.
  log.TakeErrors();

  // Closed by the back key, the alert can come again.
  Engine::Input::KeyDown(Engine::Input::Key::Escape);
  Engine::Loop::Frame(0.02f);
  Engine::Input::KeyUp(Engine::Input::Key::Escape);
  Seconds(0.5f);
  EXPECT_TRUE(Alerts().empty());
  // The flag has to fall on closing by the back key too, not just by the button, or the next press
  // would show nothing.
  EXPECT_FALSE(PlayMatch3Button::HasAnActiveAlert());
  button.LoadMatch3GameScene();
  Engine::Loop::Frame(0.02f);
  EXPECT_EQ(Alerts().size(), 1u);
  Alerts()[0]->ConfirmPressed();
  EXPECT_FALSE(PlayMatch3Button::HasAnActiveAlert());
  log.TakeErrors();
}

TEST_F(HudTest, AMenuHideStateTellsItsListenersWhenItIsLeft) {
  int hidden = 0;
  AfterMenuHide::menuHideAnimationComplete.Add([&] { ++hidden; });
  // The state behaviour is called directly, without an animator transition, so only the
  // announcement itself is tested.
  AfterMenuHide behaviour;
  behaviour.OnStateExit(*Engine::FindObject("HUD_top")->GetComponent<Engine::Animator>());
  EXPECT_EQ(hidden, 1);
  AfterMenuHide::menuHideAnimationComplete.Clear();
  // With no listener left, leaving the state must still go through; the counter is not checked
  // again.
  behaviour.OnStateExit(*Engine::FindObject("HUD_top")->GetComponent<Engine::Animator>());
}

TEST(UIBackAndForth, SwingsFromItsOffsetToItsAnchorAndBackInStraightLines) {
  Engine::Scenes::Create("Town");
  UIBackAndForth& motion = Engine::CreateObject("Arrow")->AddComponent<UIBackAndForth>();
  motion.maxOffset = {0, 10, 0};
  motion.singleCycleDuration = 2;
  // Pairs of time and height. A cycle of 2 s covers 10 units down and 10 back, so 10 units a
  // second: 9.8 after one frame of 0.02 s, 0 at 1 s, 5 at 1.5 s and 10 again at 2 s.
  const std::vector<std::pair<float, float>> heights = {{0.02f, 9.8f}, {1, 0}, {1.5f, 5}, {2, 10}, {3, 0}};
  float passed = 0;
  for (const auto& [at, height] : heights) {
    // The slack of 0.001 keeps the rounding error of the summed steps from adding a frame, which
    // would move the height by 0.2 and break the tolerance of 0.05.
    while (passed + 0.001f < at) {
      Engine::Loop::Frame(0.02f);
      passed += 0.02f;
    }
    EXPECT_NEAR(motion.GetObject().LocalPosition().y, height, 0.05f) << "at " << at << " s";
  }
  // A cycle without length only has to survive a frame; no position is expected of it.
  motion.singleCycleDuration = 0;
  Engine::Loop::Frame(0.02f);
  Engine::Loop::Reset();
}

} // namespace
