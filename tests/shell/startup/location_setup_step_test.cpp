/*
 * Runs the LocationSetupStep against the built game content and follows the harbour from its
 * hidden arrival to a story showing and hiding it. The step takes the LocationManager from below
 * its own object and hands it to the AppInterface, through which the test reaches the loaded
 * location. The second test leaves that manager out and expects the step to throw.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/render/layers.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "framework/steps/execution_step_queue.h"
#include "meta/player/player.h"
#include "meta/town/location_manager.h"
#include "shell/app_interface.h"
#include "shell/startup/location_setup_step.h"
#include "story/story_surroundings.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

/// The step finds the location manager below it and enters the harbour, which arrives hidden in a later frame; a
/// story hides and shows it through the location manager.
TEST(LocationSetupStep, TheHarbourLoadsHiddenAndTheStoriesShowAndHideIt) {
  Testing::LogCapture log;
  App::RegisterAllTypes();
  Engine::Resources::Mount({App::BuiltContentFolder()});
  Engine::Scenes::Create("Boot");
  Player::instance = std::make_unique<Player>(PlayerConfig{});
  AppInterface& app = AppInterface::CreateInstance();
  auto& queue = Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
  const Engine::Ref<Engine::Object> stepObject = Engine::CreateObject("LocationSetupStep");
  auto& step = stepObject->AddComponent<LocationSetupStep>();
  // The manager must be a child of the step's object, and its default location must be set before
  // the step runs: the player is new, and the step makes this default the player's current
  // location.
  Engine::CreateObject("LocationManager", stepObject.Get())->AddComponent<LocationManager>().defaultLocationID =
      "Harbour";
  // A queue that asks this step for completion is not held up by the loading of the location.
  EXPECT_TRUE(step.StartupIsAsyncExecutionCompleted()) << "it counts as complete from the start";
  step.StartupExecution(queue, {});
  ASSERT_TRUE(app.LocationManager);
  EXPECT_EQ(Player::instance->currentLocationID, "Harbour");
  // The location is not there when StartupExecution returns, so two frames pass before it is read.
  for (int frame = 0; frame < 2; ++frame)
    Engine::Loop::Frame(1.0f / 60);

  Location* harbour = app.LocationManager->currentLocation.Get();
  ASSERT_NE(harbour, nullptr);
  EXPECT_EQ(harbour->locationID(), "Harbour");
  EXPECT_EQ(harbour->camera->Name(), "Camera_ISO_Size5");
  // The mask must hold this one layer and no other: for a layer with index 8 it would be 1 << 8,
  // which is 256.
  EXPECT_EQ(harbour->camera->CullingMask(), 1 << Engine::Layers::IndexOf("Location"))
      << "the story's overlay camera draws its own layer";
  EXPECT_FALSE(harbour->sceneObjects->IsActiveSelf());
  EXPECT_GE(harbour->designSpots.size(), 6u);
  for (const Engine::Ref<DesignSpot>& spot : harbour->designSpots) {
    EXPECT_EQ(spot->itemsTemplates.size(), 3u) << spot->spotID;
    EXPECT_TRUE(spot->Clutter->IsActiveSelf()) << spot->spotID << " is run-down at first";
  }

  StorySurroundings::Current().ShowLocation(true);
  EXPECT_TRUE(harbour->sceneObjects->IsActiveSelf());
  EXPECT_TRUE(harbour->camera->IsActiveAndEnabled());
  StorySurroundings::Current().ShowLocation(false);
  EXPECT_FALSE(harbour->camera->IsActiveAndEnabled());

  AppInterface::DestroyInstance();
  Player::instance.reset();
  Engine::Loop::Reset();
}

TEST(LocationSetupStep, WithoutALocationManagerTheStepFails) {
  Testing::LogCapture log;
  App::RegisterAllTypes();
  Engine::Scenes::Create("Boot");
  AppInterface::CreateInstance();
  auto& queue = Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
  auto& step = Engine::CreateObject("LocationSetupStep")->AddComponent<LocationSetupStep>();
  // Neither content nor a player is set up in this test, so the step has to fail before it needs
  // either of them.
  EXPECT_THROW(step.StartupExecution(queue, {}), Engine::InvalidOperation);
  AppInterface::DestroyInstance();
  Engine::Loop::Reset();
}

} // namespace
