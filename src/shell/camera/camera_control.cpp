/*
 * Moves and zooms an orthographic camera from InputManager's gesture events, which OnEnable
 * attaches and OnDisable detaches. The drag and zoom handlers change the camera at once, damped
 * beyond the limits, and OnFrame eases an overshoot back while no drag is running. Handlers share
 * cacheMove, cacheZoom and canMove, which EndDrag renews, so a gesture has to finish with EndDrag
 * before the next one starts.
 */
#include "shell/camera/camera_control.h"

#include "engine/scene/time.h"
#include "shell/app_interface.h"
#include "shell/camera/input_manager.h"

#include <algorithm>

void CameraControl::OnCreate() {
  Instance = this;
  // Without a controlCam, _transform stays null and the drag and zoom handlers return early.
  // Otherwise startPos has to be recorded before the camera moves, as SetCamera returns to it.
  if (!controlCam) return;
  _transform = &controlCam->GetObject();
  cacheZoom = controlCam->OrthographicSize();
  startPos = _transform->LocalPosition();
}

void CameraControl::OnEnable() {
  if (AppInterface::DoesInstanceExist()) {
    if (InputManager* input = AppInterface::Instance().InputManager.Get()) {
      input->OnDrag.Add(this, &CameraControl::DraggingObject);
      input->OnZoom.Add(this, &CameraControl::ZoomObject);
      input->OnDragEnd.Add(this, &CameraControl::EndDrag);
    }
  }
  SetCamera({}, startZoom);
}

void CameraControl::OnDisable() {
  if (!AppInterface::DoesInstanceExist()) return;
  if (InputManager* input = AppInterface::Instance().InputManager.Get()) {
    input->OnDrag.RemoveAll(this);
    input->OnZoom.RemoveAll(this);
    input->OnDragEnd.RemoveAll(this);
  }
}

void CameraControl::SetCamera(Engine::Vec3, float zoom) {
  if (!controlCam || !_transform) return;
  _transform->SetLocalPosition(startPos);
  controlCam->SetOrthographicSize(zoom);
  if (boundingTest) boundingTest->SetLocalPosition(_transform->LocalPosition());
}

void CameraControl::DraggingObject(Engine::Vec2 moveTo) {
  if (!canControlCam || !_transform) return;
  const Engine::Vec2 m = moveTo * (-panningSpeed / 100);
  dragging = true;
  if (canMove) {
    const Engine::Vec3 local = _transform->LocalPosition();
    Engine::Vec3 candidate{local.x - (cacheMove.x - m.x), local.y, local.z - (cacheMove.y - m.y)};
    // The probe goes to the candidate first, so that its world position can be tested before the
    // camera moves. This needs probe and camera to share a parent space.
    if (boundingTest) boundingTest->SetLocalPosition(candidate);
    if (boundingTest && boundingArea && !boundingArea->IsWithinBounds(boundingTest->Position())) {
      const Engine::Vec3 tested = boundingTest->Position();
      const Engine::Vec2 edge = boundingArea->ClosestPolyEdgePoint(tested.x, tested.z);
      const float distance = glm::distance(Engine::Vec2(tested.x, tested.z), edge);
      // The step shrinks with the distance outside: 0.25 past the edge with maxOverPan 1 keeps
      // 0.75 of it, and from maxOverPan on nothing is left.
      const float factor = std::clamp(1 - distance / maxOverPan, 0.0f, 1.0f);
      cacheMove.x = (m.x - cacheMove.x) * factor;
      cacheMove.y = (m.y - cacheMove.y) * factor;
      cacheMove.z = -cacheMove.z * factor;
      candidate = local + Engine::Vec3(cacheMove.x, 0, cacheMove.y);
    }
    _transform->SetLocalPosition(candidate);
  }
  cacheMove = {m.x, m.y, 0};
}

void CameraControl::ZoomObject(float amount) {
  if (!canControlCam || !controlCam) return;
  const float size = controlCam->OrthographicSize();
  const float step = size / startZoom * amount;
  const float clamped = std::clamp(size - step, minZoom - maxOverZoomIn, maxZoom + maxOverZoomOut);
  float factor = 1;
  // With the default limits, a step of 0.25 from size 3 gives clamped 2.75 and factor (0.5 - 0.25)
  // / 0.5 = 0.5, so the size drops only to 2.875. At clamped 2.5 the factor is 0 and the size
  // holds.
  if (amount > 0 && clamped < minZoom) {
    factor = (maxOverZoomIn - (minZoom - clamped)) / maxOverZoomIn;
  } else if (amount < 0 && size - step > maxZoom) {
    factor = (maxOverZoomOut - (clamped - maxZoom)) / maxOverZoomOut;
  }
  const float changed = size - step * factor;
  controlCam->SetOrthographicSize(changed);
  // A size other than the one stored at the last EndDrag blocks panning until the gesture ends, so
  // a pinch does not also drag the camera.
  if (changed != cacheZoom) canMove = false;
}

void CameraControl::EndDrag() {
  // The next drag counts from 0 again; a leftover cacheMove would make its first step jump.
  cacheMove = Engine::Vec3(0);
  canMove = true;
  if (controlCam) cacheZoom = controlCam->OrthographicSize();
  dragging = false;
}

void CameraControl::OnFrame() {
  if (dragging || !canControlCam || !controlCam || !_transform) return;
  const float t = std::clamp(Engine::Time::DeltaTime() * snapSpeed, 0.0f, 1.0f);
  const float size = controlCam->OrthographicSize();
  // 0 marks a size within range. At 0.02 s a frame and snapSpeed 5, t is 0.1, so size 7.4 goes to
  // 7.36.
  const float target = size > maxZoom ? maxZoom : size < minZoom ? minZoom : 0;
  if (target != 0) controlCam->SetOrthographicSize(size + (target - size) * t);
  if (boundingArea && !boundingArea->IsWithinBounds(_transform->Position())) {
    const Engine::Vec3 position = _transform->Position();
    const Engine::Vec2 edge = boundingArea->ClosestPolyEdgePoint(position.x, position.z);
    _transform->SetPosition(
        {position.x + (edge.x - position.x) * t, position.y, position.z + (edge.y - position.z) * t});
  }
}

Engine::Routine CameraControl::PanCameraTo(Engine::Vec3 position, float panTime) {
  if (panTime <= 0) {
    _transform->SetLocalPosition(position);
    co_await Engine::NextFrame();
    co_return;
  }
  Engine::Object* parent = _transform->Parent();
  const Engine::Vec3 target = parent ? parent->InverseTransformPoint(position) : position;
  float elapsed = 0;
  while (elapsed < panTime) {
    // The fraction is taken of the way still left, not of the whole: at t 0.5 half the remaining
    // gap closes. Height is kept.
    const float t = std::clamp(elapsed / panTime, 0.0f, 1.0f);
    const Engine::Vec3 current = _transform->LocalPosition();
    _transform->SetLocalPosition(
        {current.x + (target.x - current.x) * t, current.y, current.z + (target.z - current.z) * t});
    co_await Engine::NextFrame();
    elapsed += Engine::Time::DeltaTime();
  }
}
