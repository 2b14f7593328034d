/*
 * Drives the level scene's LivesSystem with a hand-set clock and checks how lives are lost, earned
 * back over time and refilled. The fixture sets the rules at five lives and three seconds a life.
 * A test then sets the starting currency, calls the system or lets frames pass, and reads the
 * count from the currency and the countdown from runningCountdown and timeSpan. Time spent away is
 * imitated by storing the next life's time and then sending an unpause. The last test needs no
 * scene and checks the mapping between currency names and types.
 */
#include "engine/core/clock.h"
#include "engine/core/errors.h"
#include "engine/core/preferences.h"
#include "match3/level/level_fixture.h"
#include "match3/session/coins_system.h"
#include "match3/session/lives_system.h"
#include "platform/notifications/notifications_file.h"

#include <gmock/gmock.h>

namespace {

using namespace Tessellary::Game::Common;
using testing::ElementsAre;
using testing::HasSubstr;
using Change = Testing::LevelSceneTest::Change;
using CurrencyType = CurrencyManager::CurrencyType;

class Lives : public Testing::LevelSceneTest {
protected:
  Lives() {
    // The clock is held still so that real time passing between StoreNextLife and Resume cannot
    // shift the whole seconds that the tests compare.
    Engine::Clock::UseManual(Engine::Clock::Now());
    manager->gameConfig.maxLives = 5;
    manager->gameConfig.timeToNextLife = 3;
  }

  LivesSystem& System() const { return *manager->livesSystem; }
  static int Count() { return Currency(CurrencyType::Lives); }

  /// Stores the next life's time `seconds` from now (negative: in the past).
  static void StoreNextLife(int seconds) {
    Engine::Preferences::SetString(LivesSystem::NextLifeTimeKey,
                                   std::to_string(Platform::Notifications::NotificationsFile::ToLocalTicks(
                                       Engine::Clock::Now() + std::chrono::seconds(seconds))));
  }

  // The call goes through the base class, so it does not depend on the access that LivesSystem
  // gives its own OnPause.
  void Resume() { static_cast<Engine::Component&>(System()).OnPause(false); }
};

TEST_F(Lives, ALostLifeStartsTheCountdownAndComesBackWhenItEnds) {
  System().RemoveLife();
  EXPECT_EQ(Count(), 2);
  EXPECT_THAT(changes, ElementsAre(Change{"num_lives", true, 1, false}));
  EXPECT_TRUE(System().runningCountdown);
  EXPECT_EQ(System().timeSpan, std::chrono::seconds(3));
  // 3.1 s is just past one span of 3 s, so exactly one life returns, from 2 to 3. That is still
  // below the maximum of 5, so the span starts again at 3.
  Run(3.1f);
  EXPECT_EQ(Count(), 3);
  EXPECT_TRUE(System().runningCountdown) << "the next life is on its way";
  EXPECT_EQ(System().timeSpan.count(), 3);
}

TEST_F(Lives, TheCountdownStopsOnceTheLivesAreFull) {
  manager->SetInitialCurrency("num_lives", 4);
  System().StartCountdown(1);
  Run(1.1f);
  EXPECT_EQ(Count(), 5);
  EXPECT_FALSE(System().runningCountdown);
}

TEST_F(Lives, WithNoLivesLeftNothingIsTakenButTheCountdownStarts) {
  manager->SetInitialCurrency("num_lives", 0);
  System().RemoveLife();
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(System().runningCountdown);
}

TEST_F(Lives, ResumingAddsTheLivesEarnedMeanwhile) {
  // A life due 1 s ago takes 3 to 4 and leaves 3 - 1 = 2 s to the next. Due 4 s ago, a second one
  // followed 1 s ago, which fills the five. Due 100 s ago would earn far more, but the count stops
  // at 5. Due in 2 s adds none and keeps the 2 s.
  struct Case {
    int nextLifeIn;
    int lives;
    bool counting;
    int timeLeft;
  };
  // 3 lives of 5, 3 s a life.
  for (const Case& each : {Case{-100, 5, false, 0}, Case{-4, 5, false, 0}, Case{-1, 4, true, 2}, Case{2, 3, true, 2}}) {
    SCOPED_TRACE(each.nextLifeIn);
    manager->SetInitialCurrency("num_lives", 3);
    StoreNextLife(each.nextLifeIn);
    Resume();
    EXPECT_EQ(Count(), each.lives);
    EXPECT_EQ(System().runningCountdown, each.counting);
    if (each.counting) EXPECT_EQ(System().timeSpan.count(), each.timeLeft);
  }
}

TEST_F(Lives, AnAbsentOrUnreadableNextLifeTimeAddsNothing) {
  for (const char* stored : {"", "soon"}) {
    manager->SetInitialCurrency("num_lives", 3);
    // The empty entry stores nothing, so it stands for the absent key. It has to come first,
    // because "soon" stays stored once written.
    if (*stored) Engine::Preferences::SetString(LivesSystem::NextLifeTimeKey, stored);
    Resume();
    EXPECT_EQ(Count(), 3);
    EXPECT_FALSE(System().runningCountdown);
  }
}

TEST_F(Lives, ARefillFillsTheLivesAndSpendsWhatCoinsThereAre) {
  manager->SetInitialCurrency("num_lives", 1);
  manager->SetInitialCurrency("num_coins", 300);
  manager->gameConfig.livesRefillCost = 900;
  System().RefillLives();
  EXPECT_EQ(Count(), 5);
  // The cost of 900 is more than the 300 coins held, so the change reports 300 and the balance
  // ends at 0, while the log names the full cost.
  EXPECT_EQ(Currency(CurrencyType::Coins), 0);
  EXPECT_THAT(changes, ElementsAre(Change{"num_lives", false, 4, false}, Change{"num_coins", true, 300, false}));
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains(HasSubstr("Try to Spend Coins = 900")));
}

TEST(LevelCurrencies, NamesOutsideTheThreeAreRefused) {
  EXPECT_EQ(CurrencyManager::GetCurrencyTypeFromName("num_stars"), CurrencyType::Stars);
  EXPECT_EQ(CurrencyManager::GetCurrencyNameFromType(CurrencyType::Coins), "num_coins");
  EXPECT_THROW(CurrencyManager::GetCurrencyTypeFromName("cash"), Engine::ArgumentError);
  EXPECT_THROW(CurrencyManager::GetCurrencyNameFromType(static_cast<CurrencyType>(7)), Engine::ArgumentError);
}

} // namespace
