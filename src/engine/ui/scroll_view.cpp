/*
 * Moves a content rectangle under a view by changing its local position. While a drag lasts,
 * `OnDrag` sets the position from where the drag began and keeps a smoothed velocity; once
 * `OnEndDrag` clears `dragging`, `OnLateFrame` takes over and glides or springs back. Both measure
 * the bounds with `Overshoot`, whose result is subtracted to bring the content back.
 */
#include "engine/ui/scroll_view.h"

#include "engine/scene/time.h"

namespace Engine {

// The content's rectangle moved into the view's space, so that it compares with the view's own.
Rect ScrollView::ContentRect() const {
  const AnchoredRect* inner = content.Get();
  if (!inner) return {};
  const Rect rect = inner->LocalRect();
  return {rect.min + Vec2(inner->GetObject().LocalPosition()), rect.size};
}

// Signed, for the content shifted by `offset`: in a view from 0 to 100, wide content whose left
// edge is at 20 gives 20, and one whose right edge is at 90 gives -10. Zero means within bounds.
Vec2 ScrollView::Overshoot(Vec2 offset) const {
  const auto* own = GetComponent<AnchoredRect>();
  if (!own || !content) return Vec2(0);
  const Rect view = own->LocalRect();
  const Rect inner{ContentRect().min + offset, ContentRect().size};
  Vec2 overshoot(0);
  for (int axis = 0; axis < 2; ++axis) {
    // Content smaller than the view keeps its top left corner at the view's.
    const float low = inner.min[axis];
    const float high = inner.Max()[axis];
    if (inner.size[axis] <= view.size[axis]) {
      overshoot[axis] = axis == 0 ? low - view.min.x : high - view.Max().y;
    } else if (low > view.min[axis]) {
      overshoot[axis] = low - view.min[axis];
    } else if (high < view.Max()[axis]) {
      overshoot[axis] = high - view.Max()[axis];
    }
  }
  return Allowed(overshoot);
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
  const auto* own = GetComponent<AnchoredRect>();
  // From where the finger went down, so that the content keeps under it.
  const auto local = own ? own->ScreenToLocal(event.pressPosition) : std::nullopt;
  if (!local || !content) return;
  dragging = true;
  velocity = Vec2(0);
  grabbedAt = *local;
  contentStart = Vec2(content->GetObject().LocalPosition());
}

void ScrollView::OnDrag(const PointerEvent& event) {
  const auto* own = GetComponent<AnchoredRect>();
  const auto local = own ? own->ScreenToLocal(event.position) : std::nullopt;
  AnchoredRect* inner = content.Get();
  if (!dragging || !local || !inner) return;
  Object& moved = inner->GetObject();
  const Vec2 before(moved.LocalPosition());
  // Measured from the start of the drag, not from the last frame, so the damping below is not
  // applied to an already damped position.
  Vec2 target = contentStart + Allowed(*local - grabbedAt);
  // Past the bounds the content follows the finger ever more slowly.
  const Vec2 over = Overshoot(target - before);
  const Vec2 viewSize = own->LocalRect().size;
  for (int axis = 0; axis < 2; ++axis) {
    if (over[axis] == 0 || viewSize[axis] <= 0) continue;
    // Approaches the view's size but never reaches it: in a view of 400, an overshoot of 100 shows
    // as about 48.
    const float damped = (1 - 1 / (std::abs(over[axis]) * 0.55f / viewSize[axis] + 1)) * viewSize[axis];
    target[axis] -= over[axis] - std::copysign(damped, over[axis]);
  }
  const Vec2 move = target - before;
  moved.SetLocalPosition(moved.LocalPosition() + Vec3(move, 0));
  const float seconds = Time::UnscaledDeltaTime();
  // Mostly the newest speed, with a fifth of the old one to even out jitter between frames.
  if (seconds > 0) velocity = glm::mix(velocity, move / seconds, 0.8f);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
  dragging = false;
}

void ScrollView::OnLateFrame() {
  AnchoredRect* inner = content.Get();
  const float seconds = Time::UnscaledDeltaTime();
  if (!inner || dragging || seconds <= 0) return;
  Object& moved = inner->GetObject();
  const Vec2 over = Overshoot(Vec2(0));
  Vec2 move(0);
  for (int axis = 0; axis < 2; ++axis) {
    if (over[axis] != 0) {
      // Springs back, a fixed part of the way each frame, and snaps when close.
      const float part = 1 - std::exp(-seconds / std::max(elasticity * 0.35f, 1e-3f));
      move[axis] = std::abs(over[axis]) < 0.5f ? -over[axis] : -over[axis] * part;
      // The glide ends at the bounds, else it would push against the spring.
      velocity[axis] = 0;
    } else if (inertia && velocity[axis] != 0) {
      // A speed of 1000 with deceleration 0.135 is 135 after one second, however many frames that
      // took.
      velocity[axis] *= std::pow(deceleration, seconds);
      if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
      move[axis] = velocity[axis] * seconds;
    } else {
      velocity[axis] = 0;
    }
  }
  move = Allowed(move);
  if (move != Vec2(0)) moved.SetLocalPosition(moved.LocalPosition() + Vec3(move, 0));
}

} // namespace Engine
