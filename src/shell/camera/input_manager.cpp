/*
 * Polls touches and the pinch delta and turns them into gesture events. InputManager::OnFrame asks
 * its source for drag, zoom and end in that order, and raises the events only after all three
 * answers are in. MobileInput carries state between these calls: OnZoom sets lockMove, OnDrag
 * obeys it from the next frame, and OnDragEnd clears it.
 */
#include "shell/camera/input_manager.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"

#include <cmath>

namespace {

using Engine::Input::Phase;

int TouchCount() {
  return static_cast<int>(Engine::Input::Touches().size());
}

/// The first touch as the primary pointer: held, just pressed, and where.
struct Pointer {
  bool held = false;
  bool wentDown = false;
  Engine::Vec2 position{0};
};

Pointer PrimaryPointer() {
  Pointer pointer;
  const auto& touches = Engine::Input::Touches();
  if (touches.empty()) return pointer;
  const auto& touch = touches.front();
  pointer.position = touch.position;
  pointer.wentDown = touch.phase == Phase::Began;
  pointer.held = touch.phase != Phase::Ended && touch.phase != Phase::Cancelled;
  return pointer;
}

float Aspect() {
  // Converts to float before dividing, since integers would cut 1920 / 1080 down to 1.
  return float(Engine::Screen::Width()) / float(Engine::Screen::Height());
}

} // namespace

Engine::Vec2 MobileInput::OnDrag() {
  if (TouchCount() == 1 && Engine::Input::PinchDelta() == 0) {
    pressed = true;
    const Pointer pointer = PrimaryPointer();
    // The touch is still listed in the frame it ends or is cancelled, and the drag is cleared
    // there so that later calls do not return it again.
    if (!pointer.held && !pointer.wentDown) {
      if (glm::length(moveAmt) > 1e-6f) moveAmt = Engine::Vec2(0);
    } else {
      if (pointer.wentDown) initialPress = pointer.position;
      moveAmt = pointer.position - initialPress;
      moveAmt.x *= Aspect();
    }
  }
  if (lockMove) {
    moveAmt = Engine::Vec2(0);
    return moveAmt;
  }
  return moveAmt;
}

bool MobileInput::OnDragEnd() {
  // `pressed` makes the end fire once per gesture. OnZoom sets it too, so a turn of the wheel
  // without a touch also ends, once the pinch delta is back to 0.
  if (pressed && TouchCount() == 0 && Engine::Input::PinchDelta() == 0) {
    pressed = false;
    lockMove = false;
    return true;
  }
  return false;
}

float MobileInput::OnZoom() {
  // The wheel stands for two fingers whose distance changes by the wheel's amount, in pixels.
  const float pinch = Engine::Input::PinchDelta();
  if (pinch == 0) {
    zooming = false;
    zoomCache = startZoom = 0;
    return 0;
  }
  pressed = lockMove = true;
  const float previous = zooming ? startZoom : 0;
  // startZoom holds the running sum. Pinch deltas of 20 and then 30 give distances 0.2 and 0.5,
  // changes -0.2 and -0.3, and so return 0.2 and 0.3.
  const float distance = previous + pinch / 100;
  zoomValue = distance;
  if (!zooming) {
    startZoom = zoomCache = previous;
    zooming = true;
  }
  const float change = startZoom - distance;
  zoomCache = change;
  if (change != 0) startZoom = distance;
  return -change;
}

void MobileInput::Reset() {
  moveAmt = Engine::Vec2(0);
  zoomValue = zoomCache = startZoom = 0;
}

Engine::Vec2 DesktopInput::OnDrag() {
  const Pointer pointer = PrimaryPointer();
  if (!pointer.held && !pointer.wentDown) {
    if (glm::length(moveAmt) > 1e-6f) moveAmt = Engine::Vec2(0);
    return moveAmt;
  }
  if (pointer.wentDown) initialPress = pointer.position;
  moveAmt = pointer.position - initialPress;
  moveAmt.x *= Aspect();
  return moveAmt;
}

bool DesktopInput::OnDragEnd() {
  const auto& touches = Engine::Input::Touches();
  // Only a lifted touch counts as an end; a cancelled one does not.
  return !touches.empty() && touches.front().phase == Phase::Ended;
}

float DesktopInput::OnZoom() {
  zoom = Engine::Input::GetAxis("Mouse ScrollWheel");
  return zoom;
}

void DesktopInput::Reset() {
  zoom = initZoom;
  moveAmt = Engine::Vec2(initialMove.x, initialMove.y);
}

void InputManager::OnFrame() {
  if (!inputInterface) return;
  const Engine::Vec2 drag = inputInterface->OnDrag();
  const float zoom = inputInterface->OnZoom();
  const bool ended = inputInterface->OnDragEnd();
  // The squared length is compared, so a press that has not moved raises no drag. The end is
  // raised last, which lets listeners reset after the frame's final drag and zoom.
  if (glm::dot(drag, drag) >= 9.9999994e-11f && OnDrag.HasHandlers()) OnDrag(drag);
  if (zoom != 0 && OnZoom.HasHandlers()) OnZoom(zoom);
  if (ended && OnDragEnd.HasHandlers()) OnDragEnd();
}
