/*
 * Checks that the inventory and profile managers follow what the shared data store holds. Each
 * test builds a manager on a fresh DataManager, changes data through the manager and reads the
 * result back through it. Changes may arrive later than the call that made them, so the profile
 * test runs frames until the new level shows.
 */
#include "meta/store/inventory_manager.h"
#include "meta/store/player_profile_manager.h"
#include "store/facade/store_fixture.h"

namespace {

using namespace std::chrono_literals;
using StoreManagers = Testing::StoreTest;

TEST_F(StoreManagers, TheInventoryReadsTheBackendUsersRowAndAddsItems) {
  Orvel::OrvelConfigs::SetUserId("t1");
  InventoryManager inventory(std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false));
  EXPECT_FALSE(inventory.Items()) << "no row yet";
  inventory.AddItems("gem", 5);
  inventory.AddItems("gem", 2);
  inventory.AddRandomReward(3);
  const auto items = inventory.Items();
  ASSERT_TRUE(items);
  EXPECT_EQ(items->at("gem"), 7);
  int drawn = 0;
  // The three random items may repeat, so their counts are summed rather than their entries. A
  // drawn gem would also break the exact 7 above.
  for (const auto& [item, count] : *items)
    drawn += item == "gem" ? 0 : count;
  EXPECT_EQ(drawn, 3);
}

TEST_F(StoreManagers, TheProfileFollowsTheStoreAndLevelUpsGoBatched) {
  const auto store = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);
  PlayerProfileManager profiles(store);
  EXPECT_FALSE(profiles.Profile());

  profiles.ChangeName("Wren");
  ASSERT_TRUE(profiles.Profile());
  EXPECT_EQ(profiles.Profile()->DisplayName, "Wren");
  EXPECT_EQ(profiles.Profile()->Level, 1);

  profiles.LevelUp();
  EXPECT_EQ(store->BatchedActionsCount(), 1) << "the first level-up waits for a second one";
  profiles.LevelUp();
  // The second level-up sends both, which empties the batch and takes the level from 1 to 3.
  EXPECT_EQ(store->BatchedActionsCount(), 0);
  // The change reaches the observer between frames.
  EXPECT_TRUE(PumpUntil([&] { return profiles.Profile()->Level == 3; }));

  // A deleted row leaves no profile.
  profiles.DidUpdateModel("PlayerProfile", Engine::Json::object(), std::nullopt);
  EXPECT_FALSE(profiles.Profile());
}

} // namespace
