/*
 * Runs the example components and the two server time steps in small scenes, frame by frame.
 * Prefabs and scenes are written as JSON where spawning is tested, and objects are made directly
 * where it is not. Timing carries most of the checks: ball lives are compared with the number of
 * frames run, and key presses take effect in the frame that follows them. The count of balls spans
 * the whole process, so the expected lives start from the count found at the beginning.
 */
#include "debug/examples/example_components.h"
#include "debug/examples/example_steps.h"
#include "debug/register.h"
#include "engine/async/main_thread.h"
#include "engine/input/input.h"
#include "engine/physics/register.h"
#include "engine/physics/rigid_body2d.h"
#include "engine/render/squash_and_stretch.h"
#include "engine/scene/scene_fixture.h"
#include "framework/steps/execution_step_queue.h"
#include "sdk/runtime/config/orvel_configs.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ExamplesTest : public Testing::SceneTest {
protected:
  ExamplesTest() {
    Engine::Types::Register<Quillbrook::Util::ExecutionStepQueue>();
    Engine::Types::Register<Quillbrook::Util::ExecutionStep>();
    Engine::RegisterPhysicsTypes();
    Engine::Types::Register<Engine::SquashAndStretch>();
    RegisterDebugTypes();
    Engine::Scenes::Create("Examples");
  }

  /// A spawner of balls that carry everything a ball needs, and a frame for it to start in; its balls in the order
  /// they started.
  std::vector<BouncingObject*> SpawnBalls(float frame) {
    // The prefab brings its own collider, body, effect and ball component, so the spawner has
    // nothing to add.
    Write("Prefabs/Ball", R"({"name": "Ball", "components": [{"type": "CircleCollider2D"}, {"type": "RigidBody2D"},
      {"type": "SquashAndStretch"}, {"type": "BouncingObject"}]})");
    Write("Scenes/Balls", R"({"objects": [{"name": "Spawner", "components": [
      {"type": "BouncingObjectSpawner", "BouncingBall": "Prefabs/Ball"}]}]})");
    Remount();
    const Engine::Scene& scene = Engine::Scenes::Load("Balls");
    Frames(1, frame);
    std::vector<BouncingObject*> balls;
    // The balls are roots of the scene beside their spawner. The spawner has no BouncingObject and
    // is passed over.
    for (const auto& root : scene.Roots()) {
      if (auto* ball = root->GetComponent<BouncingObject>()) balls.push_back(ball);
    }
    return balls;
  }

  // One frame sees the key go down and another sees it released. Without the second, the next call
  // would not count as a new press.
  static void PressSpace() {
    Engine::Input::KeyDown(Engine::Input::Key::Space);
    Frames(1);
    Engine::Input::KeyUp(Engine::Input::Key::Space);
    Frames(1);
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
  // The dot product of two unit quaternions is 1 or -1 for the same rotation, hence the absolute
  // value. Below 0.9999 the planet has turned; above it the satellite has kept its bearing.
  EXPECT_LT(std::abs(glm::dot(object.Rotation(), bearing)), 0.9999f);
  EXPECT_GT(std::abs(glm::dot(planet.Satellites()[3]->Rotation(), bearing)), 0.9999f);
}

TEST_F(ExamplesTest, BallsAlternateSidesAndEachLivesLongerThanTheOneBefore) {
  // Every ball started in the run counts, so these lives are 0.3 s and 7.2 s in a run of their own.
  const int before = BouncingObject::Count();
  constexpr float frame = 1.0f / 60;
  const std::vector<BouncingObject*> started = SpawnBalls(frame);
  ASSERT_EQ(started.size(), 24u);
  EXPECT_EQ(BouncingObject::Count(), before + 24);
  for (size_t index = 0; index < started.size(); ++index) {
    const BouncingObject& ball = *started[index];
    if (index > 0) EXPECT_EQ(ball.Direction(), -started[index - 1]->Direction()) << "ball " << index;
    // Ball 0 in a run of its own gets 1 * 0.3 s, less the one frame already played at 1/60 s,
    // which leaves about 0.283 s.
    EXPECT_NEAR(ball.Life(), (before + index + 1) * 0.3f - frame, 1e-4f) << "ball " << index;
    const Engine::Vec3 at = ball.GetObject().Position();
    EXPECT_LE(std::abs(at.x), 14.2f);
    EXPECT_TRUE(at.y >= 2.8f && at.y <= 5.2f && at.z >= -6 && at.z <= 1) << "ball " << index << " at " << at.y;
    EXPECT_TRUE(ball.Scale() >= 0.3f && ball.Scale() <= 1);
  }

  // The first ball lives its short life shrunk, and is thrown in again from its side, to live as long as the count
  // of balls says.
  BouncingObject& first = *started.front();
  const BouncingObject& last = *started.back();
  // With less than a second left, the scale is multiplied by the remaining life, so at 0.283 s the
  // ball has 28% of its size.
  EXPECT_FLOAT_EQ(first.GetObject().LocalScale().x, first.Scale() * first.Life());
  EXPECT_EQ(last.GetObject().LocalScale(), Engine::Vec3(last.Scale())) << "it has more than a second to live";
  // Copied because first is a live reference, and its life changes as the frames run.
  const float firstLife = first.Life();
  // The division is cut down to whole frames, and the added one carries the ball past the end of
  // its life.
  Frames(int(firstLife / frame) + 1, frame);
  // The new life uses the total count, not the ball's own place: 24 * 0.3 = 7.2 s when no balls
  // came before. Up to one frame of it may already be spent.
  EXPECT_NEAR(first.Life(), (before + 24) * 0.3f, frame + 1e-4f);
  EXPECT_EQ(first.GetObject().LocalScale(), Engine::Vec3(first.Scale()));
  EXPECT_NEAR(first.GetObject().Position().x, first.Direction() * 14.0f, 0.2f);
  const Engine::Vec2 velocity = first.GetObject().GetComponent<Engine::RigidBody2D>()->Velocity();
  // Multiplying by the opposite of the side makes inward speed positive for both sides. A ball
  // with direction 1 has to move at between -8 and -6 along x.
  EXPECT_TRUE(-first.Direction() * velocity.x >= 6 && -first.Direction() * velocity.x <= 8) << velocity.x;

  // A ball shrinks during its last second only.
  const BouncingObject& later = *started[5];
  // Stops with about half a second left, well inside the last second, so the shrinking can be seen
  // before the ball is thrown in again.
  Frames(int((later.Life() - 0.5f) / frame), frame);
  ASSERT_LT(later.Life(), 1);
  EXPECT_FLOAT_EQ(later.GetObject().LocalScale().y, later.Scale() * later.Life());
}

TEST_F(ExamplesTest, TheSpaceKeySwitchesTheBallsSquashAndStretchTogetherAndTheDragObjectsStretch) {
  // The last ball has the longest life, so it is not thrown in again during the few frames of this
  // test.
  auto& ball = *SpawnBalls(1.0f / 60).back()->GetObject().GetComponent<Engine::SquashAndStretch>();
  Engine::Ref<Engine::Object> dragged = Engine::CreateObject("Dragged");
  auto& draggedEffect = dragged->AddComponent<Engine::SquashAndStretch>();
  dragged->AddComponent<MouseDragObject>();
  // Starts the ball with its two settings unequal, which tells setting both to one value apart
  // from toggling each.
  ball.SetStretchEnabled(false);
  Frames(1);

  // The defaulted comparison lets one expectation check all four settings together.
  struct Switches {
    bool ballSquash, ballStretch, draggedSquash, draggedStretch;
    bool operator==(const Switches&) const = default;
  };
  const auto now = [&] {
    return Switches{ball.SquashEnabled(), ball.StretchEnabled(), draggedEffect.SquashEnabled(),
                    draggedEffect.StretchEnabled()};
  };
  EXPECT_EQ(now(), (Switches{true, false, true, true})) << "no key, no change";
  PressSpace();
  EXPECT_EQ(now(), (Switches{false, false, true, false})) << "the stretch follows the squash's new value";
  PressSpace();
  // The ball's stretch was off at the start and is on now, because it copies the squash. The
  // dragged object simply returns to where it began.
  EXPECT_EQ(now(), (Switches{true, true, true, true}));

  // Without the effect to switch, the press is an error in the log, and the game goes on.
  Engine::CreateObject("Bare")->AddComponent<MouseDragObject>();
  PressSpace();
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("MouseDragObject on \"Bare\" found no SquashAndStretch")));
  // The ball and the first dragged object still switched on this press, so the failing object did
  // not hold the others up.
  EXPECT_EQ(now(), (Switches{false, false, true, false}));
}

TEST_F(ExamplesTest, BothTimeStepsCompleteWithoutAConnection) {
  // A port on loopback that nothing listens on.
  Orvel::OrvelConfigs::SetServiceURL("https://127.0.0.1:9");
  auto& awaited = Engine::CreateObject("Await")->AddComponent<ServerTimeAwaitStep>();
  auto& routine = Engine::CreateObject("Routine")->AddComponent<ServerTimeRoutineStep>();
  auto& queue = Engine::CreateObject("Queue")->AddComponent<Quillbrook::Util::ExecutionStepQueue>();
  // The steps are started directly. The queue serves as the argument they need and does not run
  // them.
  awaited.StartupExecution(queue, {});
  routine.StartupExecution(queue, {});
  // A limit keeps a step that never completes from hanging the run; the expectations below then
  // fail instead. Each turn plays a frame, since completion may need one, and sleeps briefly.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(awaited.StartupIsAsyncExecutionCompleted() && routine.StartupIsAsyncExecutionCompleted()) &&
         std::chrono::steady_clock::now() < limit) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Cleared before the checks, so that a failing assertion cannot leave the address set for later
  // tests.
  Orvel::OrvelConfigs::SetServiceURL(std::nullopt);
  EXPECT_TRUE(awaited.StartupIsAsyncExecutionCompleted());
  EXPECT_TRUE(routine.StartupIsAsyncExecutionCompleted());
  const auto errors = log.TakeErrors();
  // The size is asserted first because a check on each element would pass on an empty list.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors, testing::Each(testing::HasSubstr("https://127.0.0.1:9/time")));
}

} // namespace
