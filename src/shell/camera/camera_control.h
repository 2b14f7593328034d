#pragma once

#include "engine/render/camera.h"
#include "engine/scene/routine.h"
#include "engine/scene/type.h"
#include "shell/camera/bounding_area.h"

/// The town camera: one finger pans it over the ground plane, two zoom it. Both may overshoot the bounding area and
/// the zoom range by a bounded amount, damped, and spring back when the gesture ends.
class CameraControl : public Engine::Component {
public:
  static void Describe(Engine::Type<CameraControl>& type) {
    type.Field("startZoom", &CameraControl::startZoom)
        .Field("minZoom", &CameraControl::minZoom)
        .Field("maxZoom", &CameraControl::maxZoom)
        .Field("panningSpeed", &CameraControl::panningSpeed)
        .Field("maxOverZoomIn", &CameraControl::maxOverZoomIn)
        .Field("maxOverZoomOut", &CameraControl::maxOverZoomOut)
        .Field("maxOverPan", &CameraControl::maxOverPan)
        .Field("snapSpeed", &CameraControl::snapSpeed)
        .Field("controlCam", &CameraControl::controlCam)
        .Field("boundingTest", &CameraControl::boundingTest)
        .Field("boundingArea", &CameraControl::boundingArea)
        .Operation("ToggleControl", &CameraControl::ToggleControl);
  }

  static inline Engine::Ref<CameraControl> Instance;

  void SetCamera(Engine::Vec3 position, float zoom);
  void ToggleControl(bool on) { canControlCam = on; }
  void DraggingObject(Engine::Vec2 moveTo);
  void ZoomObject(float amount);
  void EndDrag();
  /// Pans to a world position over `panTime` seconds; at once for 0 or less.
  Engine::Routine PanCameraTo(Engine::Vec3 position, float panTime);

  float startZoom = 5;
  float minZoom = 3;
  float maxZoom = 7;
  float panningSpeed = 1;
  float maxOverZoomIn = 0.5f;
  float maxOverZoomOut = 0.5f;
  float maxOverPan = 1;
  float snapSpeed = 5;
  Engine::Ref<Engine::Camera> controlCam;
  Engine::Ref<Engine::Object> boundingTest;
  Engine::Ref<BoundingArea> boundingArea;

  /// The camera's object, which pans.
  Engine::Ref<Engine::Object> _transform;
  Engine::Vec3 cacheMove{0};
  float cacheZoom = 0;
  bool canControlCam = true;
  bool canMove = true;
  bool dragging = false;
  Engine::Vec3 startPos{0};

protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
};
