/*
 * Keeps a value between two bounds and shows it through the anchors of a fill and a handle. A
 * pointer position becomes a fraction in `FollowPointer`, then a value in `SetNormalizedValue`,
 * and is clamped and drawn in `SetValue`.
 */
#include "engine/ui/slider.h"

#include "engine/ui/canvas_group.h"

namespace Engine {

float Slider::Clamped(float candidate) const {
  // `std::clamp` needs its bounds in order, and `minValue` may be the larger one.
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  float result = std::clamp(candidate, low, high);
  if (wholeNumbers) result = std::round(result);
  return result;
}

void Slider::SetValue(float newValue) {
  value = Clamped(newValue);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  // Equal bounds would divide by zero. Swapped bounds work: from 10 to 0, the value 7.5 gives -2.5
  // / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float fraction) {
  SetValue(minValue + (maxValue - minValue) * Clamp01(fraction));
}

bool Slider::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupStateOf(GetObject()).interactable;
}

// Also run every late frame, so a `value` written directly shows too. It does not ask
// `IsInteractable`, so progress bars are drawn as well.
void Slider::UpdateVisuals() {
  const float fraction = NormalizedValue();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  // At a fraction of 0.25 the fill covers 0 to 0.25, or 0.75 to 1 when reversed, with the handle
  // at 0.75. The anchors of the other axis stay as they are.
  const float start = reversed ? 1 - fraction : 0;
  const float end = reversed ? 1 : fraction;
  if (AnchoredRect* bar = fill.Get()) {
    bar->anchorMin[axis] = start;
    bar->anchorMax[axis] = end;
  }
  if (AnchoredRect* knob = handle.Get()) {
    const float at = reversed ? 1 - fraction : fraction;
    knob->anchorMin[axis] = knob->anchorMax[axis] = at;
  }
}

void Slider::FollowPointer(Vec2 screen) {
  const auto* own = GetComponent<AnchoredRect>();
  if (!own || !IsInteractable()) return;
  const auto local = own->ScreenToLocal(screen);
  const Rect rect = own->LocalRect();
  if (!local || rect.IsEmpty()) return;
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  // A pointer 50 units into a slider 200 wide gives 0.25; beyond the ends it stays at 0 or 1.
  const float fraction = Clamp01(((*local)[axis] - rect.min[axis]) / rect.size[axis]);
  SetNormalizedValue(reversed ? 1 - fraction : fraction);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  FollowPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
  FollowPointer(event.position);
}

} // namespace Engine
