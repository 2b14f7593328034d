#pragma once

#include "engine/ui/anchored_rect.h"
#include "engine/ui/events.h"

namespace Engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between two bounds, shown by a fill that grows across the slider's rectangle and a handle at its end. A
/// progress bar is a slider that is not interactable; one that is follows the finger.
class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
  static void Describe(Type<Slider>& type) {
    type.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("direction", &Slider::direction)
        .Field("fill", &Slider::fill)
        .Field("handle", &Slider::handle);
  }

  float Value() const { return value; }
  /// Clamps (and rounds, for whole numbers) the value.
  void SetValue(float newValue);
  /// From 0 at the minimum to 1 at the maximum.
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);

  bool IsInteractable() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  /// Its anchors are set to cover the slider from the start to the value.
  Ref<AnchoredRect> fill;
  /// Its anchors are set to the value's place.
  Ref<AnchoredRect> handle;

private:
  void OnLateFrame() override { UpdateVisuals(); }
  void OnEnable() override { UpdateVisuals(); }
  void UpdateVisuals();
  float Clamped(float candidate) const;
  void FollowPointer(Vec2 screen);
};

} // namespace Engine
