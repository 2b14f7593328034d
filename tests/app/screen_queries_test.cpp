#include "app/screen_queries.h"
#include "engine/core/screen.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/world_raycaster.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;

// A world object can be found and tapped by name where a finger would reach it: at its collider, through a camera
// that takes taps, unless something lies over it.
TEST(ScreenQueries, AWorldObjectIsOnScreenWhereATapReachesItsCollider) {
  Screen::SetSize(540, 960);
  Scenes::Create("Town");
  const Ref<Object> cameraObject = CreateObject("Main Camera");
  cameraObject->SetLocalPosition({0, 0, -10});
  auto& camera = cameraObject->AddComponent<Camera>();
  camera.SetOrthographicSize(5);
  cameraObject->AddComponent<WorldRaycaster>();
  const auto place = [](const char* name, Vec3 at) {
    const Ref<Object> object = CreateObject(name);
    object->SetLocalPosition(at);
    object->AddComponent<BoxCollider2D>();
    return object;
  };
  const Ref<Object> boat = place("Boat", {1, 2, 0});
  const Ref<Object> farAway = place("FarAway", {100, 0, 0});
  const Ref<Object> bare = CreateObject("Bare");
  const Ref<Object> covered = place("Covered", {-2, -2, 0});
  place("Lid", {-2, -2, -1}); // Made later, so it comes first among equal hits.
  Loop::Frame(0.016f);

  const auto& rectOf = App::ScreenQueries::Current().rectOf;
  const auto boatRect = rectOf(*boat);
  ASSERT_TRUE(boatRect);
  const Vec3 expected = camera.WorldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(boatRect->Center().x, expected.x, 0.01f);
  EXPECT_NEAR(boatRect->Center().y, expected.y, 0.01f);
  EXPECT_FALSE(rectOf(*farAway)) << "outside the camera's view";
  EXPECT_FALSE(rectOf(*bare)) << "nothing to tap";
  EXPECT_FALSE(rectOf(*covered)) << "a tap there reaches what lies over it";

  cameraObject->GetComponent<WorldRaycaster>()->SetEnabled(false);
  EXPECT_FALSE(rectOf(*boat)) << "no camera takes taps";
  Loop::Reset();
}

// A canvas that is switched off draws nothing: its labels cannot be read or tapped.
TEST(ScreenQueries, TheLabelsOfASwitchedOffCanvasAreNotOnScreen) {
  Screen::SetSize(540, 960);
  Scenes::Create("Menus");
  const Ref<Object> root = CreateObject("Canvas");
  auto& canvas = root->AddComponent<Canvas>();
  root->AddComponent<AnchoredRect>();
  const Ref<Object> text = CreateObject("Text", root.Get());
  text->AddComponent<AnchoredRect>().size = {200, 50};
  text->AddComponent<Label>().text = "Hello";
  Loop::Frame(0.016f);

  const auto& queries = App::ScreenQueries::Current();
  EXPECT_THAT(queries.visibleTexts(), testing::Contains("Hello"));
  ASSERT_TRUE(queries.rectOf(*text));
  canvas.SetEnabled(false);
  Loop::Frame(0.016f);
  EXPECT_THAT(queries.visibleTexts(), testing::Not(testing::Contains("Hello")));
  EXPECT_FALSE(queries.rectOf(*text));
  EXPECT_EQ(queries.objectWithText("Hello"), nullptr);
  Loop::Reset();
}

} // namespace
