/*
 * Follows a town location from its hidden start through showing, making way for a level and being
 * replaced by a transit, all through the LocationManager that the app interface holds.
 * MakeLocation builds the scene, and the first frame starts it: that is when it becomes current
 * and its spots take their stored looks, so player state has to be set before that frame. Scenes
 * and prefabs needed just for a test are written as JSON into the fixture's extra folder and
 * mounted beside the built content.
 */
#include "engine/animation/animator.h"
#include "match3/session/match3_manager.h"
#include "shell/loading/fade_manager.h"
#include "town_fixture.h"

namespace {

using Testing::TownFixture;

using LocationTest = TownFixture;

TEST_F(LocationTest, ALocationLoadsHiddenAndRestoresEachSpotsChoiceWhenItStarts) {
  Player::instance->currentLocationID = "Harbour";
  Player::instance->DesignSpotItemChoices()["Harbour"] = {{"Fountain", "Fountain_B"}};
  Player::instance->DesignSpotItemChoices()["Elsewhere"] = {{"Bench", "Bench_C"}};
  Location& location = MakeLocation("Harbour", {"Fountain", "Bench"});
  // Added before the first frame, so the start finds three entries and keeps two.
  location.designSpots.emplace_back(nullptr);

  EXPECT_FALSE(location.camera->GetObject().IsActiveSelf());
  EXPECT_FALSE(location.sceneObjects->IsActiveSelf());
  EXPECT_FALSE(AppInterface::Instance().LocationManager->currentLocation) << "it is current once it starts";
  Frames(1);

  EXPECT_EQ(AppInterface::Instance().LocationManager->currentLocation.Get(), &location);
  EXPECT_EQ(location.designSpots.size(), 2u) << "a missing spot is dropped";
  EXPECT_THAT(Visible(*location.designSpots[0]), testing::ElementsAre("Fountain_B"));
  EXPECT_THAT(Visible(*location.designSpots[1]), testing::ElementsAre("clutter"))
      << "a choice made in another location does not count here";
  // This lookup is bound to the current location's id and finds nothing under Harbour; the one
  // after it also finds the choice stored under Elsewhere.
  EXPECT_EQ(Player::instance->GetItemIDForSpotInCurrentLocation("Bench"), std::nullopt);
  EXPECT_EQ(Player::instance->GetItemIDForSpot("Bench"), "Bench_C");
}

TEST_F(LocationTest, ShowingLiftsTheFadeOneSecondAfterTheLastShowAndTheLevelHidesAndShowsIt) {
  // The fade begins with On set and has no transitions, so On turns false only when something
  // lifts the fade.
  extra.Write("Animations/Fade.json", R"({"booleans": {"On": true}, "entry": "Dark", "states": {"Dark": {}}})");
  extra.Write("Prefabs/Fade.json", R"({"name": "Fade", "id": "fade", "components": [
      {"type": "Animator", "controller": "Animations/Fade"}, {"type": "FadeManager", "fadeAnim": "#fade"}]})");
  Engine::Resources::Mount({App::BuiltContentFolder(), extra.Path()});
  Engine::Animator& animator =
      *Engine::Instantiate(Engine::Templates::Load("Prefabs/Fade"))->GetComponent<Engine::Animator>();
  Location& location = MakeLocation("Harbour", {});
  Frames(1);
  LocationManager& manager = *AppInterface::Instance().LocationManager;

  manager.Show();
  EXPECT_TRUE(location.camera->GetObject().IsActiveSelf());
  EXPECT_TRUE(location.sceneObjects->IsActiveSelf());
  // 40 frames are about 0.67 seconds. After the second 40, the first show is 1.33 seconds old and
  // would have lifted the fade had its wait not been replaced. The last 25 bring the second show
  // to 65 frames, about 1.08 seconds, past its one second.
  Frames(40);
  manager.Show();
  Frames(40);
  EXPECT_TRUE(animator.GetBool("On")) << "the second show starts the second over";
  Frames(25);
  EXPECT_FALSE(animator.GetBool("On"));

  // Raises the level's static events directly, with no level running; the location answers within
  // the call, as no frame follows.
  Match3Manager::OnMatch3Start();
  EXPECT_FALSE(location.cameraControl->GetObject().IsActiveSelf());
  EXPECT_FALSE(location.sceneObjects->IsActiveSelf());
  Match3Manager::OnMatch3End();
  EXPECT_TRUE(location.sceneObjects->IsActiveSelf());
}

TEST_F(LocationTest, SpotLookupsTakeTheFirstOfAnIdAndNoneWithoutALocation) {
  LocationManager& manager = *AppInterface::Instance().LocationManager;
  EXPECT_EQ(manager.GetDesignSpotFromCurrentLocation("Fountain"), nullptr);
  EXPECT_TRUE(manager.UnlockedDesignSpotsInCurrentLocation().empty());
  manager.Show();

  // Fountain appears twice: a lookup by id stops at index 0, while the list of unlocked spots
  // keeps both.
  Location& location = MakeLocation("Harbour", {"Fountain", "Bench", "Fountain"});
  Frames(1);
  EXPECT_EQ(manager.GetDesignSpotFromCurrentLocation("Fountain"), location.designSpots[0].Get());
  EXPECT_EQ(manager.GetDesignSpotFromCurrentLocation(""), nullptr);
  EXPECT_EQ(manager.GetDesignSpotFromCurrentLocation("Lighthouse"), nullptr);
  EXPECT_THAT(manager.UnlockedDesignSpotsInCurrentLocation(),
              testing::ElementsAre(location.designSpots[0].Get(), location.designSpots[1].Get(),
                                   location.designSpots[2].Get()));
}

TEST_F(LocationTest, ATransitReplacesTheLocationSceneAndAFailedOneKeepsTheId) {
  extra.Write("Scenes/Cove.json", R"({"objects": [{"name": "Cove", "components": [{"type": "Location"}]}]})");
  // No such component type is registered, so loading this scene fails with a FormatError.
  extra.Write("Scenes/Broken.json", R"({"objects": [{"name": "Broken", "components": [{"type": "NoSuchType"}]}]})");
  Engine::Resources::Mount({App::BuiltContentFolder(), extra.Path()});
  LocationManager& manager = *AppInterface::Instance().LocationManager;
  MakeLocation("Harbour", {});
  Frames(1);
  // Has to match the id asked for next, since the early return compares ids.
  Player::instance->currentLocationID = "Harbour";

  Engine::Task<> same = manager.TransitToLocation("Harbour");
  EXPECT_TRUE(same.IsDone());
  EXPECT_TRUE(log.Take(Engine::Log::Level::Info).empty()) << "a transit to the current id does nothing";

  Engine::Task<> transit = manager.TransitToLocation("Cove");
  EXPECT_TRUE(transit.IsDone()) << "it does not wait for the new location to start";
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains("Transiting to Cove"));
  EXPECT_EQ(Player::instance->currentLocationID, "Cove");
  // The id changes within the call, but the old scene's removal and the new location's start are
  // checked after two frames.
  Frames(2);
  EXPECT_EQ(Engine::Scenes::Find("Harbour"), nullptr);
  ASSERT_TRUE(manager.currentLocation);
  EXPECT_EQ(manager.currentLocation->locationID(), "Cove");

  // The failure is held in the task: it counts as done, and Get throws the error. The id still
  // reads Cove, so a failed load leaves the player's saved place as it was.
  Engine::Task<> failed = manager.TransitToLocation("Broken");
  EXPECT_TRUE(failed.IsDone());
  EXPECT_THROW(failed.Get(), Engine::FormatError);
  EXPECT_EQ(Player::instance->currentLocationID, "Cove");
}

} // namespace
