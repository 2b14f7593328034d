/*
 * Checks that a tap on a 2D collider reaches a click handler in a scene without any canvas. The
 * camera's raycaster finds the piece, and the event system passes it the click with the world
 * position of the hit.
 */
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/world_raycaster.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;

// Keeps the count and the last position; where stays empty until a click brings one.
struct Tappable : Component, ClickHandler {
  static void Describe(Type<Tappable>&) {}
  void OnClick(const PointerEvent& event) override {
    ++clicks;
    where = event.worldPosition;
  }
  int clicks = 0;
  std::optional<Vec3> where;
};

TEST(WorldRaycaster, TapsReachObjectsInTheWorldThroughTheirColliders) {
  Screen::SetSize(540, 960);
  Scenes::Create("Board");
  CreateObject("EventSystem")->AddComponent<EventSystem>();
  const Ref<Object> cameraObject = CreateObject("Main Camera");
  cameraObject->SetLocalPosition({0, 0, -10});
  auto& camera = cameraObject->AddComponent<Camera>();
  camera.SetOrthographicSize(5);
  cameraObject->AddComponent<WorldRaycaster>();
  const Ref<Object> piece = CreateObject("Piece");
  piece->SetLocalPosition({1, 2, 0});
  piece->AddComponent<BoxCollider2D>();
  auto& tappable = piece->AddComponent<Tappable>();
  // Gives the new objects one frame before the first tap.
  Loop::Frame(0.016f);

  // Asking the camera for the point keeps the tap on the piece whatever the projection's scale.
  const Vec3 screen = camera.WorldToScreenPoint({1, 2, 0});
  Input::PointerDown({screen.x, screen.y});
  Loop::Frame(0.016f);
  Input::PointerUp({screen.x, screen.y});
  Loop::Frame(0.016f);
  EXPECT_EQ(tappable.clicks, 1);
  // Stops the test here rather than reading an empty optional below.
  ASSERT_TRUE(tappable.where);
  EXPECT_NEAR(tappable.where->x, 1, 0.01f);
  EXPECT_NEAR(tappable.where->y, 2, 0.01f);

  Input::PointerDown({10, 10});
  Loop::Frame(0.016f);
  Input::PointerUp({10, 10});
  Loop::Frame(0.016f);
  EXPECT_EQ(tappable.clicks, 1) << "a tap beside it misses";
  // There is no fixture to tidy up, so the test resets the loop itself.
  Loop::Reset();
}

} // namespace
