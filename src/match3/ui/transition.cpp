/*
 * Covers the screen with a colour, loads a level behind it and uncovers it again. `LoadLevel` adds
 * the component, whose `OnCreate` builds the canvas that `LoadLevel` and `Fade` then reach through
 * the shared `canvasObject`. `Fade` does the timed work as a routine, one step per frame, and
 * destroys that canvas at the end.
 */
#include "match3/ui/transition.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace Tessellary::Core {

void Transition::LoadLevel(const std::string& level, float duration, Engine::Color fadeColor) {
  Engine::Ref<Engine::Object> object = Engine::CreateObject("Transition");
  Transition& transition = object->AddComponent<Transition>();
  transition.StartRoutine(transition.Fade(level, duration, fadeColor));
  object->SetParent(canvasObject.Get(), false);
  object->SetAsLastSibling();
}

void Transition::OnCreate() {
  Engine::Ref<Engine::Object> canvas = Engine::CreateObject("TransitionCanvas");
  auto& drawing = canvas->AddComponent<Engine::Canvas>();
  drawing.mode = Engine::CanvasMode::Overlay;
  drawing.sortingOrder = 1000;
  // The scene is replaced halfway through `Fade`, so the canvas must outlive the load for the
  // second half to be drawn.
  Engine::Scenes::KeepAcrossLoads(*canvas);
  canvasObject = canvas;
}

// `level` is taken by value because the routine suspends before using it, and by then the caller's
// string may be gone.
Engine::Routine Transition::Fade(std::string level, float duration, Engine::Color fadeColor) {
  m_overlay = Engine::CreateObject("Overlay", canvasObject.Get());
  m_overlay->SetAsFirstSibling();
  auto& rect = m_overlay->AddComponent<Engine::AnchoredRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.size = {0, 0};
  Engine::Ref<Engine::Image> image = &m_overlay->AddComponent<Engine::Image>();
  image->color = fadeColor;
  image->color.a = 0;
  const float half = duration * 0.5f;

  // Time is added before the division: with `duration` 1 and frames of 0.2 s, alpha runs 0.4, 0.8,
  // then 1.2 clamped to 1. With `duration` 0 the loop is skipped, so nothing is divided by zero.
  for (float t = 0; t < half;) {
    t += Engine::Time::DeltaTime();
    image->color.a = std::clamp(t / half, 0.0f, 1.0f);
    co_await Engine::EndOfFrame{};
  }
  image->color.a = 1;
  co_await Engine::EndOfFrame{};

  // A scene that cannot be loaded is logged, and the fade still clears.
  Engine::Log::Guarded([&] { Engine::Scenes::Load(level); });

  for (float t = 0; t < half;) {
    t += Engine::Time::DeltaTime();
    image->color.a = 1 - std::clamp(t / half, 0.0f, 1.0f);
    co_await Engine::EndOfFrame{};
  }
  image->color.a = 0;
  co_await Engine::EndOfFrame{};
  Engine::Destroy(canvasObject.Get());
}

} // namespace Tessellary::Core
