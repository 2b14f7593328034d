#include "debug/examples/example_components.h"
#include "debug/examples/example_steps.h"
#include "debug/register.h"
#include "engine/async/main_thread.h"
#include "engine/scene/scene_fixture.h"
#include "framework/steps/execution_step_queue.h"
#include "sdk/runtime/config/orvel_configs.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

namespace {

class ExamplesTest : public Testing::SceneTest {
protected:
  ExamplesTest() {
    Engine::Types::Register<Quillbrook::Util::ExecutionStepQueue>();
    Engine::Types::Register<Quillbrook::Util::ExecutionStep>();
    RegisterDebugTypes();
    Engine::Scenes::Create("Examples");
  }
};

TEST_F(ExamplesTest, ThePlanetsSatellitesSitOnACubesCornersAndKeepTheirBearing) {
  Write("Prefabs/Satellite", R"({"name": "Satellite"})");
  Write("Scenes/Planet", R"({"objects": [{"name": "Planet", "components": [
    {"type": "Planet", "m_satellite": "Prefabs/Satellite"}, {"type": "RotateObject", "_rotation": [0, 0, 10]}]}]})");
  Remount();
  Engine::Object& object = *Engine::Scenes::Load("Planet").Roots().front();
  Frames(3);
  const Planet& planet = *object.GetComponent<Planet>();
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(planet.Satellites()[i]->Name(), "Satellite" + std::to_string(i));
  EXPECT_EQ(planet.Satellites()[5]->LocalPosition(), Engine::Vec3(-1, 1, -1));
  EXPECT_EQ(planet.Satellites()[0]->Parent(), &object);
  // The planet turns; the satellites do not.
  const Engine::Quat bearing = planet.Satellites()[3]->Rotation();
  Frames(5);
  EXPECT_LT(std::abs(glm::dot(object.Rotation(), bearing)), 0.9999f);
  EXPECT_GT(std::abs(glm::dot(planet.Satellites()[3]->Rotation(), bearing)), 0.9999f);
}

TEST_F(ExamplesTest, BothTimeStepsCompleteWithoutAConnection) {
  // A port on loopback that nothing listens on.
  Orvel::OrvelConfigs::SetServiceURL("https://127.0.0.1:9");
  auto& awaited = Engine::CreateObject("Await")->AddComponent<ServerTimeAwaitStep>();
  auto& routine = Engine::CreateObject("Routine")->AddComponent<ServerTimeRoutineStep>();
  auto& queue = Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
  awaited.StartupExecution(queue, {});
  routine.StartupExecution(queue, {});
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(awaited.StartupIsAsyncExecutionCompleted() && routine.StartupIsAsyncExecutionCompleted()) &&
         std::chrono::steady_clock::now() < limit) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Orvel::OrvelConfigs::SetServiceURL(std::nullopt);
  EXPECT_TRUE(awaited.StartupIsAsyncExecutionCompleted());
  EXPECT_TRUE(routine.StartupIsAsyncExecutionCompleted());
  const auto errors = log.TakeErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors, testing::Each(testing::HasSubstr("https://127.0.0.1:9/time")));
}

} // namespace
