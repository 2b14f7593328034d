/*
 * Plays attempts at a small level through the scene, its managers and its popups: start, win,
 * running out of moves or time, replay, leaving and quitting. A test writes the level, opens the
 * scene, then calls buttons and end-of-game checks directly and lets time run for popups to appear
 * or close. Results are read from the recorded currency changes, wins and reward screens as well
 * as from the scene. Several tests turn on whether the attempt is settled, since that decides if
 * leaving still costs a life.
 */
#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "match3/level/booster_bar.h"
#include "match3/level/game_ui.h"
#include "match3/level/level_fixture.h"
#include "match3/level/level_widgets.h"
#include "match3/level/popups.h"
#include "match3/pieces/tile.h"
#include "match3/session/lives_system.h"
#include "match3/ui/doober.h"

#include <gmock/gmock.h>

namespace {

using namespace Tessellary::Game;
namespace Core = Tessellary::Core;
using testing::ElementsAre;
using Testing::metGoal;
using Testing::openGoal;
using CurrencyType = Common::CurrencyManager::CurrencyType;
using Change = Testing::LevelSceneTest::Change;

class LevelScene : public Testing::LevelSceneTest {
protected:
  // Hands the lives system the engine's quit notice without ending the test process.
  void Quit() { static_cast<Engine::Component&>(*manager->livesSystem).OnQuit(); }
};

TEST_F(LevelScene, StartsWithTheGoalsPopupThatClosesItselfAndStartsTheLevel) {
  WriteLevel(openGoal);
  Open(false);
  EXPECT_FALSE(Scene().gameStarted);
  EXPECT_NE(Find<Popups::LevelGoalsPopup>(), nullptr);
  Run(3.3f);
  EXPECT_TRUE(Scene().gameStarted);
  EXPECT_FALSE(Scene().HasOpenPopup());
  EXPECT_EQ(Find<Popups::LevelGoalsPopup>(), nullptr);
  EXPECT_EQ(Scene().gameUi->limitText->text, "10");
  EXPECT_EQ(Scene().gameUi->limitTitleText->text, "MOVES");
}

// The goal asks for 0 candies, so the first end check wins; the reward popup then waits until the
// moves left are played out as a bonus.
TEST_F(LevelScene, AWinWithMovesLeftStoresTheProgressAndGrantsAStarAndTheCashAsPending) {
  WriteLevel(metGoal);
  Open();
  Scene().CheckEndGame();
  EXPECT_TRUE(Scene().gameFinished);
  EXPECT_EQ(Engine::Preferences::GetInt("next_level"), 0) << "level 901 is not the next one";
  EXPECT_FALSE(manager->unlockedNextLevel);
  EXPECT_EQ(Find<Popups::RewardPopup>(), nullptr) << "the moves left become the bonus first";
  EXPECT_TRUE(Board().CurrentlyAwarding());
  // The length of the bonus depends on a random board, so the popup is polled for in steps of 0.1
  // seconds up to 30.
  for (float passed = 0; passed < 30 && !Find<Popups::RewardPopup>(); passed += 0.1f)
    Run(0.1f);
  ASSERT_NE(Find<Popups::RewardPopup>(), nullptr) << "the win popup follows the bonus";
  EXPECT_EQ(Engine::Preferences::GetInt("level_stars_901"), 1);
  // Star before cash: the order of the calls is part of the check. The 40 is the level's "cash".
  EXPECT_THAT(changes, ElementsAre(Change{"num_stars", false, 1, true}, Change{"num_coins", false, 40, true}));
  EXPECT_THAT(wins, ElementsAre(true));
  EXPECT_EQ(Currency(CurrencyType::Stars), 1);
  EXPECT_FALSE(Scene().settingsButton->IsActiveSelf()) << "hidden once every goal is met";
}

TEST_F(LevelScene, WinningTheNextLevelUnlocksTheOneAfter) {
  WriteLevel(metGoal);
  // The unlock happens when the stored next level is the one just won: 901 becomes 902. In the
  // test before, it was 0 and stayed so.
  Engine::Preferences::SetInt("next_level", 901);
  Open();
  Scene().CheckEndGame();
  EXPECT_EQ(Engine::Preferences::GetInt("next_level"), 902);
  EXPECT_TRUE(manager->unlockedNextLevel);
}

TEST_F(LevelScene, OutOfMovesOffersAPaidContinueThatSetsTheLimitToTheExtraMoves) {
  WriteLevel(openGoal);
  Open();
  // Setting the limit by hand saves playing ten moves; the end check then finds the goal open and
  // nothing left.
  Board().currentLimit = 0;
  Scene().CheckEndGame();
  Run(0.8f);
  auto* popup = Find<Popups::NoMovesOrTimePopup>();
  ASSERT_NE(popup, nullptr);
  Run(0.1f);
  EXPECT_EQ(popup->title1Text->text, "Out of moves!");
  EXPECT_EQ(popup->title2Text->text, "Add +5 extra moves to continue.");
  EXPECT_EQ(popup->numCoinsText->text, "5,000");
  popup->OnPlayButtonPressed();
  // This press comes before any time has passed for the popup to go away, so the popup has to
  // refuse it itself: the balance is 5000 - 900 = 4100, not 3200.
  popup->OnPlayButtonPressed();
  EXPECT_EQ(Currency(CurrencyType::Coins), 5000 - 900) << "a closed popup takes no second payment";
  EXPECT_FALSE(Scene().gameFinished);
  EXPECT_EQ(Board().currentLimit, 5);
  EXPECT_EQ(Scene().gameUi->limitText->text, "5");
  Run(0.6f);
  EXPECT_FALSE(Scene().HasOpenPopup());
}

// 100 coins are less than the price of 900, so the attempt stays finished, no coins leave and the
// popup stays open for another choice.
TEST_F(LevelScene, AContinueWithoutTheCoinsGrantsNothing) {
  WriteLevel(openGoal);
  manager->SetInitialCurrency("num_coins", 100);
  Open();
  Board().currentLimit = 0;
  Scene().CheckEndGame();
  Run(0.9f);
  Find<Popups::NoMovesOrTimePopup>()->OnPlayButtonPressed();
  EXPECT_EQ(Currency(CurrencyType::Coins), 100);
  EXPECT_TRUE(Scene().gameFinished);
  EXPECT_NE(Find<Popups::NoMovesOrTimePopup>(), nullptr);
}

// Giving up charges the life at once (3 to 2) and settles the attempt, so that leaving afterwards
// charges nothing. A replay makes it unsettled again, with the limit back at 10.
TEST_F(LevelScene, GivingUpCostsALifeAndReplayingStartsTheLevelAgain) {
  WriteLevel(openGoal);
  Open();
  Board().currentLimit = 0;
  Scene().CheckEndGame();
  Run(0.9f);
  Find<Popups::NoMovesOrTimePopup>()->OnExitButtonPressed();
  Run(0.1f);
  auto* lose = Find<Popups::LosePopup>();
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(Currency(CurrencyType::Lives), 2);
  EXPECT_THAT(wins, ElementsAre(false));
  EXPECT_EQ(lose->levelText->text, "Level 901");
  ASSERT_EQ(lose->goalGroup->ChildCount(), 1);
  EXPECT_TRUE(lose->goalGroup->Child(0).Find("Cross")->IsActiveSelf()) << "the open goal shows a cross";
  EXPECT_TRUE(Scene().AttemptSettled());

  lose->OnReplayButtonPressed();
  Run(0.1f);
  EXPECT_FALSE(Scene().gameStarted);
  EXPECT_FALSE(Scene().gameFinished);
  EXPECT_FALSE(Scene().AttemptSettled());
  EXPECT_EQ(Board().currentLimit, 10);
  EXPECT_NE(Find<Popups::LevelGoalsPopup>(), nullptr);
  Run(2.8f);
  EXPECT_TRUE(Scene().gameStarted);
}

TEST_F(LevelScene, ReplayingWithNoLivesOpensTheLivesPopupInstead) {
  WriteLevel(openGoal);
  manager->SetInitialCurrency("num_lives", 1);
  Open();
  // Opening the lose popup takes the last life, so the replay finds 0 and leads to the popup that
  // sells lives.
  Scene().OpenLosePopup();
  Run(0.1f);
  EXPECT_EQ(Currency(CurrencyType::Lives), 0);
  Find<Popups::LosePopup>()->OnReplayButtonPressed();
  Run(0.1f);
  auto* lives = Find<Popups::BuyLivesPopup>();
  ASSERT_NE(lives, nullptr);
  EXPECT_TRUE(lives->openedPopupAfterFailingLevelAndRunningOutOfLives);
  EXPECT_EQ(lives->timeToNextLifeText->text, "20:00");
  lives->OnRefillButtonPressed();
  EXPECT_EQ(Currency(CurrencyType::Lives), 5);
  EXPECT_EQ(Currency(CurrencyType::Coins), 5000 - 900);
  EXPECT_EQ(lives->timeToNextLifeText->text, "Full");
}

TEST_F(LevelScene, LivesThatFillWhileTheLivesPopupIsOpenCannotBeBoughtAgain) {
  // Time is frozen before the countdown starts, so that the jump below is the time that passes for
  // it.
  Engine::Clock::UseManual(Engine::Clock::Now());
  WriteLevel(openGoal);
  manager->SetInitialCurrency("num_lives", 1);
  Open();
  Scene().OpenLosePopup();
  Run(0.1f);
  Find<Popups::LosePopup>()->OnReplayButtonPressed();
  Run(0.1f);
  auto* lives = Find<Popups::BuyLivesPopup>();
  ASSERT_NE(lives, nullptr);
  // Back after two hours away: the countdown has filled every life meanwhile.
  Engine::Clock::Advance(std::chrono::hours(2));
  // A life takes twenty minutes, so going from 0 to 5 needs 100 of the 120 minutes. The notice
  // with false means the game is back in front, and the lives earned meanwhile are credited while
  // the popup is open.
  static_cast<Engine::Component&>(*manager->livesSystem).OnPause(false);
  EXPECT_EQ(Currency(CurrencyType::Lives), 5);
  EXPECT_EQ(lives->timeToNextLifeText->text, "Full");
  EXPECT_EQ(lives->refillButtonImage->sprite.get(), lives->refillButtonDisabledSprite.get());
  changes.clear();
  lives->OnRefillButtonPressed();
  EXPECT_EQ(Currency(CurrencyType::Coins), 5000) << "full lives were paid for";
  EXPECT_TRUE(changes.empty());
}

TEST_F(LevelScene, LeavingBeforeAMoveIsFreeAndAfterOneAsksAndCostsALife) {
  WriteLevel(openGoal);
  Open();
  Scene().OnPauseButtonPressed();
  Run(0.1f);
  Find<Popups::InGameSettingsPopup>()->OnExitButtonPressed();
  // The callback only records the call, so the scene stays loaded and the second half can go on in
  // it.
  EXPECT_THAT(rewardScreens, ElementsAre(true)) << "left at once";
  EXPECT_EQ(Currency(CurrencyType::Lives), 3);
  Run(0.6f);

  Board().madeMove = true;
  Scene().OnPauseButtonPressed();
  Run(0.1f);
  Find<Popups::InGameSettingsPopup>()->OnExitButtonPressed();
  Run(0.1f);
  auto* exit = Find<Popups::ExitGamePopup>();
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(rewardScreens.size(), 1u);
  exit->OnExitButtonPressed();
  EXPECT_EQ(Currency(CurrencyType::Lives), 2);
  EXPECT_EQ(rewardScreens.size(), 2u);
  EXPECT_TRUE(Scene().AttemptSettled()) << "quitting now costs nothing more";
}

// The back key opens the question even before a move, where the settings popup leaves directly;
// neither takes a life then.
TEST_F(LevelScene, LeavingByTheBackKeyBeforeAMoveIsFreeToo) {
  WriteLevel(openGoal);
  Open();
  Scene().HandleAndroidBackButton();
  Run(0.1f);
  auto* exit = Find<Popups::ExitGamePopup>();
  ASSERT_NE(exit, nullptr);
  exit->OnExitButtonPressed();
  EXPECT_EQ(Currency(CurrencyType::Lives), 3);
  EXPECT_THAT(rewardScreens, ElementsAre(true));
}

TEST_F(LevelScene, TheLeaveQuestionSaysWhetherLeavingCostsALife) {
  WriteLevel(openGoal);
  Open();
  struct Case {
    bool moved;
    bool settledWhileAsked;
    const char* message;
  };
  // Leaving costs a life when a move was made and none has been charged yet. In the third case the
  // charge comes while the question is open, so the text has to change on a popup already shown,
  // for which the short run gives time.
  for (const Case& asked : {Case{false, false, "You will not lose a life."}, Case{true, false, "You will lose a life."},
                            Case{true, true, "You will not lose a life."}}) {
    SCOPED_TRACE(asked.message);
    Board().madeMove = asked.moved;
    Scene().HandleAndroidBackButton();
    Run(0.1f);
    auto* exit = Find<Popups::ExitGamePopup>();
    ASSERT_NE(exit, nullptr);
    if (asked.settledWhileAsked) {
      Scene().MarkLifeCharged();
      Run(0.05f);
    }
    const bool costs = std::string_view(asked.message) == "You will lose a life.";
    EXPECT_EQ(exit->messageText->text, asked.message);
    EXPECT_EQ(exit->lifeCost->IsActiveSelf(), costs) << "the heart's minus one shows only when a life is taken";
    EXPECT_EQ(exit->LeavingCostsALife(), costs) << "the text and the charge follow one rule";
    exit->OnResumeButtonPressed();
    Run(0.6f);
  }
  EXPECT_EQ(Currency(CurrencyType::Lives), 3);
}

TEST_F(LevelScene, ThePauseButtonClosesAnOpenPopupInsteadOfOpeningTheSettings) {
  WriteLevel(openGoal);
  // Stops while the goals popup is still up, so there is a popup for the button to close.
  Open(false);
  ASSERT_TRUE(Scene().HasOpenPopup());
  Scene().OnPauseButtonPressed();
  EXPECT_FALSE(Scene().HasOpenPopup());
  EXPECT_EQ(Find<Popups::InGameSettingsPopup>(), nullptr);
}

TEST_F(LevelScene, TheSettingsShowTheStoredSoundAndMusicSwitches) {
  WriteLevel(openGoal);
  Engine::Preferences::SetInt("sound_enabled", 1);
  Engine::Preferences::SetInt("music_enabled", 0);
  Open();
  Scene().OnPauseButtonPressed();
  Run(0.1f);
  auto* settings = Find<Popups::InGameSettingsPopup>();
  ASSERT_NE(settings, nullptr);
  const auto* sound = settings->soundButton->GetObject().GetComponentInChildren<Core::SpriteSwapper>();
  const auto* music = settings->musicButton->GetObject().GetComponentInChildren<Core::SpriteSwapper>();
  EXPECT_EQ(sound->image->sprite, sound->enabledSprite);
  EXPECT_EQ(music->image->sprite, music->disabledSprite);
}

// With none in stock the button leads to the shop: a pack of 3 for 300 coins, stored under booster
// 0. The next press finds stock and enters booster mode instead.
TEST_F(LevelScene, ABoosterWithNoneLeftOpensTheShopAndABoughtPackEntersBoosterMode) {
  WriteLevel(openGoal);
  Open();
  auto* bar = Find<UI::BoosterBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->button1->GetObject().IsActiveSelf());
  EXPECT_FALSE(bar->button2->GetObject().IsActiveSelf()) << "offered as false";
  EXPECT_FALSE(bar->button3->GetObject().IsActiveSelf()) << "a booster the level does not name is not offered";

  bar->button1->OnButtonPressed();
  Run(0.1f);
  auto* shop = Find<Popups::BuyBoostersPopup>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->boosterNameText->text, "Lollipop");
  shop->OnBuyButtonPressed();
  EXPECT_EQ(Engine::Preferences::GetInt("num_boosters_0"), 3);
  EXPECT_EQ(Currency(CurrencyType::Coins), 5000 - 300);
  EXPECT_EQ(bar->button1->amountText->text, "3");
  Run(0.6f);

  bar->button1->OnButtonPressed();
  EXPECT_TRUE(Scene().boosterMode);
  EXPECT_EQ(Scene().ingameBoosterText->text, "Select a tile for the lollipop:");
  Scene().DisableBoosterMode();
  EXPECT_FALSE(Scene().boosterMode);

  Board().currentlyAwarding = true;
  bar->button1->OnButtonPressed();
  EXPECT_FALSE(Scene().boosterMode) << "nothing happens during the end-of-level bonus";
}

TEST_F(LevelScene, ATimedLevelCountsDownAndOffersExtraSeconds) {
  WriteLevel(openGoal, "Time", 3);
  Open();
  EXPECT_EQ(Scene().gameUi->limitTitleText->text, "TIME");
  Run(1.1f);
  EXPECT_EQ(Scene().gameUi->limitText->text, "00:01");
  // 1.1 + 3.0 seconds outlast the limit of 3 and leave time for the popup to open.
  Run(3.0f);
  EXPECT_TRUE(Scene().gameFinished);
  auto* popup = Find<Popups::NoMovesOrTimePopup>();
  ASSERT_NE(popup, nullptr);
  Run(0.1f);
  EXPECT_EQ(popup->title1Text->text, "Out of time!");
  EXPECT_TRUE(popup->timeGroup->IsActiveSelf());
  EXPECT_FALSE(popup->movesGroup->IsActiveSelf());
  popup->OnPlayButtonPressed();
  EXPECT_EQ(Currency(CurrencyType::Coins), 5000 - 900);
  EXPECT_EQ(Board().currentLimit, 14) << "15 extra seconds, the first already counting";
}

// Both goals are blue, wanting 500 and 3. The first keeps the key, so 7 collected leave 500 - 7 =
// 493 and the second goal is left out of the report.
TEST_F(LevelScene, TheTelemetryReportsTheFirstGoalOfAKey) {
  WriteLevel(std::string(openGoal) +
             R"(, {"$type": "Tessellary.Game.Common.CollectCandyGoal", "candyType": "Blue", "amount": 3})");
  Open();
  Board().gameState.collectedCandies[Common::CandyColor::Blue] = 7;
  EXPECT_EQ(Scene().GetGoalsForLoadedLevel(), (std::map<std::string, int>{{"Blue", 500}}));
  EXPECT_EQ(Scene().GetGoalsRemaining(), (std::map<std::string, int>{{"Blue", 493}}));
}

// The goal is met from the start, but the attempt stays open until the end check runs, so the
// first quit still charges a life.
TEST_F(LevelScene, QuittingTheGameAfterAMoveCostsALifeOnlyWhileTheAttemptIsOpen) {
  WriteLevel(metGoal);
  Open();
  Board().madeMove = true;
  Quit();
  EXPECT_EQ(Currency(CurrencyType::Lives), 2);
  Scene().CheckEndGame();
  Quit();
  EXPECT_EQ(Currency(CurrencyType::Lives), 2) << "a won level costs nothing";
}

TEST_F(LevelScene, EachMoveIsReportedWithTheMovesAndGoalsBeforeIt) {
  WriteLevel(openGoal);
  Open();
  std::vector<Engine::Json> actions;
  manager->SetLoggingCallback([&actions](const std::string& table, const Engine::Json& row) {
    if (table == "puzzleactions") actions.push_back(row);
  });
  const auto screenOf = [](const Engine::Object& piece) {
    const Engine::Vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(piece.Position());
    return Engine::Vec2(screen.x, screen.y);
  };
  ASSERT_FALSE(Board().possibleSwaps.empty());
  // A copy, because the move changes the board and a reference into the list could go stale.
  const Common::GameBoard::Swap swap = Board().possibleSwaps.front();
  // The short runs let frames pass between the touch events, so that they are handled one after
  // another.
  Engine::Input::PointerDown(screenOf(*swap.tileA));
  Run(0.02f);
  Engine::Input::PointerMove(screenOf(*swap.tileB));
  Run(0.02f);
  Engine::Input::PointerUp(screenOf(*swap.tileB));
  Run(0.02f);
  // The callback refers to the local list, so it is removed before the list goes away.
  manager->SetLoggingCallback(nullptr);
  EXPECT_EQ(Board().currentLimit, 9);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["action"], "Move");
  EXPECT_EQ(actions[0]["level"], 901);
  // The row keeps the state from before the move, hence 10 here although the board already shows
  // 9.
  EXPECT_EQ(actions[0]["moves_remaining_before_action"], 10);
  EXPECT_EQ(actions[0]["goals_remaining_at_time_of_action"], R"({"Blue":500})");
}

TEST_F(LevelScene, AGoalPieceSendsAnIconToItsGoalWhoseNumberChangesWhenItArrives) {
  WriteLevel(openGoal);
  Open();
  Common::GoalUiElement& goal = *Scene().gameUi->goalUiElements.at(0);
  ASSERT_EQ(goal.amountText->text, "500");
  Common::GameBoard::PieceRef blue;
  for (const auto& piece : Board().tiles) {
    const auto* candy = Common::GameBoard::As<Common::Candy>(piece.Get());
    // Pieces that are not candies cast to null and are skipped. The last blue candy found is used.
    if (candy && candy->color == Common::CandyColor::Blue) blue = piece;
  }
  ASSERT_TRUE(blue);
  Board().ExplodeTile(blue, false, false, true, 0, 1, 1);
  Run(0.1f);
  const auto flying = [] {
    int count = 0;
    // Pooled icons may still exist as inactive objects, so just the active ones are counted.
    for (const auto* icon : Engine::FindComponents<Common::Doober>())
      count += icon->GetObject().IsActiveInHierarchy() ? 1 : 0;
    return count;
  };
  EXPECT_EQ(flying(), 1) << "an icon rises from the blue candy";
  EXPECT_EQ(Board().gameState.collectedCandies.Get(Common::CandyColor::Blue), 1) << "counted at once";
  EXPECT_EQ(goal.amountText->text, "500") << "the number waits for the icon";
  Run(1.5f);
  EXPECT_EQ(flying(), 0) << "the icon went back to its pool";
  EXPECT_EQ(Scene().gameUi->dooberCount, 0);
  EXPECT_EQ(goal.amountText->text, "499");
}

// Nine cells are declared and no tile is given. The scene has to report this and stay without a
// popup, so that no half-built level can be played.
TEST_F(LevelScene, AMalformedLevelIsReportedAndNothingStarts) {
  content.Write("Levels/901.json", R"({"id": 901, "width": 3, "height": 3, "tiles": []})");
  Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
  Open(false);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("Level 901 cannot be played")));
  EXPECT_FALSE(Scene().HasOpenPopup());
}

} // namespace
