#pragma once

#include "engine/core/event.h"
#include "engine/scene/calls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

#include <vector>

namespace Engine {

/// How a control answers a press.
enum class PressResponse {
  None,
  /// The target graphic takes `pressedColor`, or `disabledColor` while the control cannot be used.
  Tint,
  /// The object shrinks to `pressedScale` while pressed, and greys with `disabledColor` while it cannot be used.
  Scale
};

/// A tappable control: a press and release on it calls `onClick` (operations named by content) and `Clicked` (for
/// code), once. It answers the press with a tint or a scale that eases in and out. It takes no input while it or a
/// canvas group above it is not interactable.
class Button : public Component, public PointerDownHandler, public PointerUpHandler, public ClickHandler {
public:
  static void Describe(Type<Button>& type) {
    type.Field("interactable", &Button::interactable)
        .Field("response", &Button::response)
        .Field("target", &Button::target)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressedScale", &Button::pressedScale)
        .Field("onClick", &Button::onClick)
        .Operation("Click", &Button::Click);
  }

  /// Enabled, interactable, and not in a group that turned input off.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed; }

  /// What a tap does, as if tapped: nothing while not interactable.
  void Click();

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnClick(const PointerEvent& event) override;

  Event<> Clicked;

  bool interactable = true;
  PressResponse response = PressResponse::Scale;
  /// The graphic to tint; the object's own graphic when empty.
  Ref<Graphic> target;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.75f, 0.75f, 0.75f, 0.6f};
  float pressedScale = 0.94f;
  std::vector<OperationCall> onClick;

private:
  void OnDisable() override;
  void OnLateFrame() override;
  Graphic* Target() const;

  bool pressed = false;
  /// From 0 at rest to 1 fully pressed.
  float press = 0;
  std::optional<Vec3> restingScale;
};

} // namespace Engine
