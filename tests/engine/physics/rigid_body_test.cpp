/*
 * Runs the 2D physics through whole frames of the loop and judges bodies by their position and
 * velocity afterwards. Objects with a collider alone act as fixed obstacles, and Ball adds the
 * body that moves. The fixture registers the component types and creates a scene before a test
 * makes objects, and resets the loop after it.
 */
#include "engine/physics/collider2d.h"
#include "engine/physics/register.h"
#include "engine/physics/rigid_body2d.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;

class RigidBodyTest : public testing::Test {
protected:
  RigidBodyTest() {
    RegisterPhysicsTypes();
    Scenes::Create("Yard");
  }

  ~RigidBodyTest() override { Loop::Reset(); }

  /// A ball of radius 0.5 in the world: a circle of 1, halved by its scale.
  static RigidBody2D& Ball(Vec3 at) {
    Ref<Object> ball = CreateObject("Ball");
    ball->SetLocalPosition(at);
    ball->SetLocalScale(Vec3(0.5f));
    ball->AddComponent<CircleCollider2D>().SetRadius(1);
    return ball->AddComponent<RigidBody2D>();
  }

  static void Box(Vec2 at, Vec2 size) {
    Ref<Object> box = CreateObject("Box");
    box->SetLocalPosition(Vec3(at, 0));
    box->AddComponent<BoxCollider2D>().SetSize(size);
  }

  /// One fixed step a frame.
  static void Steps(int count) {
    for (int step = 0; step < count; ++step)
      Loop::Frame(0.02f);
  }
};

TEST_F(RigidBodyTest, ABallFallsBouncesLowerEachTimeAndComesToRestOnTheFloor) {
  Box({0, -1}, {40, 2}); // Its top is at 0.
  RigidBody2D& ball = Ball({0, 5, 3});
  ball.SetVelocity({1, 0});
  Object& object = ball.GetObject();
  Steps(10);
  EXPECT_NEAR(ball.Velocity().y, -9.81f * 0.2f, 1e-3f) << "gravity, a fixed step at a time";
  EXPECT_NEAR(object.Position().x, 0.2f, 1e-4f);

  std::vector<float> peaks;
  float lowest = 5, previous = 5;
  bool rising = false;
  for (int step = 0; step < 400; ++step) {
    Steps(1);
    const float y = object.Position().y;
    lowest = std::min(lowest, y);
    // The first fall after a rise makes the previous sample a peak; rising starts false, so the
    // drop from 5 is not counted.
    if (rising && y < previous) peaks.push_back(previous);
    rising = y > previous;
    previous = y;
  }
  EXPECT_GE(lowest, 0.5f - 1e-4f) << "it never sinks into the floor";
  ASSERT_GE(peaks.size(), 3u);
  EXPECT_LT(peaks[0], 4.5f);
  EXPECT_GT(peaks[0], 2);
  EXPECT_LT(peaks[1], peaks[0]);
  EXPECT_LT(peaks[2], peaks[1]);

  Steps(300);
  EXPECT_NEAR(object.Position().y, 0.5f, 1e-3f) << "at rest on the floor";
  // One step of gravity adds 9.81 * 0.02, about 0.196, so the resting speed may be off by that
  // much.
  EXPECT_NEAR(ball.Velocity().y, 0, 0.2f);
  EXPECT_FLOAT_EQ(ball.Velocity().x, 1) << "nothing slows it along the floor";
  EXPECT_EQ(object.Position().z, 3);
}

TEST_F(RigidBodyTest, ABallGlancesOffACircleLeavesABoxByItsNearerSideAndPassesThroughOtherBodies) {
  Ref<Object> post = CreateObject("Post");
  post->AddComponent<CircleCollider2D>().SetRadius(1);
  RigidBody2D& glancing = Ball({0.5f, 3, 0});
  RigidBody2D& other = Ball({0.5f, 2, 0});
  // Scaled by half, this radius is 2 in the world, so the two balls overlap from the start and
  // would disturb each other if bodies collided.
  other.GetObject().GetComponent<CircleCollider2D>()->SetRadius(4);
  Steps(60);
  EXPECT_GT(glancing.Velocity().x, 0.5f) << "thrown off to the side away from the post's centre";
  EXPECT_GT(glancing.GetObject().Position().x, 1.5f);

  // Deep in a box, where nothing is near a side, the way out is through the nearest side.
  Box({10, 0}, {4, 4});
  // The box spans x 8 to 12 and y -2 to 2, so the right side is nearest, 0.5 away; touching it
  // from outside puts the centre at 12 + 0.5.
  RigidBody2D& inside = Ball({11.5f, -0.5f, 0});
  inside.SetVelocity({-3, 0});
  Steps(1);
  EXPECT_NEAR(inside.GetObject().Position().x, 12.5f, 1e-4f);
  EXPECT_GT(inside.Velocity().x, 0) << "sent back out";
}

} // namespace
