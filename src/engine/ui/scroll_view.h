#pragma once

#include "engine/ui/anchored_rect.h"
#include "engine/ui/events.h"

namespace Engine {

/// A window onto content larger than itself: a drag moves `content` (a child of the view) along the allowed axes, it
/// glides on after a flick and springs back inside the bounds. Put a `ClipRect` on the same object to hide what lies
/// outside.
class ScrollView : public Component, public DragHandler {
public:
  static void Describe(Type<ScrollView>& type) {
    type.Field("content", &ScrollView::content)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("inertia", &ScrollView::inertia)
        .Field("deceleration", &ScrollView::deceleration)
        .Field("elasticity", &ScrollView::elasticity);
  }

  Vec2 Velocity() const { return velocity; }

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

  Ref<AnchoredRect> content;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  /// The part of the speed left after one second.
  float deceleration = 0.135f;
  /// Seconds that springing back takes, about.
  float elasticity = 0.1f;

private:
  void OnLateFrame() override;
  /// How far the content lies outside where it may be, in the view's units.
  Vec2 Overshoot(Vec2 offset) const;
  Rect ContentRect() const;
  Vec2 Allowed(Vec2 move) const { return {horizontal ? move.x : 0, vertical ? move.y : 0}; }

  bool dragging = false;
  Vec2 velocity{0};
  Vec2 grabbedAt{0};
  Vec2 contentStart{0};
};

} // namespace Engine
