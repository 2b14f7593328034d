/*
 * Turns anchors, pivot, position and size into a rectangle around the object's pivot, and moves
 * the object to match. Apply does the work and remembers the parent rectangle and the place it
 * set; Place and the width and height setters change the fields and then run it again. The screen
 * queries go through the outermost canvas above the object.
 */
#include "engine/ui/anchored_rect.h"

#include "engine/ui/canvas.h"

namespace Engine {

void AnchoredRect::Apply(const Rect& parent) {
  // A move of the object since the last layout (a tween, a script) becomes the new position.
  const Vec2 current(GetObject().LocalPosition());
  // Under the same parent, an object set to x 100 and found at 130 adds 30 to `position`. After a
  // change of parent the two places are in different spaces, so the difference is ignored.
  if (applied && appliedUnder == GetObject().Parent() && current != *applied) position += current - *applied;
  parentRect = parent;
  const Vec2 low = parent.min + parent.size * anchorMin;
  const Vec2 high = parent.min + parent.size * anchorMax;
  // A negative `size` insets a stretched rectangle, but never below zero.
  const Vec2 span = glm::max(high - low + size, Vec2(0));
  const Vec2 pivotPoint = low + (high - low) * pivot + position;
  rect = {-pivot * span, span};
  const Vec3 local = GetObject().LocalPosition();
  if (local.x != pivotPoint.x || local.y != pivotPoint.y) GetObject().SetLocalPosition({pivotPoint, local.z});
  applied = pivotPoint;
  appliedUnder = GetObject().Parent();
}

void AnchoredRect::Place(const Rect& place, const Rect& parent) {
  anchorMin = anchorMax = Vec2(0);
  size = place.size;
  position = place.min - parent.min + pivot * place.size;
  // Forgets the last place, or Apply would add an earlier move of the object to the position just
  // computed.
  applied.reset();
  Apply(parent);
}

Vec2 AnchoredRect::SizeIn(const Rect& parent) const {
  return glm::max(parent.size * (anchorMax - anchorMin) + size, Vec2(0));
}

void AnchoredRect::SetWidth(float width) {
  // Takes off what the anchors span: for width 300 with anchors 0 and 1 in a parent 1000 wide,
  // `size.x` becomes -700.
  size.x = width - (anchorMax.x - anchorMin.x) * parentRect.size.x;
  Apply(parentRect);
}

void AnchoredRect::SetHeight(float height) {
  size.y = height - (anchorMax.y - anchorMin.y) * parentRect.size.y;
  Apply(parentRect);
}

Canvas* AnchoredRect::GetCanvas() const {
  return Canvas::Of(GetObject());
}

std::optional<Vec2> AnchoredRect::ScreenToLocal(Vec2 screen) const {
  const Canvas* canvas = GetCanvas();
  if (!canvas) return std::nullopt;
  return canvas->FromScreen(GetObject(), screen);
}

Rect AnchoredRect::ScreenRect() const {
  const Canvas* canvas = GetCanvas();
  if (!canvas) return {};
  Vec2 low(std::numeric_limits<float>::max());
  Vec2 high(std::numeric_limits<float>::lowest());
  // All four corners are needed, as a rotated rectangle may have its extremes at any of them.
  for (const Vec2 corner : {rect.min, rect.Max(), Vec2(rect.min.x, rect.Max().y), Vec2(rect.Max().x, rect.min.y)}) {
    const Vec2 screen = canvas->ToScreen(GetObject(), Vec3(corner, 0));
    low = glm::min(low, screen);
    high = glm::max(high, screen);
  }
  return Rect::Between(low, high);
}

std::optional<Rect> RectOf(const Object& object) {
  // Only the outermost canvas answers with its own rectangle; a nested one falls through to its
  // AnchoredRect.
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && Canvas::Of(object) == canvas) {
    return canvas->LocalRect();
  }
  if (const auto* anchored = object.GetComponent<AnchoredRect>()) return anchored->LocalRect();
  return std::nullopt;
}

} // namespace Engine
