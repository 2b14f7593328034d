/*
 * Plays the goals menu from opening to reward, with the menus, tasks and reward screens taken from
 * the built content. Opening the menu starts a chain that shows the rows one after another; a
 * finished task's row hides on the way, its reward is paid in, and a reward screen then shows it.
 * The tests move time with Seconds and compare a task's state with what is on screen. The
 * inventory keeps two figures, the real count that is saved and the visible quantity that the HUD
 * shows, and much of the checking is about when each of them changes.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "match3/session/match3_popup.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/refill_lives_menu.h"
#include "meta/town/design_spot_menu.h"
#include "meta/town/location_manager.h"
#include "meta/ui/doober_manager.h"
#include "meta/ui/player_goals_menu.h"
#include "meta/ui/reward_screen.h"
#include "shell/app_interface.h"
#include "shell/hud/top_hud.h"
#include "shell/hud/ui_currency_display.h"
#include "shell/menus/app_menu_manager.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using State = PlayerTask::TaskState;

/// The shipped goals menu, reward screen and first chapter, on a game menu stack, in the harbour, with a HUD star to
/// fly from.
class GoalsMenuTest : public testing::Test {
protected:
  // The order matters: types and content come before the templates, the player before the scene,
  // and both menu roots before Initialize, which takes them. The managers are entered in
  // AppInterface before the harbour is entered, and the closing frame lets the new objects start
  // up before a test begins.
  GoalsMenuTest() {
    App::RegisterAllTypes();
    Engine::Resources::Mount({App::BuiltContentFolder()});
    PlayerConfig config;
    config.initialLives = 5;
    Player::instance = std::make_unique<Player>(config);
    Engine::Scenes::Create("Main");
    AppInterface& app = AppInterface::CreateInstance();
    Engine::Object& gameRoot = *Engine::CreateObject("GameMenuRoot");
    gameRoot.AddComponent<Engine::Canvas>();
    Engine::Object& globalRoot = *Engine::CreateObject("GlobalMenuRoot");
    globalRoot.AddComponent<Engine::Canvas>();
    menus = Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/AppMenuManager"), &app.GetObject())
                ->GetComponent<AppMenuManager>();
    menus->Initialize(globalRoot, gameRoot);
    app.AppMenuManager = menus;
    Engine::Instantiate(Engine::Templates::Load("Prefabs/Rewards/DooberManager"));
    tasks = Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/PlayerTaskManager"), &app.GetObject())
                ->GetComponent<PlayerTaskManager>();
    app.PlayerTaskManager = tasks;
    // The top HUD with its star, under the name the menu manager looks for.
    const Engine::Ref<Engine::Object> hud = Engine::CreateObject("HUD_top");
    const Engine::Ref<Engine::Object> star = Engine::CreateObject("Stars", hud.Get());
    // The display is marked as the one for stars and has an icon of its own, which gives the
    // flying stars a place to start from.
    UICurrencyDisplay& display = star->AddComponent<UICurrencyDisplay>();
    display.currencyID = "star";
    hudStar = Engine::CreateObject("Icon", star.Get());
    display.currencyIcon = &hudStar->AddComponent<Engine::Image>();
    // The HUD is inactive while TopHud is added, so that its currencyDisplayContainer is set by
    // the time the object becomes active.
    hud->SetActive(false);
    hud->AddComponent<TopHud>().currencyDisplayContainer = hud;
    hud->SetActive(true);
    app.LocationManager = &Engine::CreateObject("LocationManager", &app.GetObject())->AddComponent<LocationManager>();
    app.LocationManager->TransitToLocation("Harbour");
    Engine::Loop::Frame(0.02f);
  }

  // The event, the doober manager's instance and the player are static and would reach into the
  // next test. The player goes last, after the loop has been reset and the scene's objects are
  // done with it.
  ~GoalsMenuTest() override {
    DesignSpotMenu::OnConfirmButtonTapped.Clear();
    Engine::Loop::Reset();
    DooberManager::instance = nullptr;
    Player::instance.reset();
  }

  // Runs whole frames until the time has passed, so a span that is no multiple of 0.02 s is
  // rounded up: 0.62 s is about 31 frames, and float rounding may add one more.
  static void Seconds(float seconds) {
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  static State StateOf(const std::string& id) { return Player::instance->GetPlayerTaskProgress(id); }

  // Collects the task IDs set by set, in the order of the rows. Without an open menu the list is
  // empty, so a missing menu shows up as a failed comparison and not as a crash.
  std::vector<std::string> RowsShown() const {
    std::vector<std::string> ids;
    if (PlayerGoalsMenu* menu = menus->playerGoalsMenu()) {
      for (const auto& section : menu->GoalSets()) {
        for (const auto& row : section->Items())
          ids.push_back(row->task->TaskID());
      }
    }
    return ids;
  }

  // The goals menu must be open and must have a row for this task, since both results are
  // dereferenced without a check.
  PlayerTaskItem& Row(const std::string& id) const {
    return *menus->playerGoalsMenu()->MenuItemForPlayerTask(tasks->GetPlayerTaskByID(id));
  }

  /// Starts the pier from an open menu and plays it to its end.
  void PlayThePier() {
    // The star leaves the HUD first and the menu hides only when the last icon has arrived, so the
    // steps below follow the flight: 1 s until the star is gone from the HUD and 1.5 s more until
    // the menu is closed.
    Row("quay/clear_pier").StartTask();
    EXPECT_TRUE(tasks->IsDoingTask());
    // While the stars fly, the other rows take no taps: a second start would take the place of the first.
    Row("quay/fix_bench").StartTask();
    EXPECT_EQ(tasks->currentPlayerTask->TaskID(), "quay/clear_pier");
    Seconds(1);
    EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 0) << "the star has left the HUD";
    Seconds(1.5f);
    EXPECT_EQ(menus->playerGoalsMenu(), nullptr) << "the last icon's arrival hid the menu";
    const DesignSpotMenu* spotMenu = Engine::FindComponent<DesignSpotMenu>();
    // A failed assertion returns from this helper only. The test that called it carries on, so its
    // own checks may then fail as well.
    ASSERT_NE(spotMenu, nullptr) << "the pier's design menu opens";
    EXPECT_EQ(spotMenu->currentDesignSpot->spotID, "Pier");
    // Calling the event confirms the design menu without a look being tapped first.
    DesignSpotMenu::OnConfirmButtonTapped();
    // No story player here: the remark ends at once.
    EXPECT_THAT(log.TakeErrors(), ElementsAre("The remark Bark_Pier cannot play: there is no story player."));
  }

  Testing::LogCapture log;
  AppMenuManager* menus = nullptr;
  PlayerTaskManager* tasks = nullptr;
  Engine::Ref<Engine::Object> hudStar;
};

TEST_F(GoalsMenuTest, TheMenuOffersTheFirstTierAndQueuesEachRowAsItShows) {
  menus->ShowPlayerGoalsMenu();
  // Three seconds are enough for the show chain to reach the last row. A row's task becomes Queued
  // as the chain shows it, so a shorter wait would find some of them in their earlier state.
  Seconds(3);
  EXPECT_THAT(RowsShown(), ElementsAre("quay/clear_pier", "quay/fix_bench", "square/fountain"));
  for (const char* id : {"quay/clear_pier", "quay/fix_bench", "square/fountain"})
    EXPECT_EQ(StateOf(id), State::Queued) << id;
  // The button offers the start with a word, and the star icon next to it is hidden.
  EXPECT_EQ(Row("quay/fix_bench").cost->text, "GO");
  EXPECT_FALSE(Row("quay/fix_bench").currencyIcon->GetObject().IsActiveSelf());
  EXPECT_FALSE(menus->playerGoalsMenu()->noGoalsNotice->IsActiveSelf());

  // The card rests whole on the screen, its rows in a window that scrolls.
  const Engine::Object& menuObject = menus->playerGoalsMenu()->GetObject();
  // The viewport and the card's rectangle are both screen rectangles, so their corners can be
  // compared directly.
  const Engine::Rect screen = Engine::Canvas::Of(menuObject)->Viewport();
  const Engine::Rect card = menuObject.Find("Panel")->GetComponent<Engine::AnchoredRect>()->ScreenRect();
  EXPECT_TRUE(card.min.x >= screen.min.x && card.min.y >= screen.min.y && card.Max().x <= screen.Max().x &&
              card.Max().y <= screen.Max().y)
      << "the card runs off the screen";
  EXPECT_NE(menuObject.Find("Panel/Window")->GetComponent<Engine::ScrollView>(), nullptr);

  menus->playerGoalsMenu()->DismissGoalMenu();
  // Closing takes time to play out, so the menu and the stack are looked at only after it.
  Seconds(1);
  EXPECT_EQ(menus->playerGoalsMenu(), nullptr);
  EXPECT_THAT(menus->GameMenuManager()->MenuStack(), IsEmpty());
}

TEST_F(GoalsMenuTest, AFinishedTaskLeavesTheMenuAndPaysItsRewardOnce) {
  // One star pays for the pier, and cash starts at 0 so that the 50 checked below can only be the
  // reward.
  Player::instance->inventory.SetStars(1);
  Player::instance->inventory.SetCash(0);
  menus->ShowPlayerGoalsMenu();
  Seconds(3);
  PlayThePier();
  // Playing the task leaves it at PendingFinished. It becomes Finished only when the menu is
  // opened again and its row has been hidden.
  EXPECT_EQ(StateOf("quay/clear_pier"), State::PendingFinished);
  EXPECT_EQ(StateOf("quay/fix_bench"), State::Queued);
  EXPECT_EQ(Player::instance->inventory.Stars(), 0);
  EXPECT_THAT(Player::instance->CompletedBarks, ElementsAre("Bark_Pier"));

  // After 1.2 s the row has gone and the reward is paid in, but the reward screen is not up yet.
  // The checks that follow need exactly this stretch.
  menus->ShowPlayerGoalsMenu();
  Seconds(1.2f);
  EXPECT_EQ(StateOf("quay/clear_pier"), State::Finished);
  // The same save carries the finished task and its reward, which the HUD shows only at the claim.
  EXPECT_EQ(Player::instance->inventory.Cash(), 50);
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("cash"), 0);
  PlayerGoalsMenu* menu = menus->playerGoalsMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsAwaitingReward());
  PlayerGoalSet& quay = *menu->GoalSets().front();
  quay.ToggleCollapseBtn();
  EXPECT_FALSE(quay.isFolded) << "the rows stay while the reward is on its way";
  // Neither the close button's call nor the back key may close the menu now, because its closing
  // is left to the reward's show.
  menu->DismissGoalMenu();
  menu->HandleAndroidBackNavigation();
  Seconds(0.1f);
  EXPECT_EQ(menus->playerGoalsMenu(), menu) << "the menu stays until the reward is shown";

  Seconds(2);
  RewardScreen* screen = Engine::FindComponent<RewardScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(menus->playerGoalsMenu(), nullptr) << "the reward's show hid the menu";
  // Hiding twice is like a double tap on the screen. The visible cash rises to 50 and not to 100,
  // and the real count stays at the 50 that was paid in before.
  screen->TriggerRewardHide();
  screen->TriggerRewardHide();
  EXPECT_EQ(Player::instance->inventory.Cash(), 50);
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("cash"), 50);
  Seconds(0.1f);
  EXPECT_EQ(Engine::FindComponent<RewardScreen>(), nullptr);

  // The pier is Finished by now, so a new menu leaves it out and starts with the bench.
  menus->ShowPlayerGoalsMenu();
  Seconds(3);
  EXPECT_THAT(RowsShown(), ElementsAre("quay/fix_bench", "square/fountain"));
  // The set's bar counts its own four tasks; the goals button counts all thirteen of the chapter.
  EXPECT_EQ(menus->playerGoalsMenu()->GoalSets().front()->percentageLabel->text, "25%");
  // One of thirteen tasks is 7.69 percent, and the expected 7 shows that the fraction is cut off
  // and not rounded.
  EXPECT_EQ(tasks->GetD1CompletePercent(), 7);
}

TEST_F(GoalsMenuTest, AMenuThatClosesBeforeAFinishedRowGoesKeepsItsRewardForNextTime) {
  // The state is written directly, which gives the menu a finished row without playing the task
  // first.
  Player::instance->SetPlayerTaskProgress("quay/clear_pier", State::PendingFinished);
  menus->ShowPlayerGoalsMenu();
  // The show chain reaches the finished row just after the menu has begun to close.
  Seconds(0.62f);
  // The menu closes while the row is still there. The task has to stay PendingFinished, because
  // moving it on without its reward would lose the reward.
  menus->playerGoalsMenu()->DismissGoalMenu();
  Seconds(2);
  EXPECT_EQ(StateOf("quay/clear_pier"), State::PendingFinished);
  EXPECT_EQ(Engine::FindComponent<RewardScreen>(), nullptr);

  // The second menu is left to run, so the row hides this time and the reward that was kept back
  // arrives.
  menus->ShowPlayerGoalsMenu();
  Seconds(3);
  EXPECT_EQ(StateOf("quay/clear_pier"), State::Finished);
  EXPECT_NE(Engine::FindComponent<RewardScreen>(), nullptr);
}

TEST_F(GoalsMenuTest, ASetsLastRowBringsItsTasksRewardAndThenTheSetsOneAtATime) {
  // Three of the quay's four tasks are done and the boat is the last, so hiding its row completes
  // the task and the set together and two rewards come due.
  for (const char* id : {"quay/clear_pier", "quay/fix_bench", "quay/greet_ferryman"})
    Player::instance->SetPlayerTaskProgress(id, State::Finished);
  Player::instance->SetPlayerTaskProgress("quay/patch_boat", State::PendingFinished);
  Player::instance->inventory.SetStars(0);
  Player::instance->inventory.SetCash(0);
  Player::instance->inventory.SetGems(0);
  menus->ShowPlayerGoalsMenu();
  Seconds(4);
  // The amounts on the screens that show, and the first of those screens.
  RewardScreen* onShow = nullptr;
  // Looks through the reward screens in the scene and skips those whose root is hidden, so a
  // screen that waits for its turn does not count. It also sets onShow, which is null when nothing
  // shows, so it has to run again before each claim.
  const auto shown = [&] {
    std::vector<int> amounts;
    onShow = nullptr;
    for (RewardScreen* screen : Engine::FindComponents<RewardScreen>()) {
      if (!screen->root->IsActiveSelf()) continue;
      if (!onShow) onShow = screen;
      for (const auto& row : screen->RewardItems())
        amounts.push_back(row->itemRewardContainer->amount);
    }
    return amounts;
  };
  ASSERT_THAT(shown(), ElementsAre(2)) << "the boat's two gems come first, alone";
  // Claiming the first screen makes room for the second. The short wait covers the change from one
  // to the other.
  onShow->TriggerRewardHide();
  Seconds(0.1f);
  ASSERT_THAT(shown(), ElementsAre(2, 100)) << "then the quay's two stars and 100 coins";
  onShow->TriggerRewardHide();
  Seconds(0.1f);
  EXPECT_THAT(shown(), IsEmpty());
  EXPECT_EQ(Player::instance->inventory.Gems(), 2);
  EXPECT_EQ(Player::instance->inventory.Stars(), 2);
  EXPECT_EQ(Player::instance->inventory.Cash(), 100);
  // With both claims made, the figures on the HUD have caught up with the real counts for the
  // three currencies.
  for (const char* currency : {"gem", "star", "cash"})
    EXPECT_EQ(Player::instance->inventory.VisibleQuantity(currency), Player::instance->inventory.GetCurrency(currency));
}

TEST_F(GoalsMenuTest, ARewardIsPaidInWhenItsRowHidesAndOnlyShownWhenClaimed) {
  for (const char* id : {"quay/clear_pier", "quay/fix_bench", "quay/greet_ferryman"})
    Player::instance->SetPlayerTaskProgress(id, State::Finished);
  Player::instance->SetPlayerTaskProgress("quay/patch_boat", State::PendingFinished);
  Player::instance->inventory.SetStars(0);
  Player::instance->inventory.SetGems(0);
  menus->ShowPlayerGoalsMenu();
  // The real counts already include both rewards at this point, before any screen has been
  // claimed, while the visible ones are still 0.
  Seconds(1.2f);
  ASSERT_EQ(StateOf("quay/patch_boat"), State::Finished);
  // A game that ends now keeps the boat's two gems and the quay's two stars: the counts that are saved have them.
  EXPECT_EQ(Player::instance->inventory.Gems(), 2);
  EXPECT_EQ(Player::instance->inventory.Stars(), 2);
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("gem"), 0);
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 0);

  // Screens that go unclaimed leave the rewards to the HUD, and nothing is paid twice.
  Seconds(4);
  ASSERT_NE(Engine::FindComponent<RewardScreen>(), nullptr);
  // The screens are destroyed instead of claimed, the way they might go when a scene is left. The
  // visible counts must then catch up by themselves.
  for (RewardScreen* screen : Engine::FindComponents<RewardScreen>())
    Engine::Destroy(&screen->GetObject());
  Seconds(0.1f);
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("gem"), 2);
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 2);
  // The count is still 2, so showing the reward on the HUD did not pay it in again.
  EXPECT_EQ(Player::instance->inventory.Gems(), 2);
}

TEST_F(GoalsMenuTest, WithEveryGoalDoneTheMenuSaysSoInsteadOfShowingAnEmptyList) {
  for (const std::string& id : tasks->GetAllTaskIDsInEverySet())
    Player::instance->SetPlayerTaskProgress(id, State::Finished);
  // The states above were written straight to the player, so the progress of each set is brought
  // up to date here before the menu reads it.
  for (const auto& [id, set] : tasks->playerTaskSetMapping)
    tasks->UpdatePlayerTaskSetProgress(id);
  menus->ShowPlayerGoalsMenu();
  Seconds(1);
  EXPECT_THAT(menus->playerGoalsMenu()->GoalSets(), IsEmpty());
  EXPECT_TRUE(menus->playerGoalsMenu()->noGoalsNotice->IsActiveInHierarchy());
}

TEST_F(GoalsMenuTest, ATaskThatCannotBePaidOffersALevelOrLives) {
  struct Case {
    int lives;
    const char* offered;
  };
  // The two cases differ only in lives: with 3 the player can be sent to a level, with 0 a refill
  // has to come first.
  for (const Case& each : {Case{3, "level"}, Case{0, "lives"}}) {
    Player::instance->inventory.SetLives(each.lives);
    menus->ShowPlayerGoalsMenu();
    Seconds(3);
    Row("square/fountain").StartTask();
    // Both offers are looked for in both cases, so the comparison also fails when the two appear
    // together.
    std::vector<std::string> offers;
    if (Engine::FindComponent<Match3Popup>()) offers.push_back("level");
    if (Engine::FindComponent<RefillLivesMenu>()) offers.push_back("lives");
    EXPECT_THAT(offers, ElementsAre(each.offered));
    // Whatever was offered is closed before the next turn, so that an offer from the first case
    // cannot be taken for one from the second.
    if (Match3Popup* popup = Engine::FindComponent<Match3Popup>()) popup->CloseMatch3Popup();
    menus->HideRefillLivesMenu();
    Seconds(1);
    // The goals menu made way for the offer and did not come back, and the refused start left no
    // task running.
    EXPECT_EQ(menus->playerGoalsMenu(), nullptr);
    EXPECT_FALSE(tasks->IsDoingTask());
  }
}

// A row takes no tap before the show chain has first reached it, when it cannot be seen yet and its task cannot start,
// nor once its menu has begun to close. Its task waits for a row on show, to which the stars then fly.
TEST_F(GoalsMenuTest, ARowTakesNoTapBeforeItFirstShowsNorOnceItsMenuCloses) {
  Player::instance->inventory.SetStars(1);
  menus->ShowPlayerGoalsMenu();
  Seconds(0.1f);
  // The star would pay for this task, so the refusal comes from the row not being shown yet and
  // not from the price.
  Row("quay/clear_pier").StartTask();
  EXPECT_FALSE(tasks->IsDoingTask());
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
  // A refused tap must not be taken for a task that cannot be paid, which would bring up the offer
  // of a level.
  EXPECT_EQ(Engine::FindComponent<Match3Popup>(), nullptr);
  EXPECT_NE(menus->playerGoalsMenu(), nullptr);

  Seconds(3);
  // The row is fetched while the menu is open, since Row goes through the menu manager and could
  // fail once the menu has begun to close.
  PlayerTaskItem& pier = Row("quay/clear_pier");
  menus->playerGoalsMenu()->DismissGoalMenu();
  Seconds(0.04f);
  // The menu is looked for in the scene and not through the manager, because what counts is that
  // its objects are still there, two frames into the closing.
  ASSERT_NE(Engine::FindComponent<PlayerGoalsMenu>(), nullptr) << "the menu is still hiding";
  pier.StartTask();
  EXPECT_FALSE(tasks->IsDoingTask());
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
  Seconds(1);
  EXPECT_EQ(Engine::FindComponent<PlayerGoalsMenu>(), nullptr);
  EXPECT_EQ(StateOf("quay/clear_pier"), State::Queued);
  // The star is still on the HUD, so the late tap neither spent it nor sent it flying.
  EXPECT_EQ(Player::instance->inventory.VisibleQuantity("star"), 1);

  menus->ShowPlayerGoalsMenu();
  Seconds(3);
  // A full run with the same star shows that the two refused taps left nothing behind that would
  // block a proper start.
  PlayThePier();
}

} // namespace
