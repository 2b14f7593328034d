/*
 * Runs the startup step against the built content and checks what it leaves behind. The test
 * mounts the resources, opens a scene, creates the service locator and gives the step its prefab,
 * in that order, before executing it. The results are then read through the locator and the scene,
 * not from the step.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "framework/steps/execution_step_queue.h"
#include "meta/tutorial/tutorial.h"
#include "meta/tutorial/tutorial_manager.h"
#include "shell/app_interface.h"
#include "shell/startup/tutorial_manager_step.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

/// The step makes the shipped manager under the service locator, with the overlay that levels switch off and every
/// shipped tutorial registered by name.
TEST(TutorialManagerStep, MakesTheShippedTutorialsUnderTheServiceLocator) {
  Testing::LogCapture log;
  App::RegisterAllTypes();
  Engine::Resources::Mount({App::BuiltContentFolder()});
  Engine::Scenes::Create("Boot");
  AppInterface& app = AppInterface::CreateInstance();
  // The locator starts without a manager, so one found after the execution was put there by the
  // step.
  EXPECT_FALSE(app.TutorialManager);
  auto& queue = Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
  auto& step = Engine::CreateObject("Step")->AddComponent<TutorialManagerStep>();
  step.TutorialManagerTemplate = &Engine::Templates::Load("Prefabs/Tutorial/QB_TutorialManager");
  EXPECT_TRUE(step.StartupRequireMainThreadExecution());
  step.StartupExecution(queue, {});

  ASSERT_TRUE(app.TutorialManager);
  EXPECT_EQ(app.TutorialManager->GetObject().Name(), "QB_TutorialManager");
  EXPECT_EQ(app.TutorialManager->GetObject().Parent(), &app.GetObject());
  EXPECT_NE(Engine::FindObject("Tutorial UI"), nullptr);
  // One frame of 20 ms passes before the names are read, so registration that happens during a
  // first frame counts too.
  Engine::Loop::Frame(0.02f);
  std::vector<std::string> names;
  for (const auto& [name, tutorial] : app.TutorialManager->tutorialsByName)
    names.push_back(name);
  // The order is free, but a missing or additional tutorial fails the test.
  EXPECT_THAT(names, testing::UnorderedElementsAre("Tutorial_FirstLevel", "Tutorial_PlayButton", "Tutorial_FirstTask",
                                                   "Tutorial_LookAround", "Tutorial_DesignSpot"));
  AppInterface::DestroyInstance();
  Engine::Loop::Reset();
}

} // namespace
