#pragma once

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <memory>

/// A source of the town's gestures.
class InputsInterface {
public:
  virtual ~InputsInterface() = default;
  /// The drag since the press, in screen pixels with x scaled by the aspect ratio.
  virtual Engine::Vec2 OnDrag() = 0;
  /// True in the frame in which the gesture ended.
  virtual bool OnDragEnd() = 0;
  /// The pinch's change this frame; positive when the fingers spread.
  virtual float OnZoom() = 0;
  virtual void Reset() = 0;
};

/// Touches: one finger drags, two pinch. A pinch locks the drag until every finger is lifted. On the desktop the
/// mouse is the finger and the wheel the pinch.
class MobileInput : public InputsInterface {
public:
  Engine::Vec2 OnDrag() override;
  bool OnDragEnd() override;
  float OnZoom() override;
  void Reset() override;

  Engine::Vec2 moveAmt{0};
  Engine::Vec2 initialPress{0};
  float zoomValue = 0;
  float zoomCache = 0;
  float startZoom = 4;
  bool zooming = false;
  bool pressed = false;
  bool lockMove = false;
};

/// The same gestures from a mouse alone; the game makes none.
class DesktopInput : public InputsInterface {
public:
  Engine::Vec2 OnDrag() override;
  bool OnDragEnd() override;
  float OnZoom() override;
  void Reset() override;

  Engine::Vec2 moveAmt{0};
  Engine::Vec2 initialPress{0};
  Engine::Vec3 initialMove{0};
  float zoom = 0;
  float initZoom = 0;
};

/// Turns touches into drag, zoom and drag-end events once a frame.
class InputManager : public Engine::Component {
public:
  static void Describe(Engine::Type<InputManager>&) {}

  Engine::Event<Engine::Vec2> OnDrag;
  Engine::Event<float> OnZoom;
  Engine::Event<> OnDragEnd;
  /// Declared; nothing raises it.
  Engine::Event<> OnZoomEnd;

  std::unique_ptr<InputsInterface> inputInterface;

protected:
  void OnCreate() override { inputInterface = std::make_unique<MobileInput>(); }
  void OnFrame() override;
};
