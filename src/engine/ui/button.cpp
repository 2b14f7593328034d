/*
 * Runs a button's clicks and eases its look between rest and pressed. Pointer events only set
 * `pressed` or call Click; OnLateFrame moves `press` towards that state and derives the scale and
 * tint from it. OnDisable puts the resting look back at once.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"

namespace Engine {

namespace {

/// Seconds that a press takes to show, and to let go.
constexpr float pressSeconds = 0.08f;

} // namespace

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupStateOf(GetObject()).interactable;
}

void Button::Click() {
  if (!IsInteractable()) return;
  Log::Guarded([&] { Clicked(); });
  InvokeAll(onClick);
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed = IsInteractable();
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed = false;
}

void Button::OnClick(const PointerEvent&) {
  Click();
}

Graphic* Button::Target() const {
  if (Graphic* graphic = target.Get()) return graphic;
  return GetComponent<Graphic>();
}

void Button::OnDisable() {
  pressed = false;
  press = 0;
  if (restingScale) GetObject().SetLocalScale(*restingScale);
  restingScale.reset();
  if (Graphic* graphic = Target()) graphic->tint = Colors::white;
}

void Button::OnLateFrame() {
  const bool usable = IsInteractable();
  // A press ends when the button becomes unusable, and does not resume when it is usable again.
  if (!usable) pressed = false;
  const float step = Time::UnscaledDeltaTime() / pressSeconds;
  // With 0.08 seconds for the full way, a frame of 0.02 moves `press` by 0.25. Unscaled time keeps
  // this going while the game is paused.
  press = pressed ? std::min(1.0f, press + step) : std::max(0.0f, press - step);
  Graphic* graphic = Target();
  if (response == PressResponse::None) return;
  if (response == PressResponse::Scale) {
    // Captured once as the press begins; reading it later would take an already shrunken scale as
    // the resting one.
    if (press > 0 && !restingScale) restingScale = GetObject().LocalScale();
    if (restingScale) {
      // At `pressedScale` 0.94 and `press` 0.5 the factor is 0.97.
      GetObject().SetLocalScale(*restingScale * (1 + (pressedScale - 1) * press));
      if (press == 0) restingScale.reset();
    }
  }
  if (graphic) {
    const Color pressedTint = response == PressResponse::Tint ? pressedColor : Colors::white;
    graphic->tint = usable ? Colors::white + (pressedTint - Colors::white) * press : disabledColor;
  }
}

} // namespace Engine
