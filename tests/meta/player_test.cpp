/*
 * Runs the player's life refills, the inventory and the countdown text against exact expected
 * values. The clock is set by hand, so refill times can be compared to the second and time passes
 * only when a test advances it. A change to the lives in the inventory updates the queue of refill
 * timestamps, and the time service's update gives back what has fallen due. The last two tests
 * need neither player nor clock.
 */
#include "engine/core/clock.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "meta/time/time_service_manager.h"
#include "meta/time/time_utility.h"
#include "shell/app_interface.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

PlayerConfig Config() {
  PlayerConfig config;
  config.initialLives = 5;
  config.initialCash = 500;
  config.refillTimeInSecPerLife = 1800;
  config.coinCostToRefillLives = 100;
  config.firstLaunchStory = "Intro";
  return config;
}

/// A player, with a time service on a clock that stands still.
class PlayerTest : public testing::Test {
protected:
  // The clock is fixed before the time service works out its offset, and Get() waits for that
  // result, so the tests can count from second 1,000,000.
  PlayerTest() {
    Engine::Clock::UseManual(Engine::Clock::TimePoint(std::chrono::seconds(1'000'000)));
    Engine::Scenes::Create("Main");
    time = &Engine::CreateObject("TimeServiceManager")->AddComponent<TimeServiceManager>();
    time->CalculateServerOffset().Get();
    Player::instance = std::make_unique<Player>(Config());
    AppInterface::CreateInstance().TimeServiceManager = time;
  }

  ~PlayerTest() override {
    Player::instance.reset();
    AppInterface::DestroyInstance();
    Engine::Loop::Reset();
  }

  Player& player() { return *Player::instance; }

  Testing::LogCapture log;
  TimeServiceManager* time;
};

TEST_F(PlayerTest, LostLivesQueueBehindEachOtherAndComeBackOneAtATime) {
  const double now = 1'000'000;
  EXPECT_THAT(player().LifeRefillTimestamps(), IsEmpty());
  EXPECT_FALSE(player().AvatarChoices());
  player().inventory.ConsumeCurrency("lives", 2);
  Engine::Clock::Advance(std::chrono::seconds(600));
  player().inventory.ConsumeCurrency("lives", 1);
  // Each new entry is the last one plus 1800, not the current time plus 1800: the third life is
  // lost at now + 600 but returns at now + 5400, not now + 2400.
  EXPECT_THAT(player().LifeRefillTimestamps(), ElementsAre(now + 1800, now + 3600, now + 5400));

  player().inventory.AddCurrency("lives", 2);
  EXPECT_THAT(player().LifeRefillTimestamps(), ElementsAre(now + 5400)) << "the oldest go first";
  player().inventory.AddCurrency("lives", 2);
  // Four lives plus two would make six, over the maximum of five, so not even one is added.
  EXPECT_EQ(player().inventory.Lives(), 4) << "an addition past the maximum is dropped whole";
  player().inventory.SetLives(9);
  EXPECT_THAT(player().LifeRefillTimestamps(), IsEmpty());
}

TEST_F(PlayerTest, TheTickBringsBackALifeWhenItsTimeHasCome) {
  player().inventory.SetLives(3);
  int updates = 0;
  time->TimerUpdated.Add([&] { ++updates; });
  // SetLives(3) leaves two lives due, at 1800 and 3600 seconds. Advancing exactly 1800 shows that
  // a life counts as due at its very second, with 3600 - 1800 = 1800 left for the next.
  Engine::Clock::Advance(std::chrono::seconds(1800));
  time->UpdateTimeRemainingUntilNextRefill();
  EXPECT_EQ(player().inventory.Lives(), 4);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(TimeUtility::FormatTimeInSecondsString(time->TimeRemainingInSecondsUntilNextRefill()), "30:00");
  time->UpdateTimeRemainingUntilNextRefill();
  EXPECT_EQ(player().inventory.Lives(), 4) << "the next one is not due yet";
}

TEST(TimeUtility, WritesCountdownsAsPlayersReadThem) {
  // Hours appear only when there are any, negatives become zero and fractions are cut off. 90061
  // is one day plus 3661 seconds, and the day is not shown.
  for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
           {125, "02:05"}, {3725, "01:02:05"}, {-5, "00:00"}, {59.4, "00:59"}, {90061, "01:01:01"}}) {
    EXPECT_EQ(TimeUtility::FormatTimeInSecondsString(seconds), text) << seconds;
  }
}

TEST(Inventory, KeepsPendingQuantitiesOutOfSight) {
  Inventory inventory;
  std::vector<std::string> events;
  inventory.livesUpdate.Add([&] { events.push_back("lives"); });
  inventory.inventoryUpdate.Add([&] { events.push_back("inventory"); });
  inventory.SetCurrency("lives", 9);
  EXPECT_THAT(events, ElementsAre("lives", "inventory"));
  EXPECT_EQ(inventory.GetCurrency("gem"), 0);
  // The read of "gem" just above leaves an entry behind, whereas CanAfford below adds none for
  // "diamond".
  EXPECT_TRUE(inventory.contains("gem"));
  inventory.ModifyPendingQuantity("star", -3);
  // The visible quantity is the stored one minus the pending one: 0 - (-3) = 3.
  EXPECT_EQ(inventory.VisibleQuantity("star"), 3);
  inventory.ModifyPendingQuantity("star", 1);
  EXPECT_EQ(inventory.pendingQuantitiesByIdentifier.at("star"), 0);
  EXPECT_TRUE(inventory.CanAfford("diamond", 0));
  EXPECT_FALSE(inventory.CanAfford("diamond", 1));
  EXPECT_FALSE(inventory.contains("diamond"));
  inventory.SetCash(150);
  inventory.ChangeCurrency("cash", true, 100, true);
  EXPECT_EQ(inventory.Cash(), 50);
  // The call takes 100 from the cash and also marks 100 as pending, so 50 - 100 = -50 is visible.
  EXPECT_EQ(inventory.VisibleQuantity("cash"), -50);
}

} // namespace
