/*
 * Drives a camera rig through direct drag and zoom calls and through simulated input, and checks
 * where the camera ends up. The fixture builds a scene, the app singleton with its input manager
 * and the rig; gestures then move the camera, and frames of the engine loop let it spring back.
 * The scene and the singleton are global, so the fixture's destructor clears them for the next
 * test. The culling test needs no rig and resets the loop itself.
 */
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/register.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_control.h"
#include "shell/camera/camera_shake.h"
#include "shell/camera/input_manager.h"
#include "shell/startup/register.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

/// A camera rig over a 10 x 10 area of the ground plane, driven by the input manager.
class CameraTest : public testing::Test {
protected:
  CameraTest() {
    Engine::RegisterRenderTypes();
    RegisterShellTypes();
    Engine::Scenes::Create("Town");
    AppInterface& app = AppInterface::CreateInstance();
    app.InputManager = &Engine::CreateObject("InputManager")->AddComponent<InputManager>();
    const Engine::Ref<Engine::Object> area = Engine::CreateObject("Bounds");
    for (const Engine::Vec3 corner :
         {Engine::Vec3(-5, 0, -5), Engine::Vec3(5, 0, -5), Engine::Vec3(5, 0, 5), Engine::Vec3(-5, 0, 5)}) {
      Engine::CreateObject("corner", area.Get())->SetLocalPosition(corner);
    }
    const Engine::Ref<Engine::Object> rig = Engine::CreateObject("Rig");
    // Inactive until the camera, the area and the limits are assigned, so the control first
    // becomes active with its fields filled.
    rig->SetActive(false);
    camera = &Engine::CreateObject("Camera", rig.Get())->AddComponent<Engine::Camera>();
    control = &rig->AddComponent<CameraControl>();
    control->controlCam = camera;
    control->boundingArea = &area->AddComponent<BoundingArea>();
    control->boundingTest = Engine::CreateObject("Test");
    control->startZoom = 5;
    control->minZoom = 3;
    control->maxZoom = 7;
    control->maxOverZoomIn = 1;
    control->maxOverPan = 2;
    rig->SetActive(true);
  }

  ~CameraTest() override {
    AppInterface::DestroyInstance();
    Engine::Loop::Reset();
  }

  static void Frame() { Engine::Loop::Frame(1.0f / 60); }

  Testing::LogCapture log;
  Engine::Camera* camera;
  CameraControl* control;
};

TEST_F(CameraTest, TheGroundFollowsTheFingerAndSpringsBackInsideTheArea) {
  control->DraggingObject({100, 0});
  EXPECT_FLOAT_EQ(camera->GetObject().LocalPosition().x, -1);
  control->EndDrag();

  // The offset grows to 2000, which at the 1 unit per 100 seen above would be 20 units. The limit
  // is the edge at -5 less maxOverPan, so -7, with 0.01 for rounding.
  for (int step = 1; step <= 20; ++step)
    control->DraggingObject({step * 100.0f, 0});
  const float x = camera->GetObject().LocalPosition().x;
  EXPECT_LT(x, -5) << "it may go beyond the edge";
  EXPECT_GT(x, -7.01f) << "but not further than the overshoot allows";
  control->EndDrag();
  for (int frame = 0; frame < 120; ++frame)
    Frame();
  EXPECT_NEAR(camera->GetObject().Position().x, -5, 0.05f);
}

TEST_F(CameraTest, APinchSlowsBeyondItsRangeAndLocksThePan) {
  // The limit is minZoom less maxOverZoomIn, 3 - 1 = 2, and the size returns to 3 once the gesture
  // has ended.
  for (int step = 0; step < 40; ++step)
    control->ZoomObject(1);
  EXPECT_GE(camera->OrthographicSize(), 2);
  EXPECT_LT(camera->OrthographicSize(), 3);
  control->DraggingObject({300, 0});
  EXPECT_FLOAT_EQ(camera->GetObject().LocalPosition().x, 0) << "a gesture that zoomed does not pan";
  control->EndDrag();
  for (int frame = 0; frame < 120; ++frame)
    Frame();
  EXPECT_NEAR(camera->OrthographicSize(), 3, 0.01f);
}

TEST_F(CameraTest, TheMouseWheelIsAPinchAndADragFromTheMouseAPan) {
  Engine::Input::Pinch(50);
  Frame();
  EXPECT_LT(camera->OrthographicSize(), 5) << "spreading zooms in";
  // Idle frames part the pinch from the drag, since a gesture that zoomed does not pan.
  Frame();
  Frame();
  Engine::Input::PointerDown({100, 100});
  Frame();
  Engine::Input::PointerMove({200, 100});
  Frame();
  EXPECT_LT(camera->GetObject().LocalPosition().x, 0);
  Engine::Input::PointerUp({200, 100});
  Frame();
  Frame();
  EXPECT_FALSE(control->dragging);
}

TEST(CameraCulling, AnUnknownLayerActsOnTheLastBitAndIsNeverIncluded) {
  Engine::Scenes::Create("Test");
  auto& camera = Engine::CreateObject("Camera")->AddComponent<Engine::Camera>();
  camera.SetCullingMask(0);
  CameraCulling::LayerCullingShow(camera, "NoSuchLayer");
  // In an empty mask the unknown layer sets bit 31 alone, yet asking for it by name still gives
  // false.
  EXPECT_EQ(static_cast<uint32_t>(camera.CullingMask()), 0x80000000u);
  EXPECT_FALSE(CameraCulling::LayerCullingIncludes(camera, "NoSuchLayer"));
  CameraCulling::LayerCullingToggle(camera, 0b110, true);
  // The toggle added bits 1 and 2, and asking for bit 2 alone finds it.
  EXPECT_TRUE(CameraCulling::LayerCullingIncludes(camera, 0b100));
  Engine::Loop::Reset();
}

} // namespace
