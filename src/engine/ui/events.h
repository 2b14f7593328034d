#pragma once

#include "engine/core/math.h"
#include "engine/render/drawing.h"
#include "engine/scene/type.h"

#include <map>
#include <optional>
#include <vector>

namespace Engine {

/// One object under a screen point, with what orders it among the others.
struct RaycastHit {
  Ref<Object> object;
  /// Overlay canvases lie above everything drawn by cameras.
  bool overlay = false;
  /// For an overlay, the canvas's sorting order; otherwise the drawable's sorting layer, order and depth.
  DrawOrder order;
  /// Within one raycaster: later drawn, higher.
  int index = 0;
  /// Where a world raycaster hit, in the world.
  std::optional<Vec3> worldPosition;

  /// True when this lies above `other`.
  bool IsAbove(const RaycastHit& other) const;
};

/// Something that finds the objects under a screen point: each canvas for its UI, and the world's colliders through
/// a raycaster that the physics adds. Raycasters add themselves to `Raycasters` while they are live.
class Raycaster {
public:
  virtual ~Raycaster() = default;
  /// Adds every hit under `screen`, in any order.
  virtual void Raycast(Vec2 screen, std::vector<RaycastHit>& hits) const = 0;
};

namespace Raycasters {

void Add(Raycaster& raycaster);
void Remove(Raycaster& raycaster);
/// Every hit of every raycaster under the point, topmost first.
std::vector<RaycastHit> RaycastAll(Vec2 screen);

} // namespace Raycasters

/// What the event system tells a handler about a pointer. Positions are screen pixels from the bottom left.
struct PointerEvent {
  int pointer = 0;
  Vec2 position{0};
  /// Since the pointer's last event.
  Vec2 delta{0};
  Vec2 pressPosition{0};
  /// The topmost object under the pointer now, and where it was hit in the world, for world objects.
  Ref<Object> hit;
  std::optional<Vec3> worldPosition;
};

// Interfaces that components implement to hear the pointer. The event system calls the first active and enabled
// component that implements one, on the object hit or the nearest of its parents; a press reaches every component of
// that object that listens for presses.

class PointerDownHandler {
public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

/// Told when the pointer that went down on it goes up, wherever it is, or when a drag elsewhere takes it over.
class PointerUpHandler {
public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

/// Told once when a pointer goes down and up on it without a drag taking it over.
class ClickHandler {
public:
  virtual ~ClickHandler() = default;
  virtual void OnClick(const PointerEvent& event) = 0;
};

/// Told when a pointer that went down on it moves further than the drag threshold, then at each move, then at its
/// end.
class DragHandler {
public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}
};

/// Told when it loses the keyboard focus that `EventSystem::SetFocus` gave it.
class FocusHandler {
public:
  virtual ~FocusHandler() = default;
  virtual void OnFocusLost() = 0;
};

/// Turns touches into pointer events on the topmost object that raycasting finds, UI or world. Only the event system
/// enabled last is at work; switching it off (as a level does to the town's) stops the events it sends.
class EventSystem : public Component {
public:
  static void Describe(Type<EventSystem>& type) { type.Field("dragThreshold", &EventSystem::dragThreshold); }

  /// The event system at work, or null.
  static EventSystem* Current();

  /// The object that has the keyboard focus: a text input while it is edited. A press on anything else takes it away.
  Object* Focused() const { return focused.Get(); }
  void SetFocus(Object* object);

  /// How far, in pixels, a press moves before it becomes a drag.
  float dragThreshold = 10;

private:
  struct PointerState {
    Vec2 pressPosition{0};
    Vec2 lastPosition{0};
    Ref<Object> hit;
    Ref<Object> downTarget;
    Ref<Object> clickTarget;
    Ref<Object> dragTarget;
    bool dragging = false;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  void Press(int pointer, Vec2 position);
  void Move(int pointer, Vec2 position);
  void Release(int pointer, Vec2 position, bool cancelled);

  std::map<int, PointerState> pointers;
  Ref<Object> focused;
};

/// The first active and enabled component implementing `Handler` on `object` or the nearest of its parents.
template <class Handler>
Handler* FindHandler(Object* object, Object** owner = nullptr) {
  for (; object; object = object->Parent()) {
    for (const auto& component : object->Components()) {
      auto* handler = dynamic_cast<Handler*>(component.get());
      if (handler && component->IsActiveAndEnabled()) {
        if (owner) *owner = object;
        return handler;
      }
    }
  }
  return nullptr;
}

} // namespace Engine
